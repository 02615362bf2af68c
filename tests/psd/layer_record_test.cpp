// Layer records and their extra data: mask data, name, additional information.
#include <gtest/gtest.h>

#include <functional>

#include "load_helpers.h"

namespace tandrel {
namespace {

using testing::DecodedChannel;
using testing::DecodedMask;
using fixtures::DocumentSpec;
using fixtures::LayerSpec;
using fixtures::MaskData20;
using fixtures::MaskData36;
using fixtures::PlainLayer;
using testing::ExpectEmpty;
using testing::LoadSpec;

DocumentSpec WithLayer(const LayerSpec& layer) {
  DocumentSpec spec;
  spec.layers = {layer};
  return spec;
}

TEST(LayerRecordTest, RecordFieldsAreReadInHostOrder) {
  LayerSpec layer = PlainLayer("Name", {1, 2, 3, 4});
  layer.blendMode = "mul ";
  layer.opacity = 128;
  layer.clipping = 1;
  layer.flags = 0x0A;  // hidden
  layer.blendingRanges = {1, 2, 3, 4, 5, 6, 7, 8};
  layer.Info("lyvr", {0, 0, 0, 7}).Info("lyid", {0, 0, 1, 2}).Info("luni", {0, 0, 0, 0});
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, WithLayer(layer))) << document.LoadError().ToString();
  const CPSDLayer& read = *document.layers[0];
  EXPECT_EQ(read.rect, (PsdRect{1, 2, 3, 4}));
  EXPECT_EQ(std::string(read.blendModeKey, 4), "mul ");
  EXPECT_EQ(read.opacity, 128);
  EXPECT_EQ(read.clipping, 1);
  EXPECT_FALSE(read.IsVisible());
  EXPECT_EQ(read.blendingRanges, layer.blendingRanges);
  EXPECT_EQ(read.name, "Name");
  EXPECT_EQ(read.layerVersion, 7u);
  EXPECT_EQ(read.layerId, 0x102u);
  // Only blocks that are not consumed are kept.
  ASSERT_EQ(read.infoBlocks.size(), 1u);
  EXPECT_EQ(read.FindInfoBlock("luni"), 0);
  EXPECT_EQ(read.FindInfoBlock("lyid"), -1);
}

TEST(LayerRecordTest, FailuresOfTheRecordFailTheLoad) {
  struct Case {
    const char* what;
    std::function<void(LayerSpec&)> bend;
    const char* reasonPart;
  };
  const std::vector<Case> cases = {
      {"blend signature", [](LayerSpec& l) { l.blendSignature = "8BIX"; }, "blend mode signature"},
      {"mask data length 28", [](LayerSpec& l) { l.maskData.assign(28, 0); }, "mask data length 28"},
      {"lyid of length 8", [](LayerSpec& l) { l.Info("lyid", std::vector<uint8_t>(8, 0)); }, "'lyid': length must be 4"},
      {"lyvr of length 2", [](LayerSpec& l) { l.Info("lyvr", {0, 1}); }, "'lyvr': length must be 4"},
      {"additional info signature",
       [](LayerSpec& l) {
         l.Info("luni", {0, 0, 0, 0});
         l.infoBlocks.back().signature = "MIB8";
       },
       "signature is not 8BIM"},
      {"name longer than the extra data", [](LayerSpec& l) { l.extraLength = 4 + 4; }, "more than the extra data length"},
      {"right below left", [](LayerSpec& l) { l.rect = {5, 0, 4, 2}; }, "layer rectangle"},
      {"bottom above top", [](LayerSpec& l) { l.rect = {0, 5, 2, 4}; }, "layer rectangle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerSpec layer = PlainLayer("L", {0, 0, 2, 2});
    c.bend(layer);
    CPSDDocument document;
    EXPECT_FALSE(LoadSpec(document, WithLayer(layer)));
    ExpectEmpty(document);
    EXPECT_NE(document.LoadError().ToString().find(c.reasonPart), std::string::npos) << document.LoadError().ToString();
  }
}

TEST(LayerRecordTest, NamesArePaddedToFourBytesAndKeptWhole) {
  for (const std::string& name : {std::string(), std::string("abc"), std::string("abcd"), std::string(255, 'n')}) {
    SCOPED_TRACE(name.size());
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, WithLayer(PlainLayer(name, {0, 0, 1, 1})))) << document.LoadError().ToString();
    EXPECT_EQ(document.layers[0]->name, name);
  }
}

TEST(LayerRecordTest, ExtraDataOneByteLongerThanItsBlocksIsAccepted) {
  LayerSpec layer = PlainLayer("L", {0, 0, 1, 1});
  layer.Info("luni", {0, 0, 0, 0});
  layer.extraPadding = 1;
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, WithLayer(layer))) << document.LoadError().ToString();
  EXPECT_EQ(document.layers[0]->infoBlocks.size(), 1u);
}

TEST(LayerRecordTest, NegativeLayerCountMeansMergedAlphaIsTransparency) {
  DocumentSpec spec;
  spec.layers = {PlainLayer("a", {0, 0, 1, 1}), PlainLayer("b", {0, 0, 1, 1}), PlainLayer("c", {0, 0, 1, 1})};
  spec.negativeLayerCount = true;
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  EXPECT_EQ(document.layers.size(), 3u);
  EXPECT_TRUE(document.mergedAlphaIsTransparency);
}

TEST(LayerRecordTest, LayerMaskImageNeedsAChannelBeyondColourAndTransparency) {
  struct Case {
    const char* what;
    std::vector<uint8_t> maskData;
    bool withMaskChannel;
    bool withVectorMask;
    uint8_t flags;
    bool expectMask;
    PsdRect expectRect;
  };
  const PsdRect maskRect{0, 0, 2, 1}, realRect{1, 1, 3, 3};
  const std::vector<Case> cases = {
      {"-1 0 1 2 with mask data: no mask", MaskData20(maskRect), false, false, 0x08, false, {}},
      {"-2 added: mask over the mask rectangle", MaskData20(maskRect), true, false, 0x08, true, maskRect},
      {"36-byte mask data: the real rectangle", MaskData36(maskRect, realRect), true, false, 0x08, true, realRect},
      {"-2 but no mask data", {}, true, false, 0x08, false, {}},
      {"vector mask takes the extra channel", MaskData20(maskRect), true, true, 0x08, false, {}},
      {"vector mask whose pixels are irrelevant", MaskData20(maskRect), true, true, 0x18, true, maskRect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerSpec layer = PlainLayer("L", {0, 0, 2, 2});
    layer.maskData = c.maskData;
    layer.flags = c.flags;
    if (c.withMaskChannel) {
      fixtures::ChannelSpec& mask = layer.channels.emplace_back();
      mask.id = -2;
      mask.plane.assign(size_t(c.expectMask ? c.expectRect.Width() * c.expectRect.Height() : 4), 0x55);
    }
    if (c.withVectorMask) layer.Info("vmsk", std::vector<uint8_t>(8, 0));
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, WithLayer(layer))) << document.LoadError().ToString();
    const CPSDLayer& read = *document.layers[0];
    PsdRect rect;
    ASSERT_EQ(read.GetMaskRect(rect), c.expectMask);
    if (c.expectMask) {
      EXPECT_EQ(rect, c.expectRect);
      EXPECT_EQ(DecodedMask(read), std::vector<uint8_t>(size_t(rect.Width() * rect.Height()), 0x55));
    }
  }
}

TEST(LayerRecordTest, VectorMaskKeepsTheWholeBlockOverTheDocument) {
  LayerSpec layer = PlainLayer("L", {0, 0, 1, 1});
  layer.Info("vmsk", {0, 0, 0, 3, 9, 9, 9, 9});
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, WithLayer(layer))) << document.LoadError().ToString();
  PsdRect rect;
  ASSERT_TRUE(document.layers[0]->GetVectorMaskRect(rect));
  EXPECT_EQ(rect, (PsdRect{0, 0, 4, 4}));
  EXPECT_EQ(document.layers[0]->vectorMask->data, (std::vector<uint8_t>{0, 0, 0, 3, 9, 9, 9, 9}));
}

}  // namespace
}  // namespace tandrel
