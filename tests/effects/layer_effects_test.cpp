// Effects blocks inside whole PSD files: which block wins, and failures that
// fail the load.
#include <gtest/gtest.h>

#include "effects/psd_layer_effects.h"
#include "fixtures/descriptor_builder.h"
#include "fixtures/psd_builder.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using namespace fixtures;

// An "lrFX" block with a common state record and one drop shadow record of
// `shadowSize` bytes (41 or 51 are valid).
std::vector<uint8_t> LegacyShadowBlock(uint8_t visible, uint32_t shadowSize = 41) {
  ByteWriter w;
  // Block header: version 0, then a count of 2 records.
  w.BE16(0).BE16(2);
  // A 7-byte common state record: a zero version, the visible byte that becomes the set's master
  // switch, and two zero bytes.
  w.Text("8BIMcmnS").BE32(7).BE32(0).U8(visible).Zeros(2);
  // Shadow body: a leading 2, then size 7, intensity 75, angle 120 and distance 5 as 32-bit
  // values.
  w.Text("8BIMdsdw").BE32(shadowSize).BE32(2).BE32(7).BE32(75).BE32(120).BE32(5);
  // The first color component is 0xFF00, which reads back as 255.
  w.BE16(0).BE16(0xFF00).BE16(0).BE16(0).BE16(0);
  // Blend key "mul " reads as index 3; then come enabled, global angle and opacity 191, which is
  // the 41st byte of the body.
  w.Text("8BIMmul ").U8(1).U8(1).U8(191);
  // Zero bytes pad the body to shadowSize: at 51 they fill the native color, while 45 gives a size
  // the reader rejects.
  w.Zeros(shadowSize - 41);
  return w.Data();
}

// Opacity is in percent; 100 reads back as 255, which tells the two lfx2 blocks below apart.
std::vector<uint8_t> OverlayOnlyBlock(uint8_t opacityPercent = 100) {
  return Lfx2Block(EffectsRoot({{"SoFi", Obj({{"enab", Bool(true)}, {"Opct", Percent(opacityPercent)}})}}));
}

struct Loaded {
  bool ok;
  std::string error;
  std::unique_ptr<CPSDDocument> document = std::make_unique<CPSDDocument>();
};

// Builds a two-layer PSD whose first layer carries the given blocks in order; the second layer
// stays plain so the tests can check that no effects leak onto it.
Loaded LoadLayerWith(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& blocks) {
  DocumentSpec spec;
  LayerSpec layer = PlainLayer("Layer 1", {0, 0, 2, 2});
  for (const auto& [key, data] : blocks) layer.Info(key, data);
  spec.layers.push_back(layer);
  spec.layers.push_back(PlainLayer("Plain", {0, 0, 1, 1}));
  const std::vector<uint8_t> bytes = BuildPsd(spec);
  Loaded r;
  r.ok = r.document->LoadFromMemory(bytes.data(), bytes.size());
  r.error = r.document->LoadError().ToString();
  return r;
}

TEST(LayerEffects, TheObjectBlockWinsInEitherOrder) {
  const std::vector<std::vector<std::pair<std::string, std::vector<uint8_t>>>> orders = {
      {{"lrFX", LegacyShadowBlock(0)}, {"lfx2", OverlayOnlyBlock()}},
      {{"lfx2", OverlayOnlyBlock()}, {"lrFX", LegacyShadowBlock(0)}},
      {{"lfx2", OverlayOnlyBlock(10)}, {"lfx2", OverlayOnlyBlock()}},  // a later lfx2 replaces an earlier one
  };
  for (size_t i = 0; i < orders.size(); ++i) {
    Loaded r = LoadLayerWith(orders[i]);
    ASSERT_TRUE(r.ok) << i << ": " << r.error;
    const CPSDLayerEffects* fx = r.document->layers[0]->effects.get();
    ASSERT_NE(fx, nullptr) << i;
    // The lfx2 set replaces the legacy one whole: the legacy switch of 0 and its drop shadow are
    // both gone.
    EXPECT_EQ(fx->masterSwitch, 1) << i;
    EXPECT_EQ(fx->GetEffect(DropShadow), nullptr) << i;
    ASSERT_NE(fx->GetEffect(ColorOverlay), nullptr) << i;
    // Only the later lfx2 block's 100 percent gives 255; the first one's 10 percent would not.
    EXPECT_EQ(static_cast<const CPSDEffectSolidFill*>(fx->GetEffect(ColorOverlay))->opacity, 255) << i;
    EXPECT_EQ(r.document->layers[1]->effects, nullptr);
  }
}

TEST(LayerEffects, LegacyBlockAloneGivesItsEffectsAndASecondOneIsSkipped) {
  // The second block would set the switch to 1, and its 51-byte shadow is a valid size.
  Loaded r = LoadLayerWith({{"lrFX", LegacyShadowBlock(0)}, {"lrFX", LegacyShadowBlock(1, 51)}});
  ASSERT_TRUE(r.ok) << r.error;
  const CPSDLayerEffects* fx = r.document->layers[0]->effects.get();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->masterSwitch, 0);
  const auto* shadow = dynamic_cast<const CPSDEffectShadow*>(fx->GetEffect(DropShadow));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->opacity, 191);
  EXPECT_EQ(shadow->blendMode, 3);
}

TEST(LayerEffects, AFailingEffectsBlockFailsTheLoadAndNamesTheBlock) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> blocks;
    const char* reason;
  } cases[] = {
      {"legacy shadow of 45", {{"lrFX", LegacyShadowBlock(1, 45)}}, "'lrFX'"},
      {"gradient overlay without Grad", {{"lfx2", Lfx2Block(EffectsRoot({{"GrFl", Obj({})}}))}}, "'lfx2'"},
      {"lfx2 after a good lrFX", {{"lrFX", LegacyShadowBlock(1)}, {"lfx2", Lfx2Block(EffectsRoot({{"FrFX", Obj({{"PntT", Enum("FrFl", "Bad ")}})}}))}}, "fill type"},
      {"unknown value type", {{"lfx2", Lfx2Block(EffectsRoot({{"x", Unknown("xyzw", {0, 0, 0, 0})}}))}}, "'lfx2'"},
  };
  for (const Case& c : cases) {
    Loaded r = LoadLayerWith(c.blocks);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    // A failed load leaves the document with no layers.
    EXPECT_TRUE(r.document->layers.empty()) << c.name;
  }
  // An lrFX that would fail is never read once an lfx2 block came first.
  Loaded skipped = LoadLayerWith({{"lfx2", OverlayOnlyBlock()}, {"lrFX", LegacyShadowBlock(1, 45)}});
  EXPECT_TRUE(skipped.ok) << skipped.error;
}

TEST(LayerEffects, EffectsBlocksWithTrailingBytesKeepTheFollowingBlocksInPlace) {
  std::vector<uint8_t> padded = OverlayOnlyBlock();
  padded.resize(padded.size() + 4, 0);
  std::vector<uint8_t> legacyPadded = LegacyShadowBlock(1);
  legacyPadded.resize(legacyPadded.size() + 2, 0);
  // Both effects blocks carry trailing zero bytes; the "luni" block after them is still found only
  // if the reader moves to each block's stated end.
  Loaded r = LoadLayerWith({{"lrFX", legacyPadded}, {"lfx2", padded}, {"luni", {0, 0, 0, 1, 0, 'A', 0, 0}}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(r.document->layers[0]->effects->GetEffect(ColorOverlay), nullptr);
  EXPECT_GE(r.document->layers[0]->FindInfoBlock("luni"), 0);
}

}  // namespace
}  // namespace tandrel
