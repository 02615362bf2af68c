// Channel planes: PackBits rows, raw, RLE and ZIP planes, and mask routing.
#include <gtest/gtest.h>

#include "fixtures/thread_counts.h"
#include "load_helpers.h"
#include "platform/worker_pool.h"
#include "psd/channel_decoders.h"

#include <algorithm>
#include <functional>

namespace tandrel {
namespace {

using testing::ForEachThreadCount;

using testing::DecodedChannel;
using testing::DecodedMask;
using fixtures::ChannelSpec;
using fixtures::DocumentSpec;
using fixtures::LayerSpec;
using fixtures::PlainLayer;
using testing::LoadSpec;

// Each case gives packed bytes, the row width as capacity, whether UnpackBitsRow succeeds and the
// bytes it reports. A header of 0 to 127 copies the next n+1 bytes, and a header of 129 to 255 (a
// signed -1 to -127) repeats one byte 1-n times, so 0xFE gives 3 copies and 0x81 gives 128.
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
      // Some writers pack a row a little too long: the row keeps its width.
      {"run past the row is cut", {0xFD, 1}, 3, true, {1, 1, 1}},
      {"literal past the row is cut", {3, 1, 2, 3, 4, 0xFF, 9}, 3, true, {1, 2, 3}},
      {"short row", {0, 6}, 4, true, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The 0xEE fill makes any byte inside the reported length that the call never wrote show up as
    // 0xEE instead of zero.
    std::vector<uint8_t> out(c.capacity, 0xEE);
    uint64_t produced = 0;
    // When the call fails, the output is not checked at all; only the failure itself is expected.
    ASSERT_EQ(UnpackBitsRow(c.packed.data(), c.packed.size(), out.data(), c.capacity, produced), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(produced)), c.produced);
    }
  }
}

// One layer 3 x 2 with a single transparency channel written by `channel`.
bool LoadChannel(const ChannelSpec& channel, CPSDDocument& document, uint16_t depth = 8) {
  // The 1 x 1 layer "after" follows the tested channel, and the tests expect its channel 1 to
  // decode to {0x42}; that value only comes out if the reader stopped exactly at the tested
  // channel's end.
  DocumentSpec spec;
  spec.depth = depth;
  LayerSpec layer;
  layer.name = "L";
  // The rectangle is left, top, right, bottom, so the layer is 3 wide and 2 tall: a 6-byte plane
  // at 8 bits, in rows of 3.
  layer.rect = {0, 0, 3, 2};
  layer.channels = {channel};
  spec.layers = {layer, PlainLayer("after", {0, 0, 1, 1}, 3, 0x42, 0, depth)};
  return LoadSpec(document, spec);
}

// The plane is the decoded content that the fixture encodes. Tests that need exact stored bytes
// set encoded instead and pass an empty plane.
ChannelSpec Channel(uint16_t compression, std::vector<uint8_t> plane) {
  ChannelSpec channel;
  channel.id = -1;
  channel.compression = compression;
  channel.plane = std::move(plane);
  return channel;
}

// Compression 0 is raw, 1 is RLE, 2 is ZIP and 3 is ZIP with prediction. Each must keep its
// compression value and decode back to the same plane.
TEST(ChannelDataTest, EveryCompressionYieldsThePlane) {
  const std::vector<uint8_t> plane = {1, 1, 1, 2, 3, 4};
  for (uint16_t compression : {0, 1, 2, 3}) {
    SCOPED_TRACE(compression);
    CPSDDocument document;
    ASSERT_TRUE(LoadChannel(Channel(compression, plane), document)) << document.LoadError().ToString();
    EXPECT_EQ(document.layers[0]->channels[0].compression, compression);
    EXPECT_EQ(DecodedChannel(*document.layers[0], 0), plane);
    // The next layer's data starts where this channel's ended.
    EXPECT_EQ(DecodedChannel(*document.layers[1], 1), std::vector<uint8_t>{0x42});
  }
}

// Every failure names the place as well as the cause, with the channel path "layer 0 'L' > channel
// -1". ForEachThreadCount runs the body twice, and both runs must give the same error text.
TEST(ChannelDataTest, BadChannelDataFailsTheLoad) {
  const std::vector<uint8_t> plane = {1, 2, 3, 4, 5, 6};
  struct Case {
    const char* what;
    ChannelSpec channel;
    const char* reasonPart;
  };
  // A plane is 6 bytes, so data that inflates to 5 bytes or to 7 bytes must both be refused.
  ChannelSpec zipShort = Channel(2, {});
  zipShort.encoded = fixtures::ZlibCompress({1, 2, 3, 4, 5});
  ChannelSpec zipLong = Channel(2, {});
  zipLong.encoded = fixtures::ZlibCompress({1, 2, 3, 4, 5, 6, 7});
  ChannelSpec zipCorrupt = Channel(2, {});
  // 0x78 0x9C is a zlib header; the bytes after it are what the decoder must reject.
  zipCorrupt.encoded = std::vector<uint8_t>{0x78, 0x9C, 0xFF, 0xFF};
  ChannelSpec zipTruncated = Channel(2, {});
  zipTruncated.encoded = fixtures::ZlibCompress(plane);
  // Cutting 5 bytes removes the 4-byte Adler-32 trailer and part of the deflate stream, so the
  // stream never ends within the plane.
  zipTruncated.encoded->resize(zipTruncated.encoded->size() - 5);
  // The two big-endian row counts say that each row packs into 2 bytes.
  ChannelSpec rleNeedsMoreInput = Channel(1, {});
  rleNeedsMoreInput.encoded = std::vector<uint8_t>{0, 2, 0, 2, 2, 1, 0xFE, 2};  // a literal of 3 with 1 byte
  ChannelSpec rleCountsPastData = Channel(1, {});
  // The first row count is 0x7FFF = 32767 bytes, which runs far past the few data bytes the
  // channel holds.
  rleCountsPastData.encoded = std::vector<uint8_t>{0x7F, 0xFF, 0, 2, 0xFE, 1};
  ChannelSpec compression4 = Channel(4, {});
  compression4.encoded = plane;
  const std::vector<Case> cases = {
      {"ZIP one byte short of the plane", zipShort, "inflates to 5 bytes"},
      {"ZIP longer than the plane", zipLong, "does not end within the plane"},
      {"ZIP corrupt", zipCorrupt, "ZIP data is corrupt"},
      {"ZIP truncated", zipTruncated, "does not end within the plane"},
      {"RLE row needs more input than its count", rleNeedsMoreInput, "RLE row 0 is malformed"},
      {"RLE row counts past the data", rleCountsPastData, "RLE rows run past the end of the file"},
      {"compression 4", compression4, "unknown compression 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PsdLoadError> errors;
    // The errors from both thread counts are collected so they can be compared after the loop.
    ForEachThreadCount([&] {
      CPSDDocument document;
      EXPECT_FALSE(LoadChannel(c.channel, document));
      const std::string reason = document.LoadError().ToString();
      EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
      EXPECT_NE(reason.find("channel data of layer 0 'L' > channel -1"), std::string::npos) << reason;
      errors.push_back(document.LoadError());
    });
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].ToString(), errors[1].ToString());
  }
}

// The file is built directly, without the trailing layer, so the offset can be measured against
// the encoded bytes.
TEST(ChannelDataTest, FailuresAreReportedWhereTheReaderStops) {
  // A bad RLE row fails where its packed bytes end: after the two row counts
  // and the first row's 2 bytes.
  const std::vector<uint8_t> encoded = {0, 2, 0, 2, 2, 1, 0xFE, 2};
  ChannelSpec bad = Channel(1, {});
  bad.encoded = encoded;
  DocumentSpec spec;
  LayerSpec layer;
  layer.name = "L";
  layer.rect = {0, 0, 3, 2};
  layer.channels = {bad};
  spec.layers = {layer};
  const std::vector<uint8_t> file = fixtures::BuildPsd(spec);
  // std::search finds where the channel's encoded bytes begin in the built file, and the expected
  // offset is counted from there.
  const auto at = std::search(file.begin(), file.end(), encoded.begin(), encoded.end());
  ASSERT_NE(at, file.end());
  ForEachThreadCount([&] {
    CPSDDocument document;
    ASSERT_FALSE(document.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(document.LoadError().message, "RLE row 0 is malformed or longer than 3 bytes");
    // If the encoded bytes begin at offset N, the reader stops at N+6: 4 bytes of row counts and
    // the 2 packed bytes of row 0.
    EXPECT_EQ(document.LoadError().offset, uint64_t(at - file.begin()) + 4 + 2);
  });
}

// Layer 0 'fine' loads, 'second' has corrupt ZIP, and 'first' and 'third' have bad RLE. Only
// 'first' (index 1) may be named, even when several threads decode in parallel.
TEST(ChannelDataTest, FirstFailingChannelInFileOrderIsReported) {
  // Three layers with bad data: the first one's failure is the reason, with
  // one thread or several, and also when the file is cut short after them.
  ChannelSpec zipCorrupt = Channel(2, {});
  zipCorrupt.encoded = std::vector<uint8_t>{0x78, 0x9C, 0xFF, 0xFF};
  ChannelSpec rleBad = Channel(1, {});
  rleBad.encoded = std::vector<uint8_t>{0, 2, 0, 2, 2, 1, 0xFE, 2};
  DocumentSpec spec;
  spec.layers.push_back(PlainLayer("fine", {0, 0, 3, 2}, 3, 0x11, 1));
  for (const char* name : {"first", "second", "third"}) {
    LayerSpec layer;
    layer.name = name;
    layer.rect = {0, 0, 3, 2};
    layer.channels = {std::string(name) == "second" ? zipCorrupt : rleBad};
    spec.layers.push_back(layer);
  }
  std::vector<uint8_t> file = fixtures::BuildPsd(spec);
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "file cut after the channel data" : "whole file");
    // Dropping the last 40 bytes adds a truncation after the bad channels, and the earlier channel
    // failure must still be the one reported.
    const std::vector<uint8_t> bytes(file.begin(), cut ? file.end() - 40 : file.end());
    ForEachThreadCount([&] {
      CPSDDocument document;
      ASSERT_FALSE(document.LoadFromMemory(bytes.data(), bytes.size()));
      const std::string reason = document.LoadError().ToString();
      EXPECT_NE(reason.find("layer 1 'first' > channel -1: RLE row 0 is malformed"), std::string::npos) << reason;
    });
  }
}

TEST(ChannelDataTest, RleRowTwoBytesTooLongKeepsTheRowWidth) {
  // The first row unpacks to 5 bytes of 3: the row keeps 3 and the second
  // row starts where the row counts say.
  ChannelSpec channel = Channel(1, {});
  // Row 0, {0xFC, 1}, gives 5 ones, which are cut to 3. Row 1 starts 2 bytes later, as its count
  // says, and {0xFE, 2} gives three twos.
  channel.encoded = std::vector<uint8_t>{0, 2, 0, 2, 0xFC, 1, 0xFE, 2};
  ForEachThreadCount([&] {
    CPSDDocument document;
    ASSERT_TRUE(LoadChannel(channel, document)) << document.LoadError().ToString();
    EXPECT_EQ(DecodedChannel(*document.layers[0], 0), (std::vector<uint8_t>{1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(DecodedChannel(*document.layers[1], 1), std::vector<uint8_t>{0x42});
  });
}

TEST(ChannelDataTest, ZipPlaneOver4GiBFailsBeforeAnythingIsAllocated) {
  // The smallest file that passes the output-per-input bound with a plane of
  // 65536 x 65536 bytes: about 4 MB of ZIP data. Nothing may be allocated for
  // the plane before its size is refused.
  const uint64_t planeSize = uint64_t(65536) * 65536;
  ChannelSpec channel = Channel(2, {});
  // The encoded size is the plane size divided by the allowed ratio, plus 1 for the remainder the
  // integer division drops. The bytes are zeros, which are not valid deflate data, so the refusal
  // must come from the size check before any inflating.
  channel.encoded = std::vector<uint8_t>(size_t(planeSize / PsdLimits::kZlibOutputPerInputByte + 1), 0);
  DocumentSpec spec;
  LayerSpec layer;
  layer.name = "huge";
  layer.rect = {0, 0, 65536, 65536};
  layer.channels = {channel};
  spec.layers = {layer};
  CPSDDocument document;
  ASSERT_FALSE(LoadSpec(document, spec));
  EXPECT_NE(document.LoadError().message.find("ZIP plane larger than 4 GiB"), std::string::npos)
      << document.LoadError().ToString();
}

TEST(ChannelDataTest, RowReaderGivesTheDecodedRows) {
  // Every compression, and RLE rows that come out short (which shift the
  // rows after them), read row by row as the whole plane decodes.
  const std::vector<uint8_t> plane = {1, 1, 1, 2, 3, 4};
  ChannelSpec shortRows = Channel(1, {});
  // Row 0 {0xFF, 7} unpacks to only 2 bytes and row 1 {2, 1, 2, 3} to 3. The row reader must shift
  // the rows the same way the whole-plane decode does.
  shortRows.encoded = std::vector<uint8_t>{0, 2, 0, 4, 0xFF, 7, 2, 1, 2, 3};
  std::vector<ChannelSpec> channels = {Channel(0, plane), Channel(1, plane), Channel(2, plane), Channel(3, plane),
                                       shortRows};
  for (const ChannelSpec& channel : channels) {
    SCOPED_TRACE(channel.compression);
    CPSDDocument document;
    ASSERT_TRUE(LoadChannel(channel, document));
    const StoredPlane stored = document.layers[0]->ChannelPlane(0);
    std::vector<uint8_t> whole, rows;
    // The whole-plane decode is the reference that the row-by-row read is compared against.
    DecodeStoredPlane(stored, whole);
    CPlaneRowReader reader;
    ASSERT_TRUE(reader.Open(stored));
    while (const uint8_t* row = reader.NextRow()) rows.insert(rows.end(), row, row + 3);
    EXPECT_EQ(rows, whole);
    EXPECT_EQ(whole.size(), 6u);
  }
}

// Read row by row from a file whose plane checks are pending, a plane is
// noted sound exactly when a load that checks every plane accepts it, and
// its rows are those of the whole plane decoded after the check.
TEST(ChannelDataTest, RowReaderChecksAPendingPlaneAsItReadsIt) {
  const std::vector<uint8_t> plane = {1, 1, 1, 2, 3, 4};
  const std::vector<uint8_t> zip = fixtures::ZlibCompress(plane);
  auto encoded = [](uint16_t compression, std::vector<uint8_t> bytes) {
    ChannelSpec channel = Channel(compression, {});
    channel.encoded = std::move(bytes);
    return channel;
  };
  std::vector<uint8_t> badChecksum = zip, truncated = zip;
  // The last byte of a zlib stream belongs to its Adler-32 checksum, so flipping one bit there
  // leaves the deflate data intact but the check failing.
  badChecksum.back() ^= 0x01;
  truncated.resize(truncated.size() - 3);
  std::vector<uint8_t> longer = plane;
  longer.push_back(9);
  struct Case {
    const char* what;
    ChannelSpec channel;
  };
  const Case cases[] = {
      {"RLE", Channel(1, plane)},
      {"ZIP", Channel(2, plane)},
      {"ZIP with prediction", Channel(3, plane)},
      {"RLE rows that come out short", encoded(1, {0, 2, 0, 4, 0xFF, 7, 2, 1, 2, 3})},
      {"RLE row that runs past its data", encoded(1, {0, 2, 0, 2, 0xFF, 7, 0x05, 1})},
      {"ZIP with a wrong checksum", encoded(2, badChecksum)},
      {"ZIP cut short", encoded(2, truncated)},
      {"ZIP inflating past the plane", encoded(2, fixtures::ZlibCompress(longer))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPSDDocument checkedAtLoad;
    // A load that checks every plane decides which cases count as sound.
    const bool sound = LoadChannel(c.channel, checkedAtLoad);
    CPSDDocument document;
    // With checks left pending, even the bad cases must load; the fault may only surface later.
    document.LeavePlaneChecksPending(true);
    ASSERT_TRUE(LoadChannel(c.channel, document)) << document.LoadError().ToString();
    const StoredPlane stored = document.layers[0]->ChannelPlane(0);
    ASSERT_TRUE(document.PlaneCheckPending(stored));
    CPlaneRowReader reader;
    ASSERT_TRUE(reader.Open(stored, &document));
    std::vector<uint8_t> rows;
    while (const uint8_t* row = reader.NextRow()) rows.insert(rows.end(), row, row + stored.rowBytes);
    // Reading every row performs the check: it clears the pending mark for a sound plane and
    // leaves it set for a faulty one.
    EXPECT_EQ(document.PlaneCheckPending(stored), !sound);
    if (sound) {
      // Another reader, once the plane is known sound but before the
      // pending checks are finished, reads the same rows (short RLE rows
      // shift the rows after them).
      CPlaneRowReader again;
      std::vector<uint8_t> rowsAgain;
      ASSERT_TRUE(again.Open(stored, &document));
      while (const uint8_t* row = again.NextRow()) rowsAgain.insert(rowsAgain.end(), row, row + stored.rowBytes);
      EXPECT_EQ(rowsAgain, rows);
    }
    // FinishPendingChecks reports failure exactly for the faulty planes. Its error must match the
    // checked load's error word for word.
    EXPECT_EQ(document.FinishPendingChecks(), sound);
    if (!sound) {
      EXPECT_EQ(document.LoadError().ToString(), checkedAtLoad.LoadError().ToString());
      continue;
    }
    EXPECT_EQ(rows, DecodedChannel(*document.layers[0], 0));
    EXPECT_EQ(rows, DecodedChannel(*checkedAtLoad.layers[0], 0));
  }
}

// ZIP with prediction stores each row as differences between neighbouring
// samples (bytes at 8 bits, big-endian pairs at 16), written out by hand here.
TEST(ChannelDataTest, ZipPredictionIsUndoneRowByRow) {
  struct Case {
    const char* what;
    uint16_t depth;
    std::vector<uint8_t> differences, samples;
  };
  const std::vector<Case> cases = {
      {"8-bit", 8, {10, 2, 253, 5, 0, 1}, {10, 12, 9, 5, 5, 6}},
      {"16-bit", 16, {1, 0, 0, 2, 0xFF, 0xFD, 0, 7, 0, 0, 0xFF, 0xFF}, {1, 0, 1, 2, 0, 0xFF, 0, 7, 0, 7, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChannelSpec channel = Channel(3, {});
    channel.encoded = fixtures::ZlibCompress(c.differences);
    CPSDDocument document;
    ASSERT_TRUE(LoadChannel(channel, document, c.depth)) << document.LoadError().ToString();
    EXPECT_EQ(DecodedChannel(*document.layers[0], 0), c.samples);
    const StoredPlane stored = document.layers[0]->ChannelPlane(0);
    CPlaneRowReader reader;
    ASSERT_TRUE(reader.Open(stored));
    std::vector<uint8_t> rows;
    while (const uint8_t* row = reader.NextRow()) rows.insert(rows.end(), row, row + stored.rowBytes);
    EXPECT_EQ(rows, c.samples);
  }
}

TEST(ChannelDataTest, ShortRleRowsContinueWithTheNextRow) {
  // A row of 2 bytes, then one of 3 right after it; the last byte stays zero.
  ChannelSpec channel = Channel(1, {});
  // The counts say 2 and 4 bytes. {0xFF, 7} gives 7, 7 and {2, 1, 2, 3} gives 1, 2, 3, so only 5
  // of the 6 bytes are filled.
  channel.encoded = std::vector<uint8_t>{0, 2, 0, 4, 0xFF, 7, 2, 1, 2, 3};
  CPSDDocument document;
  ASSERT_TRUE(LoadChannel(channel, document)) << document.LoadError().ToString();
  EXPECT_EQ(DecodedChannel(*document.layers[0], 0), (std::vector<uint8_t>{7, 7, 1, 2, 3, 0}));
}

TEST(ChannelDataTest, DataPaddedToItsStoredLengthIsSkipped) {
  // Some writers store one more byte than the RLE rows use.
  ChannelSpec channel = Channel(1, {});
  channel.encoded = fixtures::EncodePlane({1, 2, 3, 4, 5, 6}, 1, 3, 2);
  // The extra byte lies inside the channel's stored length. The next layer still reading 0x42
  // shows that the reader moves by that length, not by the bytes the rows used.
  channel.encoded->push_back(0);
  CPSDDocument document;
  ASSERT_TRUE(LoadChannel(channel, document)) << document.LoadError().ToString();
  EXPECT_EQ(DecodedChannel(*document.layers[0], 0), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(DecodedChannel(*document.layers[1], 1), std::vector<uint8_t>{0x42});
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
  // ZIP with no compressed bytes for a 3 x 2 rectangle gives a channel without a plane, not an
  // error.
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
    // In every case the channel has no plane, and the next layer still reads correctly.
    EXPECT_TRUE(!document.layers[0]->channels[0].HasPlane());
    EXPECT_EQ(DecodedChannel(*document.layers[1], 1), std::vector<uint8_t>{0x42});
  }
}

TEST(ChannelDataTest, OneBitRowsStartOnByteBoundaries) {
  DocumentSpec spec;
  spec.depth = 1;
  spec.colorMode = 0;
  spec.channels = 1;
  LayerSpec layer;
  layer.rect = {0, 0, 3, 2};
  // Rows are padded to whole bytes, so 2 rows of 3 bits take 2 bytes rather than the 1 byte that 6
  // packed bits would need.
  layer.channels = {Channel(0, {0xA0, 0x40})};  // one byte per 3-pixel row
  spec.layers = {layer};
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  EXPECT_EQ(DecodedChannel(*document.layers[0], 0), (std::vector<uint8_t>{0xA0, 0x40}));
}

TEST(ChannelDataTest, MaskChannelFillsTheMaskOnlyAsTheLastChannel) {
  for (const bool maskLast : {true, false}) {
    SCOPED_TRACE(maskLast ? "mask last" : "mask first");
    LayerSpec layer = PlainLayer("L", {0, 0, 2, 2});
    // The mask rectangle is 1 wide and 2 tall, so the mask plane is the 2 bytes {7, 8}.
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
    // A mask channel that is not last leaves the layer mask empty.
    const std::vector<uint8_t> expected = maskLast ? std::vector<uint8_t>{7, 8} : std::vector<uint8_t>();
    EXPECT_EQ(DecodedMask(read), expected);
    // The channel with id -2 never keeps a plane of its own, even when its data fills the mask;
    // every other channel keeps its plane.
    for (const CPSDChannel& channel : read.channels) EXPECT_EQ(!channel.HasPlane(), channel.id == -2);
  }
}

}  // namespace
}  // namespace tandrel
