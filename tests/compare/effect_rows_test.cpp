#include <gtest/gtest.h>

#include "compare/layer_alignment.h"
#include "compare_test_support.h"
#include "effects/psd_layer_effects.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using testing_support::CompareBoth;
using testing_support::TestDocument;
using Lines = std::vector<std::string>;

CPSDLayerEffects& GiveEffects(CPSDLayer& layer, uint8_t masterSwitch) {
  layer.effects = std::make_unique<CPSDLayerEffects>();
  layer.effects->masterSwitch = masterSwitch;
  return *layer.effects;
}

TEST(EffectsHeader, MasterSwitchesAgreeWhenBothOnOrBothOff) {
  struct Case {
    uint8_t left, right;
    const char* status;
  } cases[] = {{1, 1, "same"}, {1, 255, "same"}, {0, 0, "same"}, {0, 1, "differs"}, {255, 0, "differs"}};
  for (const Case& c : cases) {
    auto left = TestDocument::FromOutline("A");
    auto right = TestDocument::FromOutline("A");
    GiveEffects(*left->Find("A"), c.left);
    GiveEffects(*right->Find("A"), c.right);
    const Lines expected = {"A A same", std::string("  Effects Effects ") + c.status};
    EXPECT_EQ(CompareBoth(&left->doc, &right->doc), expected) << int(c.left) << " " << int(c.right);
  }
}

TEST(EffectsHeader, DifferingHeaderMarksTheLayerRow) {
  auto left = TestDocument::FromOutline("G(A)");
  auto right = TestDocument::FromOutline("G(A)");
  GiveEffects(*left->Find("A"), 0);
  GiveEffects(*right->Find("A"), 1);
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&left->doc, &right->doc, false, rows));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]->status, RowStatus::Same);
  EXPECT_EQ(rows[2]->kind, CLayerItem::kKindEffects);
  EXPECT_EQ(rows[2]->height, 23);
  EXPECT_EQ(rows[2]->depth, 2);
  EXPECT_EQ(rows[2]->differenceDepth, 2u);
  EXPECT_EQ(rows[1]->differenceDepth, 2u);
  EXPECT_EQ(rows[0]->differenceDepth, 2u);
  EXPECT_EQ(rows[2]->parent, rows[1].get());
  EXPECT_EQ(rows[2]->ownRecord, left->Find("A"));
  EXPECT_EQ(static_cast<const CLayerItem_Effects&>(*rows[2]).ownEffects, left->Find("A")->effects.get());
}

TEST(EffectsHeader, OneSidedSets) {
  auto left = TestDocument::FromOutline("A B");
  auto right = TestDocument::FromOutline("A");
  GiveEffects(*right->Find("A"), 1);
  GiveEffects(*left->Find("B"), 1);
  const Lines expected = {"A A same", "  - Effects onlyRight", "B - onlyLeft", "  Effects - onlyLeft"};
  EXPECT_EQ(CompareBoth(&left->doc, &right->doc), expected);
}

TEST(EffectsHeader, OneDocumentOnlyIsSame) {
  auto doc = TestDocument::FromOutline("A");
  GiveEffects(*doc->Find("A"), 1);
  EXPECT_EQ(CompareBoth(&doc->doc, nullptr), (Lines{"A - same", "  Effects - same"}));
  EXPECT_EQ(CompareBoth(nullptr, &doc->doc), (Lines{"- A same", "  - Effects same"}));
}

TEST(EffectsHeader, ShownFollowsTheLayersVisibility) {
  auto doc = TestDocument::FromOutline("A B");
  GiveEffects(*doc->Find("A"), 1);
  GiveEffects(*doc->Find("B"), 1);
  doc->Find("B")->flags |= 0x02;
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&doc->doc, &doc->doc, false, rows));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[1]->shown);
  EXPECT_FALSE(rows[3]->shown);
}

}  // namespace
}  // namespace tandrel
