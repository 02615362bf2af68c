// Colour-mode conversion of composite, layer and layer-mask planes into
// 32-bit blue, green, red, alpha pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "psd/pixels.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using Bytes = std::vector<uint8_t>;

// channelCount is taken from ColorChannelCount after colorMode is set, so it equals the mode's
// colour channel count.
std::unique_ptr<CPSDDocument> MakeDocument(uint16_t mode, uint16_t depth, int32_t width = 2, int32_t height = 1) {
  auto doc = std::make_unique<CPSDDocument>();
  doc->colorMode = mode;
  doc->depth = depth;
  doc->width = width;
  doc->height = height;
  doc->channelCount = static_cast<uint16_t>(doc->ColorChannelCount());
  return doc;
}

// Channels are appended in the given order, duplicates included. The returned reference stays
// valid as more layers are added, because each layer lives behind its own unique_ptr.
CPSDLayer& AddLayer(CPSDDocument& doc, PsdRect rect, std::vector<std::pair<int16_t, Bytes>> channels) {
  auto layer = std::make_unique<CPSDLayer>(&doc);
  layer->rect = rect;
  for (auto& [id, data] : channels) {
    CPSDChannel channel;
    channel.id = id;
    channel.data = data;
    layer->channels.push_back(channel);
  }
  doc.layers.push_back(std::move(layer));
  return *doc.layers.back();
}

// The first call with a null buffer returns the byte size. The buffer is prefilled with 0xEE so
// that unwritten bytes stay visible, and the second call must return the same size.
Bytes LayerPixels(const CPSDLayer& layer) {
  const int64_t size = layer.GetPixels(1, 16, nullptr);
  Bytes out(static_cast<size_t>(size > 0 ? size : 0), 0xEE);
  EXPECT_EQ(layer.GetPixels(1, 16, out.data()), size);
  return out;
}

Bytes CompositePixels(const CPSDDocument& doc) {
  const int64_t size = doc.GetCompositePixels(1, 16, nullptr);
  Bytes out(static_cast<size_t>(size > 0 ? size : 0), 0xEE);
  EXPECT_EQ(doc.GetCompositePixels(1, 16, out.data()), size);
  return out;
}

// The second argument is the row alignment in bits. Three pixels are 96 bits: a multiple of 16 and
// of 32, so 12 bytes, but rounded to 128 bits, 16 bytes, for 64. A zero alignment or width gives
// 0.
TEST(PixelStride, RoundsRowsUpToTheAlignment) {
  EXPECT_EQ(PixelRowStride(3, 16), 12);
  EXPECT_EQ(PixelRowStride(3, 32), 12);
  EXPECT_EQ(PixelRowStride(3, 64), 16);  // 96 bits rounded up to 128
  EXPECT_EQ(PixelRowStride(3, 0), 0);
  EXPECT_EQ(PixelRowStride(0, 16), 0);
}

TEST(LayerPixels, RgbWithAndWithoutTransparency) {
  auto doc = MakeDocument(kColorModeRGB, 8);
  // Output is blue, green, red, alpha per pixel. Channel -1 becomes alpha, and without it alpha is
  // 255.
  CPSDLayer& withAlpha = AddLayer(*doc, {0, 0, 2, 1}, {{-1, {0, 255}}, {0, {10, 20}}, {1, {30, 40}}, {2, {50, 60}}});
  EXPECT_EQ(LayerPixels(withAlpha), (Bytes{50, 30, 10, 0, 60, 40, 20, 255}));
  CPSDLayer& opaque = AddLayer(*doc, {0, 0, 2, 1}, {{0, {10, 20}}, {1, {30, 40}}, {2, {50, 60}}});
  EXPECT_EQ(LayerPixels(opaque), (Bytes{50, 30, 10, 255, 60, 40, 20, 255}));
}

TEST(LayerPixels, RepeatedIdTakesTheLaterChannelAndMissingPlanesReadAsZero) {
  auto doc = MakeDocument(kColorModeRGB, 8);
  // Channel 1 is missing, channel 2's plane was skipped (empty), channel 0 repeats.
  CPSDLayer& layer = AddLayer(*doc, {5, 5, 7, 6}, {{0, {1, 2}}, {0, {10, 20}}, {2, {}}});
  // The later channel-0 plane (10, 20) wins, missing green and empty blue read 0, and the layer's
  // offset does not change the result.
  EXPECT_EQ(LayerPixels(layer), (Bytes{0, 0, 10, 255, 0, 0, 20, 255}));
}

TEST(LayerPixels, PlaneShorterThanTheRectangleCountsAsMissing) {
  auto doc = MakeDocument(kColorModeGrayscale, 8);
  // The grey plane has 3 bytes for a 2x2 rectangle, so it counts as absent and grey reads 0, while
  // the complete alpha plane still applies.
  CPSDLayer& layer = AddLayer(*doc, {0, 0, 2, 2}, {{0, {1, 2, 3}}, {-1, {9, 9, 9, 9}}});
  EXPECT_EQ(LayerPixels(layer), (Bytes{0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 9}));
}

TEST(LayerPixels, LayerWithoutAnyPlaneHasNoImage) {
  auto doc = MakeDocument(kColorModeRGB, 8);
  // Even a 30000x30000 rectangle reports size 0 when every plane is empty, and so does a
  // zero-width layer with no channels.
  CPSDLayer& layer = AddLayer(*doc, {0, 0, 30000, 30000}, {{0, {}}, {1, {}}, {2, {}}, {-1, {}}});
  EXPECT_EQ(layer.GetPixels(1, 16, nullptr), 0);
  CPSDLayer& empty = AddLayer(*doc, {3, 3, 3, 9}, {});
  EXPECT_EQ(empty.GetPixels(1, 16, nullptr), 0);
}

// Only format 1 is converted, and modes 5, 6 and 10 have no rule, so both the layer and the
// composite return 0 and leave the buffer as it was prefilled.
TEST(LayerPixels, FormatOtherThanOneAndModesWithoutRule) {
  auto doc = MakeDocument(kColorModeRGB, 8);
  CPSDLayer& layer = AddLayer(*doc, {0, 0, 2, 1}, {{0, {1, 2}}});
  EXPECT_EQ(layer.GetPixels(2, 16, nullptr), 0);
  EXPECT_EQ(layer.GetPixels(1, 16, nullptr), 8);
  Bytes out(8, 0xEE);
  for (uint16_t mode : {uint16_t{5}, uint16_t{6}, uint16_t{10}}) {
    doc->colorMode = mode;
    EXPECT_EQ(layer.GetPixels(1, 16, out.data()), 0) << mode;
    EXPECT_EQ(doc->GetCompositePixels(1, 16, out.data()), 0) << mode;
  }
  EXPECT_EQ(out, Bytes(8, 0xEE));  // nothing written
}

TEST(LayerPixels, RowStrideLeavesThePaddingUnwritten) {
  auto doc = MakeDocument(kColorModeGrayscale, 8);
  CPSDLayer& layer = AddLayer(*doc, {0, 0, 3, 2}, {{0, {1, 2, 3, 4, 5, 6}}});
  // Three pixels take 12 bytes, rounded to 16 by 64-bit alignment, so two rows take 32 bytes.
  // Bytes 12 to 15 are padding, and the second row starts at 16 with grey 4.
  ASSERT_EQ(layer.GetPixels(1, 64, nullptr), 32);
  Bytes out(32, 0xEE);
  EXPECT_EQ(layer.GetPixels(1, 64, out.data()), 32);
  EXPECT_EQ(Bytes(out.begin() + 12, out.begin() + 16), Bytes(4, 0xEE));
  EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 20), (Bytes{4, 4, 4, 255}));
}

// The plane after the colour planes is alpha only when mergedAlphaIsTransparency is set. Otherwise
// alpha is 255, and setting it without such a plane also gives 255. In grey mode that plane
// follows the single grey plane.
TEST(CompositePixels, ThePlaneAfterTheColoursIsTransparencyOnlyWhenTheLayerCountSaysSo) {
  struct Case {
    const char* name;
    uint16_t mode;
    Bytes planes;  // two pixels per plane, planes one after another
    bool marked;
    Bytes expected;
  } cases[] = {
      {"rgb marked", kColorModeRGB, {10, 20, 30, 40, 50, 60, 0, 128}, true, {50, 30, 10, 0, 60, 40, 20, 128}},
      {"rgb unmarked", kColorModeRGB, {10, 20, 30, 40, 50, 60, 0, 128}, false, {50, 30, 10, 255, 60, 40, 20, 255}},
      {"rgb marked, no extra plane", kColorModeRGB, {10, 20, 30, 40, 50, 60}, true,
       {50, 30, 10, 255, 60, 40, 20, 255}},
      {"grey marked", kColorModeGrayscale, {7, 9, 255, 3}, true, {7, 7, 7, 255, 9, 9, 9, 3}},
  };
  for (const Case& c : cases) {
    auto doc = MakeDocument(c.mode, 8);
    doc->mergedAlphaIsTransparency = c.marked;
    doc->SetCompositeData(c.planes);
    EXPECT_EQ(CompositePixels(*doc), c.expected) << c.name;
  }
}

// One pixel of each rule, composite and layer alike.
struct RuleCase {
  const char* name;
  uint16_t mode;
  uint16_t depth;
  std::vector<Bytes> planes;  // one pixel: 1 byte per plane (2 for 16-bit)
  // Becomes colorModeData; only the indexed cases fill it.
  Bytes palette;
  Bytes expected;             // blue, green, red, alpha
};

// Each RuleCase runs through both the composite path and the layer path, and both must give the
// same expected pixel.
class ColorRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ColorRules, CompositeOfOnePixel) {
  const RuleCase& c = GetParam();
  auto doc = MakeDocument(c.mode, c.depth, 1, 1);
  doc->colorModeData = c.palette;
  Bytes planes;
  for (const Bytes& plane : c.planes) planes.insert(planes.end(), plane.begin(), plane.end());
  // The composite gets the planes one after another, while the layer test gives plane i the
  // channel id i.
  doc->SetCompositeData(planes);
  EXPECT_EQ(CompositePixels(*doc), c.expected);
}

TEST_P(ColorRules, LayerOfOnePixel) {
  const RuleCase& c = GetParam();
  auto doc = MakeDocument(c.mode, c.depth, 1, 1);
  doc->colorModeData = c.palette;
  std::vector<std::pair<int16_t, Bytes>> channels;
  for (size_t i = 0; i < c.planes.size(); ++i) channels.push_back({static_cast<int16_t>(i), c.planes[i]});
  EXPECT_EQ(LayerPixels(AddLayer(*doc, {0, 0, 1, 1}, channels)), c.expected);
}

// Three tables of 256 entries begin at offsets 0, 256 and 512. Index 3 gets 11, 22 and 33, which
// come out reversed in blue, green, red order.
Bytes IndexedPalette() {
  Bytes p(768, 0);
  p[3] = 11;
  p[259] = 22;
  p[515] = 33;
  return p;
}

// The cases show that 16-bit samples use their first byte, a palette shorter than 768 bytes falls
// back to a grey ramp of the index, and multichannel maps up to three planes to red, green, blue
// with a missing one as 0. Duotone converts like grey, and a set bitmap bit is black.
INSTANTIATE_TEST_SUITE_P(
    Modes, ColorRules,
    ::testing::Values(
        RuleCase{"Grayscale", kColorModeGrayscale, 8, {{77}}, {}, {77, 77, 77, 255}},
        RuleCase{"Grayscale16", kColorModeGrayscale, 16, {{0x12, 0x34}}, {}, {0x12, 0x12, 0x12, 255}},
        RuleCase{"Rgb16MostSignificantByte", kColorModeRGB, 16, {{0x12, 0x34}, {0x56, 0x78}, {0x9A, 0xBC}}, {},
                 {0x9A, 0x56, 0x12, 255}},
        RuleCase{"IndexedPaletteOffsets", kColorModeIndexed, 8, {{3}}, IndexedPalette(), {33, 22, 11, 255}},
        RuleCase{"IndexedShortPaletteIsGreyRamp", kColorModeIndexed, 8, {{3}}, Bytes(767, 200), {3, 3, 3, 255}},
        RuleCase{"CmykNoInkIs254", kColorModeCMYK, 8, {{255}, {255}, {255}, {255}}, {}, {254, 254, 254, 255}},
        RuleCase{"CmykChannels", kColorModeCMYK, 8, {{100}, {200}, {50}, {128}}, {}, {25, 100, 50, 255}},
        RuleCase{"Cmyk16", kColorModeCMYK, 16, {{100, 1}, {200, 2}, {50, 3}, {128, 4}}, {}, {25, 100, 50, 255}},
        RuleCase{"LabWhite", kColorModeLab, 8, {{255}, {128}, {128}}, {}, {244, 249, 255, 255}},
        RuleCase{"LabBlack", kColorModeLab, 8, {{0}, {128}, {128}}, {}, {0, 0, 0, 255}},
        RuleCase{"LabMiddle", kColorModeLab, 8, {{128}, {128}, {128}}, {}, {114, 116, 130, 255}},
        RuleCase{"Lab16", kColorModeLab, 16, {{128, 0xFF}, {128, 0}, {128, 0x80}}, {}, {114, 116, 130, 255}},
        RuleCase{"MultichannelFirstThreePlanes", kColorModeMultichannel, 8, {{1}, {2}, {3}}, {}, {3, 2, 1, 255}},
        RuleCase{"MultichannelTwoPlanes", kColorModeMultichannel, 8, {{1}, {2}}, {}, {0, 2, 1, 255}},
        RuleCase{"Multichannel16", kColorModeMultichannel, 16, {{1, 9}, {2, 9}, {3, 9}}, {}, {3, 2, 1, 255}},
        RuleCase{"DuotoneIsGrey", kColorModeDuotone, 8, {{90}}, {}, {90, 90, 90, 255}},
        RuleCase{"Duotone16", kColorModeDuotone, 16, {{90, 7}}, {}, {90, 90, 90, 255}},
        RuleCase{"BitmapSetBitIsBlack", kColorModeBitmap, 1, {{0x80}}, {}, {0, 0, 0, 255}},
        RuleCase{"BitmapClearBitIsWhite", kColorModeBitmap, 1, {{0x7F}}, {}, {255, 255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every corner of the Lab cube is converted once, so each extreme input passes through the
// conversion.
TEST(LabRule, ExtremesStayInRange) {
  uint8_t bgr[3];
  for (int L : {0, 255})
    for (int a : {0, 255})
      for (int b : {0, 255}) {
        LabToBgr(static_cast<uint8_t>(L), static_cast<uint8_t>(a), static_cast<uint8_t>(b), bgr);  // must not trap
      }
  LabToBgr(0, 0, 255, bgr);
  EXPECT_EQ(bgr[0], 0);  // strongly negative linear values clamp to 0
}

TEST(LayerPixels, AlphaRules) {
  // 16-bit alpha reads its most significant byte.
  auto gray16 = MakeDocument(kColorModeGrayscale, 16, 1, 1);
  EXPECT_EQ(LayerPixels(AddLayer(*gray16, {0, 0, 1, 1}, {{0, {7, 0}}, {-1, {0x40, 0xFF}}})), (Bytes{7, 7, 7, 0x40}));
  // Indexed and bitmap layers never take an alpha plane.
  auto indexed = MakeDocument(kColorModeIndexed, 8, 1, 1);
  EXPECT_EQ(LayerPixels(AddLayer(*indexed, {0, 0, 1, 1}, {{0, {5}}, {-1, {0}}})), (Bytes{5, 5, 5, 255}));
  auto bitmap = MakeDocument(kColorModeBitmap, 1, 1, 1);
  EXPECT_EQ(LayerPixels(AddLayer(*bitmap, {0, 0, 1, 1}, {{0, {0}}, {-1, {0}}})), (Bytes{255, 255, 255, 255}));
}

TEST(CompositePixels, BitmapRowsStartWithANewByte) {
  // 10 pixels per row use 2 bytes; the second row starts with the third byte.
  auto doc = MakeDocument(kColorModeBitmap, 1, 10, 2);
  doc->SetCompositeData({0xAA, 0x40, 0xFF, 0xC0});
  const Bytes out = CompositePixels(*doc);
  ASSERT_EQ(out.size(), 80u);
  // Each pixel is 4 bytes, so a 10-pixel row is 40 bytes at 16-bit alignment; a blue byte of 0
  // marks black.
  auto black = [&](int x, int y) { return out[size_t(y * 40 + x * 4)] == 0; };
  const bool row0[10] = {1, 0, 1, 0, 1, 0, 1, 0, 0, 1};
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(black(x, 0), row0[x]) << x;
    EXPECT_TRUE(black(x, 1)) << x;
  }
}

TEST(CompositePixels, FewerPlanesThanColourChannelsReadAsZero) {
  auto doc = MakeDocument(kColorModeRGB, 8, 2, 1);
  // Each plane is two pixels, so only red (10, 20) and green (30, 40) arrive and blue reads 0.
  doc->SetCompositeData({10, 20, 30, 40});  // red and green only
  EXPECT_EQ(CompositePixels(*doc), (Bytes{0, 30, 10, 255, 0, 40, 20, 255}));
}

// Depth 32 has no conversion rule: the size is 0 and nothing is written.
TEST(CompositePixels, Depth32HasNoImage) {
  auto doc = MakeDocument(kColorModeRGB, 32, 1, 1);
  doc->SetCompositeData(Bytes(12, 0x3F));
  EXPECT_EQ(doc->GetCompositePixels(1, 16, nullptr), 0);
  Bytes out(4, 0xEE);
  EXPECT_EQ(doc->GetCompositePixels(1, 16, out.data()), 0);
  EXPECT_EQ(out, Bytes(4, 0xEE));
}

// GetMaskPixels returns -1 when there is no mask, for a format other than 1, or for a depth
// without a rule. It returns 0 when the mask plane is empty, and the byte size otherwise; the size
// comes from the mask's own rectangle, not the layer's.
TEST(MaskPixels, ResultsForMissingAndUnusableMasks) {
  auto doc = MakeDocument(kColorModeRGB, 8);
  CPSDLayer& noMask = AddLayer(*doc, {0, 0, 2, 1}, {{0, {1, 2}}});
  EXPECT_EQ(noMask.GetMaskPixels(1, 16, nullptr), -1);

  CPSDLayer& skipped = AddLayer(*doc, {0, 0, 2, 1}, {{0, {1, 2}}});
  skipped.layerMask = std::make_unique<CPSDMaskImage>();
  skipped.layerMask->rect = {0, 0, 2, 2};
  EXPECT_EQ(skipped.GetMaskPixels(1, 16, nullptr), 0);
  EXPECT_EQ(skipped.GetMaskPixels(2, 16, nullptr), -1);

  CPSDLayer& masked = AddLayer(*doc, {0, 0, 2, 1}, {{0, {1, 2}}});
  masked.layerMask = std::make_unique<CPSDMaskImage>();
  masked.layerMask->rect = {4, 4, 6, 5};
  // Each mask byte becomes a grey in blue, green and red with alpha 255, so 255 gives white and 0
  // black.
  masked.layerMask->data = {255, 0};
  ASSERT_EQ(masked.GetMaskPixels(1, 16, nullptr), 8);
  Bytes out(8);
  EXPECT_EQ(masked.GetMaskPixels(1, 16, out.data()), 8);
  EXPECT_EQ(out, (Bytes{255, 255, 255, 255, 0, 0, 0, 255}));

  // At depth 16 each sample is two bytes and only the first is used, so 0x80,0x01 gives 0x80.
  doc->depth = 16;
  masked.layerMask->data = {0x80, 0x01, 0x10, 0xFF};
  EXPECT_EQ(masked.GetMaskPixels(1, 16, out.data()), 8);
  EXPECT_EQ(out, (Bytes{0x80, 0x80, 0x80, 255, 0x10, 0x10, 0x10, 255}));

  doc->depth = 1;  // a bitmap document's mask has no grey rule
  masked.layerMask->data = {0x80};
  EXPECT_EQ(masked.GetMaskPixels(1, 16, out.data()), -1);
}

TEST(LayerPixels, RowsLongerThanOneConversionChunk) {
  // 20000 16-bit samples per row, two rows; green missing, alpha present.
  const int32_t w = 20000;
  auto doc = MakeDocument(kColorModeRGB, 16, w, 2);
  Bytes red(size_t(w) * 2 * 2), alpha(size_t(w) * 2 * 2);
  for (int32_t i = 0; i < 2 * w; ++i) {
    // Only the high byte of each 16-bit sample is set. The moduli 251 and 241 keep the values from
    // repeating in step with the row length, so a misplaced row or chunk start would show.
    red[size_t(i) * 2] = static_cast<uint8_t>(i % 251);
    alpha[size_t(i) * 2] = static_cast<uint8_t>(i % 241);
  }
  CPSDLayer& layer = AddLayer(*doc, {0, 0, w, 2}, {{0, red}, {-1, alpha}});
  const Bytes out = LayerPixels(layer);
  ASSERT_EQ(out.size(), size_t(w) * 2 * 4);
  // The checked indices sit on both sides of boundaries such as 8191 and 8192 and the row change
  // at 19999 and 20000.
  for (int32_t i : {0, 8191, 8192, 16384, 19999, 20000, 28500, 39999}) {
    const uint8_t* p = &out[size_t(i) * 4];
    EXPECT_EQ(p[2], i % 251) << i;
    EXPECT_EQ(p[1], 0) << i;
    EXPECT_EQ(p[0], 0) << i;
    EXPECT_EQ(p[3], i % 241) << i;
  }
}

// OpenLayer takes an area in document coordinates that must lie inside the layer's rectangle.
// {3,4,5,6} is the 2x2 block at layer offset (1,1), so each part pixel must equal whole pixel
// (x+1, y+1); 8 bytes per output row fit 2 pixels.
TEST(LayerArea, ConvertsOnlyThePartAskedFor) {
  auto doc = MakeDocument(kColorModeRGB, 16, 10, 10);
  Bytes r, g, b;
  for (int i = 0; i < 12; ++i) {
    r.insert(r.end(), {uint8_t(i), 0});
    g.insert(g.end(), {uint8_t(100 + i), 0});
    b.insert(b.end(), {uint8_t(200 + i), 0});
  }
  CPSDLayer& layer = AddLayer(*doc, {2, 3, 6, 6}, {{0, r}, {1, g}, {2, b}});  // 4 x 3
  const Bytes whole = LayerPixels(layer);
  Bytes part(2 * 2 * 4, 0);
  CAreaRowConverter converter;
  ASSERT_TRUE(converter.OpenLayer(layer, {3, 4, 5, 6}));
  converter.ConvertRows(converter.RowsLeft(), part.data(), 8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(part[size_t((y * 2 + x) * 4 + c)], whole[size_t(((y + 1) * 4 + x + 1) * 4 + c)]);
  // The area's left edge of 1 lies left of the layer's left edge of 2, so OpenLayer refuses it.
  EXPECT_FALSE(converter.OpenLayer(layer, {1, 4, 5, 6}));  // reaches outside the layer
}

}  // namespace
}  // namespace tandrel
