/*
 * Tests the rows the comparison adds under a layer: an "Effects" header row for the layer's effect
 * set, then one row for each filled effect slot. GiveEffects attaches a new set with a master
 * switch to a layer, and AddEffect fills one slot. Each test then either checks CompareBoth's text
 * lines or calls BuildComparison and inspects the row objects. The cases cover master switches,
 * one-sided sets, enabled states, slot order, difference depths, parent links and the shown flag.
 */
#include <gtest/gtest.h>

#include "compare/layer_alignment.h"
#include "fixtures/compare_test_support.h"
#include "effects/psd_effect.h"
#include "effects/psd_layer_effects.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using testing_support::CompareBoth;
using testing_support::TestDocument;
using Lines = std::vector<std::string>;

// Replaces any set the layer already has with a new empty one. The returned reference stays valid
// as long as the layer keeps owning that set.
CPSDLayerEffects& GiveEffects(CPSDLayer& layer, uint8_t masterSwitch) {
  layer.effects = std::make_unique<CPSDLayerEffects>();
  layer.effects->masterSwitch = masterSwitch;
  return *layer.effects;
}

TEST(EffectsHeader, MasterSwitchesAgreeWhenBothOnOrBothOff) {
  struct Case {
    uint8_t left, right;
    // The expectations treat the switch as plain on/off: 1 and 255 both count as on, so only zero
    // against nonzero differs.
    const char* status;
  } cases[] = {{1, 1, "same"}, {1, 255, "same"}, {0, 0, "same"}, {0, 1, "differs"}, {255, 0, "differs"}};
  for (const Case& c : cases) {
    auto left = TestDocument::FromOutline("A");
    auto right = TestDocument::FromOutline("A");
    GiveEffects(*left->Find("A"), c.left);
    GiveEffects(*right->Find("A"), c.right);
    const Lines expected = {"A A same", std::string("  Effects Effects ") + c.status};
    // All five cases run in one test, so the streamed switch values identify which case failed.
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
  // Rows come in outline order: G, then A, then A's Effects header.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]->status, RowStatus::Same);
  EXPECT_EQ(rows[2]->kind, CLayerItem::kKindEffects);
  EXPECT_EQ(rows[2]->height, 23);
  EXPECT_EQ(rows[2]->depth, 2);
  // The header's depth of 2 is copied onto A and G as well, even though A's own status is Same.
  EXPECT_EQ(rows[2]->differenceDepth, 2u);
  EXPECT_EQ(rows[1]->differenceDepth, 2u);
  EXPECT_EQ(rows[0]->differenceDepth, 2u);
  EXPECT_EQ(rows[2]->parent, rows[1].get());
  // When both sides have the layer, the row's own pointers refer to the left document's layer and
  // effect set.
  EXPECT_EQ(rows[2]->ownRecord, left->Find("A"));
  EXPECT_EQ(static_cast<const CLayerItem_Effects&>(*rows[2]).ownEffects, left->Find("A")->effects.get());
}

TEST(EffectsHeader, OneSidedSets) {
  auto left = TestDocument::FromOutline("A B");
  auto right = TestDocument::FromOutline("A");
  GiveEffects(*right->Find("A"), 1);
  GiveEffects(*left->Find("B"), 1);
  // A exists on both sides, but only the right A has a set, so its header is onlyRight. B exists
  // only on the left, so its header is onlyLeft too.
  const Lines expected = {"A A same", "  - Effects onlyRight", "B - onlyLeft", "  Effects - onlyLeft"};
  EXPECT_EQ(CompareBoth(&left->doc, &right->doc), expected);
}

TEST(EffectsHeader, OneDocumentOnlyIsSame) {
  auto doc = TestDocument::FromOutline("A");
  GiveEffects(*doc->Find("A"), 1);
  // With one document missing, every row is "same", and the missing side shows the "-"
  // placeholder.
  EXPECT_EQ(CompareBoth(&doc->doc, nullptr), (Lines{"A - same", "  Effects - same"}));
  EXPECT_EQ(CompareBoth(nullptr, &doc->doc), (Lines{"- A same", "  - Effects same"}));
}

TEST(EffectsHeader, ShownFollowsTheLayersVisibility) {
  auto doc = TestDocument::FromOutline("A B");
  GiveEffects(*doc->Find("A"), 1);
  GiveEffects(*doc->Find("B"), 1);
  // Bit 0x02 is the flag this suite uses to hide a layer.
  doc->Find("B")->flags |= 0x02;
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&doc->doc, &doc->doc, false, rows));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[1]->shown);
  // The rows are A, A's header, B and B's header. B's header is not shown because B is hidden.
  EXPECT_FALSE(rows[3]->shown);
}

// Puts an effect of the given kind in its slot. Shadows for slots 0 and 1,
// an outer glow for 2, solid fills for 6 and strokes for 9 are enough here.
CPSDEffect& AddEffect(CPSDLayerEffects& set, int32_t kind, uint8_t enabled = 1) {
  // Any kind outside 0, 1, 2 and 6 becomes an OutFill. The kind also serves as the slot index, so
  // it must lie within the set's effects array.
  std::unique_ptr<CPSDEffect> effect;
  if (kind <= 1)
    effect = std::make_unique<CPSDEffectShadow>();
  else if (kind == 2)
    effect = std::make_unique<CPSDEffectOuterGlow>();
  else if (kind == 6)
    effect = std::make_unique<CPSDEffectSolidFill>();
  else
    effect = std::make_unique<CPSDEffectOutFill>();
  effect->kind = kind;
  effect->enabled = enabled;
  // Adding a second effect of the same kind destroys the earlier one in that slot.
  set.effects[static_cast<size_t>(kind)] = std::move(effect);
  return *set.effects[static_cast<size_t>(kind)];
}

TEST(EffectRows, ChangedStrokeMarksOnlyItsRow) {
  auto left = TestDocument::FromOutline("G(A)");
  auto right = TestDocument::FromOutline("G(A)");
  for (auto* doc : {left.get(), right.get()}) {
    CPSDLayerEffects& set = GiveEffects(*doc->Find("A"), 1);
    AddEffect(set, DropShadow);
    AddEffect(set, Stroke);
  }
  // Only the right stroke's size changes, so only the stroke row should differ.
  static_cast<CPSDEffectOutFill&>(*right->Find("A")->effects->GetEffect(Stroke)).size = 3 << 16;
  const Lines expected = {"G/ G/ same", "  A A same", "    Effects Effects same", "      fx0 fx0 same",
                          "      fx9 fx9 differs"};
  EXPECT_EQ(CompareBoth(&left->doc, &right->doc), expected);
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&left->doc, &right->doc, false, rows));
  ASSERT_EQ(rows.size(), 5u);
  // The rows are G, A, Effects, fx0 and fx9. The unchanged drop shadow keeps kNoDifference, while
  // the stroke at depth 3 sets 3 on itself and on every ancestor row.
  const std::vector<uint32_t> differenceDepths = {3, 3, 3, CLayerItem::kNoDifference, 3};
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k]->differenceDepth, differenceDepths[k]) << k;
  const auto& stroke = static_cast<const CLayerItem_Effect&>(*rows[4]);
  // Effect rows are 19 high, header rows 23.
  EXPECT_EQ(stroke.height, 19);
  EXPECT_EQ(stroke.parent, rows[2].get());
  EXPECT_EQ(stroke.ownRecord, left->Find("A"));
  EXPECT_EQ(stroke.ownEffect, left->Find("A")->effects->GetEffect(Stroke));
}

TEST(EffectRows, EffectsOnTheRightLayerOnly) {
  auto left = TestDocument::FromOutline("A");
  auto right = TestDocument::FromOutline("A");
  CPSDLayerEffects& set = GiveEffects(*right->Find("A"), 1);
  AddEffect(set, InnerShadow);
  AddEffect(set, ColorOverlay);
  const Lines expected = {"A A same", "  - Effects onlyRight", "    - fx1 onlyRight", "    - fx6 onlyRight"};
  EXPECT_EQ(CompareBoth(&left->doc, &right->doc), expected);
}

TEST(EffectRows, MasterSwitchAloneMarksTheHeader) {
  auto left = TestDocument::FromOutline("A");
  auto right = TestDocument::FromOutline("A");
  AddEffect(GiveEffects(*left->Find("A"), 1), OuterGlow);
  // Only the master switch differs. The header row differs, while the fx2 row stays same, because
  // the switch is not part of the effect's own comparison.
  AddEffect(GiveEffects(*right->Find("A"), 0), OuterGlow);
  EXPECT_EQ(CompareBoth(&left->doc, &right->doc),
            (Lines{"A A same", "  Effects Effects differs", "    fx2 fx2 same"}));
}

TEST(EffectRows, LayerOnOneSideWithADropShadow) {
  auto left = TestDocument::FromOutline("A B");
  auto right = TestDocument::FromOutline("B");
  AddEffect(GiveEffects(*left->Find("A"), 1), DropShadow);
  EXPECT_EQ(CompareBoth(&left->doc, &right->doc),
            (Lines{"A - onlyLeft", "  Effects - onlyLeft", "    fx0 - onlyLeft", "B B same"}));
}

TEST(EffectRows, EnabledStateIsPartOfTheEffect) {
  auto left = TestDocument::FromOutline("A");
  auto right = TestDocument::FromOutline("A");
  // Only the enabled flag differs, and that alone makes the effect row differ.
  AddEffect(GiveEffects(*left->Find("A"), 1), DropShadow, 1);
  AddEffect(GiveEffects(*right->Find("A"), 1), DropShadow, 0);
  EXPECT_EQ(CompareBoth(&left->doc, &right->doc),
            (Lines{"A A same", "  Effects Effects same", "    fx0 fx0 differs"}));
}

TEST(EffectRows, SlotOrderWhateverTheOrderOfAddition) {
  auto doc = TestDocument::FromOutline("A");
  CPSDLayerEffects& set = GiveEffects(*doc->Find("A"), 1);
  // Effects are added in the order 9, 6, 0, yet the rows come in slot order 0, 6, 9.
  AddEffect(set, Stroke);
  AddEffect(set, ColorOverlay);
  AddEffect(set, DropShadow);
  EXPECT_EQ(CompareBoth(&doc->doc, &doc->doc),
            (Lines{"A A same", "  Effects Effects same", "    fx0 fx0 same", "    fx6 fx6 same", "    fx9 fx9 same"}));
}

TEST(EffectRows, ShownNeedsTheMasterSwitchOn) {
  auto doc = TestDocument::FromOutline("A B");
  AddEffect(GiveEffects(*doc->Find("A"), 1), DropShadow);
  AddEffect(GiveEffects(*doc->Find("B"), 0), DropShadow);
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&doc->doc, &doc->doc, false, rows));
  // The rows are A, A's header, A's fx0, then B, B's header and B's fx0.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_TRUE(rows[2]->shown);
  EXPECT_TRUE(rows[4]->shown) << "the header shows the layer's visibility";
  // B is visible, but its master switch is off, so its effect rows are not shown.
  EXPECT_FALSE(rows[5]->shown);
}

}  // namespace
}  // namespace tandrel
