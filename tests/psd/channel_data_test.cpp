// Channel planes: PackBits rows, raw, RLE and ZIP planes, and mask routing.
#include <gtest/gtest.h>

#include "load_helpers.h"
#include "psd/channel_decoders.h"

namespace tandrel {
namespace {

using fixtures::ChannelSpec;
using fixtures::DocumentSpec;
using fixtures::LayerSpec;
using fixtures::PlainLayer;
using testing::LoadSpec;

TEST(UnpackBitsTest, Runs) {
  struct Case {
    const char* what;
    std::vector<uint8_t> packed;
    uint64_t capacity;
    bool ok;
    std::vector<uint8_t> produced;
  };
  const std::vector<Case> cases = {
      {"literal of three", {2, 7, 8, 9}, 8, true, {7, 8, 9}},
      {"repeat three times", {0xFE, 5}, 8, true, {5, 5, 5}},
      {"-128 is no operation", {0x80, 0xFF, 4}, 8, true, {4, 4}},
      {"header -128 alone is not a 129-byte run", {0x80}, 200, true, {}},
      {"128 copies of one byte", {0x81, 1}, 128, true, std::vector<uint8_t>(128, 1)},
      {"literal runs past the input", {3, 1, 2}, 8, false, {}},
      {"repeat without its byte", {0xFE}, 8, false, {}},
      {"run writes past the row", {0xFD, 1}, 3, false, {}},
      {"literal writes past the row", {3, 1, 2, 3, 4}, 3, false, {}},
      {"short row", {0, 6}, 4, true, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> out(c.capacity, 0xEE);
    uint64_t produced = 0;
    ASSERT_EQ(UnpackBitsRow(c.packed.data(), c.packed.size(), out.data(), c.capacity, produced), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(produced)), c.produced);
    }
  }
}

// One layer 3 x 2 with a single transparency channel written by `channel`.
bool LoadChannel(const ChannelSpec& channel, CPSDDocument& document, uint16_t depth = 8) {
  DocumentSpec spec;
  spec.depth = depth;
  LayerSpec layer;
  layer.name = "L";
  layer.rect = {0, 0, 3, 2};
  layer.channels = {channel};
  spec.layers = {layer, PlainLayer("after", {0, 0, 1, 1}, 3, 0x42, 0, depth)};
  return LoadSpec(document, spec);
}

ChannelSpec Channel(uint16_t compression, std::vector<uint8_t> plane) {
  ChannelSpec channel;
  channel.id = -1;
  channel.compression = compression;
  channel.plane = std::move(plane);
  return channel;
}

TEST(ChannelDataTest, EveryCompressionYieldsThePlane) {
  const std::vector<uint8_t> plane = {1, 1, 1, 2, 3, 4};
  for (uint16_t compression : {0, 1, 2, 3}) {
    SCOPED_TRACE(compression);
    CPSDDocument document;
    ASSERT_TRUE(LoadChannel(Channel(compression, plane), document)) << document.LoadError().ToString();
    EXPECT_EQ(document.layers[0]->channels[0].compression, compression);
    EXPECT_EQ(document.layers[0]->channels[0].data, plane);  // prediction is not undone
    // The next layer's data starts where this channel's ended.
    EXPECT_EQ(document.layers[1]->channels[1].data, std::vector<uint8_t>{0x42});
  }
}

TEST(ChannelDataTest, BadChannelDataFailsTheLoad) {
  const std::vector<uint8_t> plane = {1, 2, 3, 4, 5, 6};
  struct Case {
    const char* what;
    ChannelSpec channel;
    const char* reasonPart;
  };
  ChannelSpec zipShort = Channel(2, {});
  zipShort.encoded = fixtures::ZlibCompress({1, 2, 3, 4, 5});
  ChannelSpec zipLong = Channel(2, {});
  zipLong.encoded = fixtures::ZlibCompress({1, 2, 3, 4, 5, 6, 7});
  ChannelSpec zipCorrupt = Channel(2, {});
  zipCorrupt.encoded = std::vector<uint8_t>{0x78, 0x9C, 0xFF, 0xFF};
  ChannelSpec rleTooLong = Channel(1, {});
  rleTooLong.encoded = std::vector<uint8_t>{0, 2, 0, 2, 0xFC, 1, 0xFE, 2};  // first row makes 5 bytes of 3
  ChannelSpec compression4 = Channel(4, {});
  compression4.encoded = plane;
  const std::vector<Case> cases = {
      {"ZIP one byte short of the plane", zipShort, "inflates to 5 bytes"},
      {"ZIP longer than the plane", zipLong, "does not end within the plane"},
      {"ZIP corrupt", zipCorrupt, "ZIP data is corrupt"},
      {"RLE row longer than the row", rleTooLong, "RLE row 0"},
      {"compression 4", compression4, "unknown compression 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPSDDocument document;
    EXPECT_FALSE(LoadChannel(c.channel, document));
    EXPECT_NE(document.LoadError().ToString().find(c.reasonPart), std::string::npos) << document.LoadError().ToString();
    EXPECT_NE(document.LoadError().ToString().find("channel data of layer 0 'L' > channel -1"), std::string::npos);
  }
}

TEST(ChannelDataTest, ShortRleRowsContinueWithTheNextRow) {
  // A row of 2 bytes, then one of 3 right after it; the last byte stays zero.
  ChannelSpec channel = Channel(1, {});
  channel.encoded = std::vector<uint8_t>{0, 2, 0, 4, 0xFF, 7, 2, 1, 2, 3};
  CPSDDocument document;
  ASSERT_TRUE(LoadChannel(channel, document)) << document.LoadError().ToString();
  EXPECT_EQ(document.layers[0]->channels[0].data, (std::vector<uint8_t>{7, 7, 1, 2, 3, 0}));
}

TEST(ChannelDataTest, DataPaddedToItsStoredLengthIsSkipped) {
  // Some writers store one more byte than the RLE rows use.
  ChannelSpec channel = Channel(1, {});
  channel.encoded = fixtures::EncodePlane({1, 2, 3, 4, 5, 6}, 1, 3, 2);
  channel.encoded->push_back(0);
  CPSDDocument document;
  ASSERT_TRUE(LoadChannel(channel, document)) << document.LoadError().ToString();
  EXPECT_EQ(document.layers[0]->channels[0].data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(document.layers[1]->channels[1].data, std::vector<uint8_t>{0x42});
}

TEST(ChannelDataTest, ChannelsWithoutAPlane) {
  struct Case {
    const char* what;
    PsdRect rect;
    ChannelSpec channel;
  };
  ChannelSpec skipped = Channel(0, {});
  skipped.encoded = std::vector<uint8_t>{9, 9, 9};  // skipped whole: the plane is empty
  ChannelSpec zeroLength = Channel(0, {});
  zeroLength.encoded = std::vector<uint8_t>{};
  zeroLength.length = 0;  // not even a compression field follows
  ChannelSpec zipEmpty = Channel(2, {});
  zipEmpty.encoded = std::vector<uint8_t>{};
  const std::vector<Case> cases = {
      {"empty rectangle", {0, 0, 0, 0}, skipped},
      {"zero-width rectangle", {2, 0, 2, 5}, skipped},
      {"stored length 0", {0, 0, 0, 0}, zeroLength},
      {"ZIP of compressed size 0", {0, 0, 3, 2}, zipEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentSpec spec;
    LayerSpec layer;
    layer.rect = c.rect;
    layer.channels = {c.channel};
    spec.layers = {layer, PlainLayer("after", {0, 0, 1, 1}, 3, 0x42)};
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
    EXPECT_TRUE(document.layers[0]->channels[0].data.empty());
    EXPECT_EQ(document.layers[1]->channels[1].data, std::vector<uint8_t>{0x42});
  }
}

TEST(ChannelDataTest, OneBitRowsStartOnByteBoundaries) {
  DocumentSpec spec;
  spec.depth = 1;
  spec.colorMode = 0;
  spec.channels = 1;
  LayerSpec layer;
  layer.rect = {0, 0, 3, 2};
  layer.channels = {Channel(0, {0xA0, 0x40})};  // one byte per 3-pixel row
  spec.layers = {layer};
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  EXPECT_EQ(document.layers[0]->channels[0].data, (std::vector<uint8_t>{0xA0, 0x40}));
}

TEST(ChannelDataTest, MaskChannelFillsTheMaskOnlyAsTheLastChannel) {
  for (const bool maskLast : {true, false}) {
    SCOPED_TRACE(maskLast ? "mask last" : "mask first");
    LayerSpec layer = PlainLayer("L", {0, 0, 2, 2});
    layer.maskData = fixtures::MaskData20({0, 0, 1, 2});
    ChannelSpec mask;
    mask.id = -2;
    mask.plane = {7, 8};
    if (maskLast)
      layer.channels.push_back(mask);
    else
      layer.channels.insert(layer.channels.begin(), mask);
    DocumentSpec spec;
    spec.layers = {layer};
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
    const CPSDLayer& read = *document.layers[0];
    ASSERT_TRUE(read.layerMask);
    const std::vector<uint8_t> expected = maskLast ? std::vector<uint8_t>{7, 8} : std::vector<uint8_t>();
    EXPECT_EQ(read.layerMask->data, expected);
    for (const CPSDChannel& channel : read.channels) EXPECT_EQ(channel.data.empty(), channel.id == -2);
  }
}

}  // namespace
}  // namespace tandrel
