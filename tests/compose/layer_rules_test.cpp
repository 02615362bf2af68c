// How layers combine: opacity and fill, masks, vector masks, clipping, groups,
// 16-bit samples, hidden layers, fill layers, and what the drawing names as
// left out. Each table builds small documents and reads chosen pixels.
#include <gtest/gtest.h>

#include <optional>

#include "compose/drawing_fixtures.h"
#include "fixtures/byte_writer.h"
#include "fixtures/descriptor_builder.h"
#include "imaging/path_block.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using compose_testing::At;
using compose_testing::Document;
using compose_testing::Draw;
using compose_testing::Load;
using compose_testing::Rgba;
using compose_testing::Solid;
using fixtures::LayerSpec;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

std::vector<uint8_t> FillOpacityBlock(uint8_t fill) { return {fill, 0, 0, 0}; }

TEST(LayerRules, OpacityAndFill) {
  struct Case {
    const char* what;
    Rgba below;  // kClear: no layer below
    Rgba top;
    uint8_t opacity, fill;
    Rgba expected;
  };
  const Case cases[] = {
      {"opacity", kBlue, kRed, 128, 255, {128, 0, 127, 255}},
      {"fill", kBlue, kRed, 255, 128, {128, 0, 127, 255}},
      {"both multiply", kBlue, kRed, 128, 128, {64, 0, 191, 255}},
      {"over transparency", kClear, kRed, 128, 255, {255, 0, 0, 128}},
      // a = 0.5 + 0.5 - 0.25; red 0.5 / 0.75, blue 0.25 / 0.75
      {"half over half", {0, 0, 255, 128}, {255, 0, 0, 128}, 255, 255, {170, 0, 85, 192}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerSpec top = Solid("top", {0, 0, 1, 1}, c.top);
    top.opacity = c.opacity;
    if (c.fill != 255) top.Info("iOpa", FillOpacityBlock(c.fill));
    std::vector<LayerSpec> layers;
    if (c.below != kClear) layers.push_back(Solid("below", {0, 0, 1, 1}, c.below));
    layers.push_back(top);
    EXPECT_EQ(At(Draw(Document(1, 1, layers)), 0, 0), c.expected);
  }
}

// A red layer over blue on a 4 x 1 document, its mask over pixels 1 and 2
// holding 255 and 64.
TEST(LayerRules, LayerMaskEdgesDefaultDisabledAndDensity) {
  struct Case {
    const char* what;
    std::vector<uint8_t> maskData;
    Rgba expected[4];
  };
  const PsdRect maskRect{1, 0, 3, 1};
  const Rgba quarter{64, 0, 191, 255};
  const Case cases[] = {
      {"hidden outside", fixtures::MaskData20(maskRect, 0), {kBlue, kRed, quarter, kBlue}},
      {"shown outside", fixtures::MaskData20(maskRect, 255), {kRed, kRed, quarter, kRed}},
      {"disabled", fixtures::MaskData20(maskRect, 0, 0x02), {kRed, kRed, kRed, kRed}},
      // Density 128: 255 - (255 - 64) x 128 / 255 = 159; outside stays 255.
      // (The feather stored with it is not drawn.)
      {"density", fixtures::MaskDataWithParameters(maskRect, std::nullopt, 0x03),
       {kRed, kRed, {159, 0, 96, 255}, kRed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerSpec top = Solid("top", {0, 0, 4, 1}, kRed);
    top.maskData = c.maskData;
    fixtures::ChannelSpec& mask = top.channels.emplace_back();
    mask.id = -2;
    mask.plane = {255, 64};
    const DrawnPicture picture = Draw(Document(4, 1, {Solid("bottom", {0, 0, 4, 1}, kBlue), top}));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(picture, x, 0), c.expected[x]) << "x " << x;
  }
}

// A vector mask whose square runs from a quarter to three quarters of an
// 8 x 8 document, on a red layer over blue: inside red, outside blue; on a
// 6 x 6 document its edges fall halfway through pixels.
TEST(LayerRules, VectorMaskCoversItsShapeWithSmoothEdges) {
  struct Case {
    int32_t size;
    bool invert;
    int x;
    Rgba expected;
  };
  const Rgba half{128, 0, 127, 255};
  const Case cases[] = {
      {8, false, 1, kBlue}, {8, false, 2, kRed}, {8, false, 5, kRed}, {8, false, 6, kBlue},
      {8, true, 1, kRed},   {8, true, 3, kBlue}, {6, false, 1, half}, {6, false, 2, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.invert ? " inverted" : "") << " x " << c.x);
    testing_paths::PathBlock path;
    path.Square(0, 4);
    if (c.invert) path.Data()[7] = 1;
    LayerSpec top = Solid("top", {0, 0, c.size, c.size}, kRed);
    top.Info("vmsk", path.Data());
    const DrawnPicture picture =
        Draw(Document(c.size, c.size, {Solid("bottom", {0, 0, c.size, c.size}, kBlue), top}));
    EXPECT_EQ(At(picture, c.x, c.size / 2), c.expected);
  }
}

// A path of more edges than a drawing samples leaves the layer unmasked, and
// says so.
TEST(LayerRules, VectorMaskOfTooManyEdgesIsNamed) {
  testing_paths::PathBlock path;
  constexpr int kKnots = 2100;  // each a long curve: 16 edges
  path.Length(0, kKnots);
  for (int i = 0; i < kKnots; ++i) {
    const double x = i % 2 ? 0.9 : 0.1;
    path.Knot({0.1, x}, {0.5, x}, {0.9, x});
  }
  LayerSpec top = Solid("top", {0, 0, 64, 64}, kRed);
  top.Info("vmsk", path.Data());
  const DrawnPicture picture = Draw(Document(64, 64, {top}));
  EXPECT_EQ(At(picture, 0, 0), kRed);
  EXPECT_EQ(picture.leftOut, std::vector<std::string>{"vector masks too complex to draw on 1 layer"});
}

// A green base over blue at pixels 0 and 1 (half transparent at 1), a red
// layer over all three pixels clipped to it.
TEST(LayerRules, ClippedLayersShowOnlyOverTheirBase) {
  struct Case {
    const char* what;
    bool baseHidden;
    const char* baseMode;
    std::optional<uint8_t> blendClippedAsGroup;
    Rgba expected[3];
  };
  const Case cases[] = {
      {"clipped", false, "norm", std::nullopt, {kRed, {128, 0, 127, 255}, kBlue}},
      {"base hidden", true, "norm", std::nullopt, {kBlue, kBlue, kBlue}},
      // The clipped red joins the base, and the pair screens the blue.
      {"as group", false, "scrn", 1, {{255, 0, 255, 255}, {128, 0, 255, 255}, kBlue}},
      // The base screens the blue, then red is laid over where the base is.
      {"one by one", false, "scrn", 0, {kRed, {128, 64, 127, 255}, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerSpec base = Solid("base", {0, 0, 2, 1}, kGreen);
    base.channels[0].plane = {255, 128};  // transparency
    base.blendMode = c.baseMode;
    if (c.baseHidden) base.Hidden();
    if (c.blendClippedAsGroup) base.Info("clbl", {*c.blendClippedAsGroup, 0, 0, 0});
    LayerSpec clipped = Solid("clipped", {0, 0, 3, 1}, kRed);
    clipped.clipping = 1;
    const DrawnPicture picture = Draw(Document(3, 1, {Solid("bottom", {0, 0, 3, 1}, kBlue), base, clipped}));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(picture, x, 0), c.expected[x]) << "x " << x;
  }
}

// A group holding a multiply layer over a backdrop: passed through, the
// layer multiplies the backdrop; drawn apart, it multiplies nothing.
TEST(LayerRules, PassThroughAndIsolatedGroups) {
  struct Case {
    const char* mode;
    uint8_t opacity;
    Rgba expected;
  };
  const Case cases[] = {
      {"pass", 255, {47, 71, 28, 255}},
      {"norm", 255, {60, 180, 240, 255}},
      // Passed through at half opacity: halfway from the backdrop to the product.
      {"pass", 128, {123, 85, 29, 255}},
      {"norm", 128, {130, 140, 135, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << int(c.opacity));
    LayerSpec multiply = Solid("multiply", {0, 0, 1, 1}, {60, 180, 240, 255});
    multiply.blendMode = "mul ";
    LayerSpec group = fixtures::GroupLayer("group");
    group.blendMode = c.mode;
    group.opacity = c.opacity;
    const DrawnPicture picture = Draw(Document(
        1, 1, {Solid("backdrop", {0, 0, 1, 1}, {200, 100, 30, 255}), fixtures::GroupEnd(), multiply, group}));
    EXPECT_EQ(At(picture, 0, 0), c.expected);
  }
}

// 16-bit samples are blended at 16 bits and then converted: 0x80FF x 0x80FF
// is 0x4101, which an 8-bit blend of 0x80 x 0x80 (64) would miss.
TEST(LayerRules, SixteenBitDocumentsBlendAtSixteenBits) {
  const std::array<uint16_t, 4> sample{0x80FF, 0x80FF, 0x80FF, 0xFFFF};
  LayerSpec top = Solid("top", {0, 0, 1, 1}, {}, 16, &sample);
  top.blendMode = "mul ";
  const DrawnPicture picture = Draw(Document(1, 1, {Solid("bottom", {0, 0, 1, 1}, {}, 16, &sample), top}, 16));
  EXPECT_EQ(At(picture, 0, 0), (Rgba{0x41, 0x41, 0x41, 255}));
}

TEST(LayerRules, HiddenLayersAreLeftOutButDrawnAlone) {
  LayerSpec hidden = Solid("hidden", {0, 0, 1, 1}, kRed);
  hidden.Hidden();
  LayerSpec inGroup = Solid("in group", {1, 0, 2, 1}, kGreen);
  LayerSpec group = fixtures::GroupLayer("group");
  group.blendMode = "pass";
  group.Hidden();
  const std::unique_ptr<CPSDDocument> doc = Load(
      Document(2, 1, {Solid("bottom", {0, 0, 2, 1}, kBlue), hidden, fixtures::GroupEnd(), inGroup, group}));
  DrawnPicture whole, alone, groupAlone;
  ASSERT_EQ(DrawDocument(*doc, whole), DrawResult::kDrawn);
  EXPECT_EQ(At(whole, 0, 0), kBlue);
  EXPECT_EQ(At(whole, 1, 0), kBlue);

  const CPSDLayer* hiddenLayer = doc->RootLayers().Get(1);
  ASSERT_EQ(hiddenLayer->Name(), "hidden");
  ASSERT_EQ(DrawLayerAlone(*doc, *hiddenLayer, alone), DrawResult::kDrawn);
  EXPECT_EQ(At(alone, 0, 0), kRed);
  EXPECT_EQ(At(alone, 1, 0), kClear);

  ASSERT_EQ(DrawLayerAlone(*doc, *doc->RootLayers().Get(0), groupAlone), DrawResult::kDrawn);
  EXPECT_EQ(At(groupAlone, 0, 0), kClear);
  EXPECT_EQ(At(groupAlone, 1, 0), kGreen);
}

// Bands of rows below an opaque layer skip the layers under it; a band where
// it has one clear pixel must not.
TEST(LayerRules, OpaqueLayersHideOnlyWhatTheyCover) {
  for (const bool hole : {false, true}) {
    SCOPED_TRACE(hole ? "with a clear pixel" : "opaque");
    LayerSpec top = Solid("top", {0, 0, 4, 64}, kBlue);
    if (hole) top.channels[0].plane[10 * 4 + 2] = 0;
    const DrawnPicture picture =
        Draw(Document(4, 130, {Solid("red", {0, 0, 4, 130}, kRed), Solid("green", {0, 0, 4, 130}, {0, 255, 0, 128}), top}));
    const Rgba greenOverRed{127, 128, 0, 255};
    EXPECT_EQ(At(picture, 2, 10), hole ? greenOverRed : kBlue);
    EXPECT_EQ(At(picture, 1, 10), kBlue);
    EXPECT_EQ(At(picture, 1, 100), greenOverRed);
  }
}

TEST(LayerRules, SolidColourFillCoversTheCanvas) {
  fixtures::ByteWriter soco;
  soco.BE32(16);
  const std::vector<uint8_t> descriptor =
      fixtures::DescriptorBytes(fixtures::Obj({{"Clr ", fixtures::Rgb(10, 20, 30)}}));
  std::vector<uint8_t> block = soco.Data();
  block.insert(block.end(), descriptor.begin(), descriptor.end());
  LayerSpec fill = Solid("fill", {0, 0, 0, 0}, kRed);
  fill.Info("SoCo", block);
  fill.opacity = 255;
  const DrawnPicture picture = Draw(Document(2, 2, {Solid("bottom", {0, 0, 1, 1}, kBlue), fill}));
  EXPECT_EQ(At(picture, 0, 0), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(At(picture, 1, 1), (Rgba{10, 20, 30, 255}));
  EXPECT_TRUE(picture.leftOut.empty());
}

TEST(LayerRules, WhatCannotBeDrawnIsNamed) {
  LayerSpec levels = Solid("levels", {0, 0, 0, 0}, kRed);
  levels.Info("levl", std::vector<uint8_t>(8, 0));
  LayerSpec hiddenCurves = Solid("curves", {0, 0, 0, 0}, kRed);
  hiddenCurves.Info("curv", std::vector<uint8_t>(8, 0));
  hiddenCurves.Hidden();
  LayerSpec gradient = Solid("gradient", {0, 0, 0, 0}, kRed);
  gradient.Info("GdFl", std::vector<uint8_t>(8, 0));
  LayerSpec text = Solid("text", {0, 0, 0, 0}, kRed);
  text.Info("TySh", std::vector<uint8_t>(8, 0));
  const DrawnPicture picture =
      Draw(Document(1, 1, {Solid("bottom", {0, 0, 1, 1}, kBlue), levels, hiddenCurves, gradient, text}));
  EXPECT_EQ(At(picture, 0, 0), kBlue);
  EXPECT_EQ(picture.leftOut, (std::vector<std::string>{"1 adjustment layer", "1 gradient fill layer",
                                                       "1 type layer without pixels"}));
}

TEST(LayerRules, ACancelledDrawingGivesNoPicture) {
  const std::unique_ptr<CPSDDocument> doc = Load(Document(4, 200, {Solid("only", {0, 0, 4, 200}, kRed)}));
  const std::atomic<bool> cancel{true};
  DrawnPicture picture;
  EXPECT_EQ(DrawDocument(*doc, picture, &cancel), DrawResult::kCancelled);
  EXPECT_TRUE(picture.pixels.empty());
  EXPECT_EQ(picture.width, 0);
  EXPECT_EQ(DrawLayerAlone(*doc, *doc->RootLayers().Get(0), picture, &cancel), DrawResult::kCancelled);
  EXPECT_TRUE(picture.pixels.empty());
}

TEST(LayerRules, StoredCompositeIsRealAsVersionInfoSays) {
  struct Case {
    std::optional<uint8_t> hasRealMergedData;
    bool real;
  };
  for (const Case& c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}}) {
    fixtures::DocumentSpec spec = Document(1, 1, {Solid("only", {0, 0, 1, 1}, kRed)});
    if (c.hasRealMergedData) spec.resources.push_back({1057, "", {0, 0, 0, 1, *c.hasRealMergedData, 0, 0, 0}});
    EXPECT_EQ(StoredCompositeIsReal(*Load(spec)), c.real);
  }
}

}  // namespace
}  // namespace tandrel
