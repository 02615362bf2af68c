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

// Wraps one layer in an otherwise default document spec, so each test below varies only that
// layer's record.
DocumentSpec WithLayer(const LayerSpec& layer) {
  DocumentSpec spec;
  spec.layers = {layer};
  return spec;
}

// Every record field gets a value that differs from the PlainLayer default and must come back as
// written. Info data is read most significant byte first, so lyid's 0,0,1,2 gives layerId 0x102
// and lyvr's 0,0,0,7 gives layerVersion 7.
TEST(LayerRecordTest, RecordFieldsAreReadInHostOrder) {
  LayerSpec layer = PlainLayer("Name", {1, 2, 3, 4});
  layer.blendMode = "mul ";
  layer.opacity = 128;
  layer.clipping = 1;
  layer.flags = 0x0A;  // hidden
  layer.blendingRanges = {1, 2, 3, 4, 5, 6, 7, 8};
  // lyvr and lyid are consumed into layerVersion and layerId, while luni with a zero count stays
  // behind as a plain block; the checks at the end of this test rely on that split.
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
  // FindInfoBlock returns the block's index in infoBlocks, here 0, and -1 for a key that was
  // consumed into a field.
  EXPECT_EQ(read.FindInfoBlock("luni"), 0);
  EXPECT_EQ(read.FindInfoBlock("lyid"), -1);
}

// Each case bends one part of an otherwise valid record. The load must fail, leave the document as
// empty as ExpectEmpty demands, and report an error that contains reasonPart.
TEST(LayerRecordTest, FailuresOfTheRecordFailTheLoad) {
  struct Case {
    const char* what;
    // Mutates the freshly built PlainLayer before the fixture turns it into bytes.
    std::function<void(LayerSpec&)> bend;
    const char* reasonPart;
  };
  // The mask cases cover lengths that match no form (22, 16), a 28-byte block with no parameter
  // flags, flags that ask for more parameter bytes than fit, and zero padding past the used bytes.
  const std::vector<Case> cases = {
      {"blend signature", [](LayerSpec& l) { l.blendSignature = "8BIX"; }, "blend mode signature"},
      {"mask data length 22", [](LayerSpec& l) { l.maskData.assign(22, 0); }, "mask data length 22 matches no"},
      {"mask data length 16", [](LayerSpec& l) { l.maskData.assign(16, 0); }, "mask data length 16 matches no"},
      {"mask data of 28 bytes without parameters",
       [](LayerSpec& l) { l.maskData.assign(28, 0); }, "mask data length 28 does not match the 18 bytes"},
      {"mask parameters announced past the data",
       [](LayerSpec& l) {
         // Flags 0x03 yields the 28-byte form, as the success test below confirms; byte 18 is then
         // overwritten so the flags announce every parameter.
         l.maskData = fixtures::MaskDataWithParameters({0, 0, 1, 1}, std::nullopt, 0x03);
         l.maskData[18] = 0x0F;  // 18 bytes of parameters in a 28-byte form
       },
       "mask parameters (flags 15) run past the 28 bytes"},
      {"mask data padded beyond a multiple of 4",
       [](LayerSpec& l) {
         // The error text shows that the stored length must equal the bytes the parameters need;
         // trailing zero bytes are rejected rather than skipped.
         l.maskData = fixtures::MaskDataWithParameters({0, 0, 1, 1}, std::nullopt, 0x01);
         l.maskData.resize(24, 0);  // 20 bytes used, padded to 24
       },
       "mask data length 24 does not match the 20 bytes"},
      {"lyid of length 8", [](LayerSpec& l) { l.Info("lyid", std::vector<uint8_t>(8, 0)); }, "'lyid': length must be 4"},
      {"lyvr of length 2", [](LayerSpec& l) { l.Info("lyvr", {0, 1}); }, "'lyvr': length must be 4"},
      {"additional info signature",
       [](LayerSpec& l) {
         // A valid luni block gets a corrupted signature, so the failure can only come from the
         // signature check and not from the block's content.
         l.Info("luni", {0, 0, 0, 0});
         l.infoBlocks.back().signature = "MIB8";
       },
       "signature is not 8BIM"},
      {"name longer than the extra data", [](LayerSpec& l) { l.extraLength = 4 + 4; }, "more than the extra data length"},
  };
  // Each case builds a fresh layer and document, so one case's bend or failed load cannot leak
  // into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerSpec layer = PlainLayer("L", {0, 0, 2, 2});
    c.bend(layer);
    CPSDDocument document;
    EXPECT_FALSE(LoadSpec(document, WithLayer(layer)));
    ExpectEmpty(document);
    // Only a substring is matched, so the message may carry more context around reasonPart.
    EXPECT_NE(document.LoadError().ToString().find(c.reasonPart), std::string::npos) << document.LoadError().ToString();
  }
}

// Every mask data form Photoshop writes: the mask plane lies over the mask
// rectangle, or over the real one when the form holds it, and the record after
// the mask data is read from the right place.
TEST(LayerRecordTest, MaskDataFormsThatPhotoshopWrites) {
  // length is the expected size of maskData. real says whether the form carries the second
  // rectangle that the mask plane covers. parameterFlags is the flags byte the loader must report.
  struct Case {
    const char* what;
    std::vector<uint8_t> maskData;
    size_t length;
    bool real;
    uint8_t parameterFlags;
  };
  // maskRect is 2x1 and realRect is 2x2, so a plane of 2 or 4 bytes tells which rectangle the
  // loader used.
  const PsdRect maskRect{0, 0, 2, 1}, realRect{1, 1, 3, 3};
  using fixtures::MaskDataWithParameters;
  // Without the real rectangle, flags 0x03 or 0x08 give 28 bytes. With it, flags 0x05 give 40,
  // 0x03 give 48 and 0x0F give 56.
  const std::vector<Case> cases = {
      {"20 bytes", MaskData20(maskRect), 20, false, 0},
      {"28 bytes: density and feather", MaskDataWithParameters(maskRect, std::nullopt, 0x03), 28, false, 0x03},
      {"28 bytes: vector feather and a fill byte", MaskDataWithParameters(maskRect, std::nullopt, 0x08), 28, false,
       0x08},
      {"36 bytes", MaskData36(maskRect, realRect), 36, true, 0},
      {"40 bytes: both densities", MaskDataWithParameters(maskRect, realRect, 0x05), 40, true, 0x05},
      {"48 bytes: user density and feather", MaskDataWithParameters(maskRect, realRect, 0x03), 48, true, 0x03},
      {"56 bytes: every parameter", MaskDataWithParameters(maskRect, realRect, 0x0F), 56, true, 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Guards the fixture: if the builder's output size drifted, the length expectations below
    // would silently test a different form.
    ASSERT_EQ(c.maskData.size(), c.length);
    LayerSpec layer = PlainLayer("after the mask", {0, 0, 2, 2});
    layer.maskData = c.maskData;
    // A block after the mask data, together with the name check, proves the reader resumed at the
    // right offset after each form.
    layer.Info("luni", {0, 0, 0, 0});
    // The mask channel's plane has to cover the real rectangle when the form has one, and the mask
    // rectangle otherwise.
    const PsdRect expected = c.real ? realRect : maskRect;
    fixtures::ChannelSpec& mask = layer.channels.emplace_back();
    // Channel id -2 carries the layer mask plane, as the mask-channel test below also shows.
    mask.id = -2;
    mask.plane.assign(size_t(expected.Width() * expected.Height()), 0x55);
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, WithLayer(layer))) << document.LoadError().ToString();
    const CPSDLayer& read = *document.layers[0];
    EXPECT_EQ(read.name, "after the mask");
    EXPECT_EQ(read.FindInfoBlock("luni"), 0);
    EXPECT_EQ(read.maskDataLength, c.length);
    // maskRect always holds the first rectangle, even when GetMaskRect returns the real one.
    EXPECT_EQ(read.maskRect, maskRect);
    PsdRect rect;
    ASSERT_TRUE(read.GetMaskRect(rect));
    EXPECT_EQ(rect, expected);
    EXPECT_EQ(DecodedMask(read), mask.plane);
    EXPECT_EQ(read.maskParameterFlags, c.parameterFlags);
    // A parameter has a value only when its flag bit is set: 0x80 for the densities and 1.5 for
    // the feathers, as the fixture writes them. Absent parameters read as 0.
    EXPECT_EQ(read.maskUserDensity, (c.parameterFlags & 0x01) ? 0x80 : 0);
    EXPECT_EQ(read.maskUserFeather, (c.parameterFlags & 0x02) ? 1.5 : 0);
    EXPECT_EQ(read.maskVectorDensity, (c.parameterFlags & 0x04) ? 0x80 : 0);
    EXPECT_EQ(read.maskVectorFeather, (c.parameterFlags & 0x08) ? 1.5 : 0);
  }
}

// A rectangle with right below left or bottom above top covers no pixels: the
// layer loads empty and its channels are stepped over by their stored lengths,
// so the next layer's channels are read from the right place.
TEST(LayerRecordTest, InvertedRectangleIsAnEmptyLayer) {
  // The rectangles are {left, top, right, bottom}. Each one is inverted along a single axis,
  // horizontally in the first and vertically in the second.
  for (const PsdRect inverted : {PsdRect{5, 0, 4, 2}, PsdRect{0, 5, 2, 4}}) {
    SCOPED_TRACE(inverted.left);
    LayerSpec empty = PlainLayer("inverted", inverted);
    // Three arbitrary encoded bytes per channel; the next layer's planes decode correctly only if
    // exactly these stored lengths are skipped.
    for (fixtures::ChannelSpec& channel : empty.channels) channel.encoded = std::vector<uint8_t>{1, 2, 3};
    DocumentSpec spec;
    // Every decoded plane of the following layer must hold 0x42, so any misalignment shows up in
    // its channels.
    spec.layers = {empty, PlainLayer("next", {0, 0, 2, 2}, 3, 0x42)};
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
    const CPSDLayer& read = *document.layers[0];
    EXPECT_EQ(read.rect, inverted);
    for (const CPSDChannel& channel : read.channels) EXPECT_FALSE(channel.HasPlane());
    // GetPixels with a null buffer returns the size it needs; 0 means the empty layer has no
    // image.
    EXPECT_EQ(read.GetPixels(CPSDDocument::kPixelFormat32, 32, nullptr), 0);
    for (size_t k = 0; k < document.layers[1]->channels.size(); ++k)
      EXPECT_EQ(DecodedChannel(*document.layers[1], k), std::vector<uint8_t>(4, 0x42));
  }
}

// "vsms" (Photoshop CS6 and later) is a vector mask like "vmsk"; of two vector
// mask blocks the first counts and the other is kept as a plain block.
TEST(LayerRecordTest, VsmsIsAVectorMaskAndTheFirstVectorMaskBlockCounts) {
  // Both payloads share the first four bytes and differ after them, so the kept data tells which
  // block became the vector mask.
  const std::vector<uint8_t> first{0, 0, 0, 3, 1, 1, 1, 1}, second{0, 0, 0, 3, 2, 2, 2, 2};
  struct Case {
    const char* firstKey;
    const char* secondKey;  // empty: one block only
  } cases[] = {{"vsms", ""}, {"vmsk", "vsms"}, {"vsms", "vmsk"}, {"vmsk", "vmsk"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firstKey) + " " + c.secondKey);
    LayerSpec layer = PlainLayer("L", {0, 0, 1, 1});
    layer.Info(c.firstKey, first);
    if (*c.secondKey) layer.Info(c.secondKey, second);
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, WithLayer(layer))) << document.LoadError().ToString();
    const CPSDLayer& read = *document.layers[0];
    ASSERT_NE(read.vectorMask, nullptr);
    // The rectangle is the same for every case whatever bytes the block holds, matching the
    // whole-document rectangle in the last test of this file.
    EXPECT_EQ(read.vectorMask->rect, (PsdRect{0, 0, 4, 4}));
    EXPECT_EQ(read.vectorMask->data, first);
    if (*c.secondKey) {
      // The later vector-mask block is not dropped: it stays as the only plain info block,
      // whichever of the two keys it has.
      ASSERT_EQ(read.infoBlocks.size(), 1u);
      EXPECT_EQ(std::string(read.infoBlocks[0].key, 4), c.secondKey);
      EXPECT_EQ(read.infoBlocks[0].data, second);
    } else {
      EXPECT_TRUE(read.infoBlocks.empty());
    }
  }
}

// Lengths 0, 3, 4 and 255 put the stored name at different distances from a four-byte boundary;
// 255 is the longest name a layer keeps, as NameLength in the tree tests shows.
TEST(LayerRecordTest, NamesArePaddedToFourBytesAndKeptWhole) {
  for (const std::string& name : {std::string(), std::string("abc"), std::string("abcd"), std::string(255, 'n')}) {
    SCOPED_TRACE(name.size());
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, WithLayer(PlainLayer(name, {0, 0, 1, 1})))) << document.LoadError().ToString();
    EXPECT_EQ(document.layers[0]->name, name);
  }
}

// A 'luni' block: the count of UTF-16 units, then the units big-endian.
std::vector<uint8_t> LuniBlock(const std::u16string& text, uint32_t count) {
  // The count is written most significant byte first. It is passed apart from text so that a case
  // can store a count that disagrees with the units that follow.
  std::vector<uint8_t> data = {uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count)};
  // Every UTF-16 unit, each half of a surrogate pair included, becomes two bytes, high byte first.
  for (const char16_t unit : text) {
    data.push_back(static_cast<uint8_t>(unit >> 8));
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
  }
  return data;
}

// The stored single-byte name holds question marks where the text could not be held. luni supplies
// the full text, which unicodeName keeps as UTF-8.
TEST(LayerRecordTest, TheUnicodeNameIsKeptWhereItSaysMoreThanTheStoredName) {
  // "Logo " is 5 units and the pair adds 2, hence the count of 7 in the emoji case.
  const std::u16string emoji = u"Logo \U0001F600";  // a surrogate pair
  const std::u16string cjk = u"\u80CC\u666F";      // no single-byte code page holds it
  const struct {
    const char* what;
    std::string name;
    std::vector<uint8_t> block;
    std::string unicode;
  } cases[] = {
      {"emoji", "Logo ?", LuniBlock(emoji, 7), "Logo \xF0\x9F\x98\x80"},
      {"CJK with a trailing zero unit", "??", LuniBlock(cjk + u'\0', 3), "\xE8\x83\x8C\xE6\x99\xAF"},
      {"the same as the stored name: not kept", "Sky", LuniBlock(u"Sky", 3), ""},
      {"a count past the block's end: nothing", "Sky", LuniBlock(u"Sk", 9), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LayerSpec layer = PlainLayer(c.name, {0, 0, 1, 1});
    layer.Info("luni", c.block);
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, WithLayer(layer))) << document.LoadError().ToString();
    // unicodeName stays empty when luni adds nothing beyond the stored name or its count runs past
    // the data. The trailing zero unit in the CJK case is dropped.
    EXPECT_EQ(document.layers[0]->unicodeName, c.unicode);
    EXPECT_EQ(document.layers[0]->name, c.name) << "matching keeps the stored name";
  }
}

// One stray byte after the last block inside the extra data is tolerated, and the block before it
// still parses.
TEST(LayerRecordTest, ExtraDataOneByteLongerThanItsBlocksIsAccepted) {
  LayerSpec layer = PlainLayer("L", {0, 0, 1, 1});
  layer.Info("luni", {0, 0, 0, 0});
  layer.extraPadding = 1;
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, WithLayer(layer))) << document.LoadError().ToString();
  EXPECT_EQ(document.layers[0]->infoBlocks.size(), 1u);
}

// A negated count still yields three layers. The sign sets mergedAlphaIsTransparency, which the
// pixel tests use to decide whether the composite's extra plane is alpha.
TEST(LayerRecordTest, NegativeLayerCountMeansMergedAlphaIsTransparency) {
  DocumentSpec spec;
  spec.layers = {PlainLayer("a", {0, 0, 1, 1}), PlainLayer("b", {0, 0, 1, 1}), PlainLayer("c", {0, 0, 1, 1})};
  spec.negativeLayerCount = true;
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  EXPECT_EQ(document.layers.size(), 3u);
  EXPECT_TRUE(document.mergedAlphaIsTransparency);
}

// GetMaskRect succeeds only when there is mask data and a -2 channel is left for it. A vector mask
// claims that channel under flags 0x08; flags 0x18 add bit 0x10, and then the channel goes to the
// layer mask.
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
      // When no mask is expected, the plane gets 4 bytes, the full 2x2 layer, a size that does not
      // depend on any mask rectangle.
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
      // The decoded mask must hold exactly the expected rectangle's pixel count: 2 for maskRect
      // and 4 for realRect.
      EXPECT_EQ(DecodedMask(read), std::vector<uint8_t>(size_t(rect.Width() * rect.Height()), 0x55));
    }
  }
}

// GetVectorMaskRect reports the rectangle 0,0,4,4 whatever the block holds, and data keeps every
// byte of the block, the first four included.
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
