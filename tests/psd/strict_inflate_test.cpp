// The strict inflater against zlib: streams zlib writes, and streams written
// bit by bit that each break one rule zlib's inflate enforces.
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/byte_block.h"
#include "psd/adler32.h"
#include "psd/channel_decoders.h"
#include "psd/strict_inflate.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tandrel {
namespace {

// zlib's verdict as the reader asks for it: the stream ends, soundly, after
// exactly `size` bytes.
bool ZlibAcceptsPlane(const std::vector<uint8_t>& stream, uint64_t size, std::vector<uint8_t>& out) {
  out.assign(size, 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = uInt(stream.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  int result = Z_OK;
  while (result == Z_OK) result = inflate(&z, Z_NO_FLUSH);
  const bool sound = result == Z_STREAM_END && z.total_out == size;
  inflateEnd(&z);
  return sound;
}

std::vector<uint8_t> DeflateWith(const std::vector<uint8_t>& data, int level, int strategy) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 9, strategy), Z_OK);
  std::vector<uint8_t> packed(deflateBound(&z, uLong(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = packed.data();
  z.avail_out = uInt(packed.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return packed;
}

std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

// Writes DEFLATE data bit by bit: fields first bit first, Huffman codes
// first bit of the code first, as RFC 1951 packs them.
class DeflateBitWriter {
 public:
  DeflateBitWriter& Bits(uint32_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) Bit((value >> i) & 1);
    return *this;
  }
  DeflateBitWriter& Code(uint32_t code, unsigned length) {
    for (unsigned i = length; i-- > 0;) Bit((code >> i) & 1);
    return *this;
  }
  DeflateBitWriter& Byte(uint8_t value) {
    Align();
    bytes_.push_back(value);
    return *this;
  }
  void Align() { used_ = 0; }
  // The data wrapped as zlib wraps it, with the checksum of `output`.
  std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& output) const {
    std::vector<uint8_t> stream = {0x78, 0x01};
    stream.insert(stream.end(), bytes_.begin(), bytes_.end());
    const uint32_t check = uint32_t(adler32(1, output.data(), uInt(output.size())));
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(uint8_t(check >> shift));
    return stream;
  }

 private:
  void Bit(unsigned bit) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() |= uint8_t(bit << used_);
    used_ = (used_ + 1) & 7;
  }
  std::vector<uint8_t> bytes_;
  unsigned used_ = 0;
};

// Canonical Huffman codes for code lengths (RFC 1951, 3.2.2).
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  unsigned counts[16] = {}, next[16] = {};
  for (uint8_t length : lengths) ++counts[length];
  counts[0] = 0;
  for (unsigned bits = 1, code = 0; bits < 16; ++bits) next[bits] = code = (code + counts[bits - 1]) << 1;
  std::vector<uint32_t> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s] != 0) codes[s] = next[lengths[s]]++;
  return codes;
}

std::vector<uint8_t> Lengths(size_t count, std::initializer_list<std::pair<unsigned, uint8_t>> set) {
  std::vector<uint8_t> lengths(count, 0);
  for (const auto& [symbol, length] : set) lengths[symbol] = length;
  return lengths;
}

// A dynamic block: its code lengths, sent one code-length symbol each unless
// `codeLengthSymbols` (symbol, extra bits value) says otherwise, then the
// data symbols; a length symbol is followed by a distance symbol (neither
// with extra bits in these cases).
struct DynamicBlock {
  std::vector<uint8_t> literal, distance;
  // Complete by default: 13 codes of 4 bits, 6 of 5.
  std::vector<uint8_t> codeLength = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5};
  std::vector<std::pair<unsigned, unsigned>> codeLengthSymbols;
  std::vector<unsigned> literalSymbols, distanceSymbols;  // one distance per length symbol
  bool last = true;
};

void WriteDynamicBlock(DeflateBitWriter& w, const DynamicBlock& block) {
  static const unsigned kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  w.Bits(block.last, 1).Bits(2, 2);
  w.Bits(unsigned(block.literal.size()) - 257, 5).Bits(unsigned(block.distance.size()) - 1, 5).Bits(15, 4);
  for (unsigned symbol : kOrder) w.Bits(block.codeLength[symbol], 3);
  const std::vector<uint32_t> clCodes = CanonicalCodes(block.codeLength);
  std::vector<std::pair<unsigned, unsigned>> sequence = block.codeLengthSymbols;
  if (sequence.empty()) {
    for (uint8_t length : block.literal) sequence.push_back({length, 0});
    for (uint8_t length : block.distance) sequence.push_back({length, 0});
  }
  static const unsigned kRepeatBits[3] = {2, 3, 7};
  for (const auto& [symbol, extra] : sequence) {
    w.Code(clCodes[symbol], block.codeLength[symbol]);
    if (symbol >= 16) w.Bits(extra, kRepeatBits[symbol - 16]);
  }
  const std::vector<uint32_t> litCodes = CanonicalCodes(block.literal), distCodes = CanonicalCodes(block.distance);
  size_t nextDistance = 0;
  for (unsigned symbol : block.literalSymbols) {
    w.Code(litCodes[symbol], block.literal[symbol]);
    // Without a distance symbol left, the caller writes the distance.
    if (symbol > 256 && nextDistance < block.distanceSymbols.size()) {
      const unsigned d = block.distanceSymbols[nextDistance++];
      w.Code(distCodes[d], block.distance[d]);
    }
  }
}

std::vector<uint8_t> DynamicStream(const DynamicBlock& block, const std::vector<uint8_t>& output) {
  DeflateBitWriter w;
  WriteDynamicBlock(w, block);
  return w.ZlibStream(output);
}

// Literal 'A' (1 bit), end of block and length 3 (2 bits each); distances 1
// and 2 (1 bit each). Literal, then length 3 at distance 1, then the end:
// "AAAA".
DynamicBlock SmallDynamicBlock() {
  DynamicBlock block;
  block.literal = Lengths(258, {{'A', 1}, {256, 2}, {257, 2}});
  block.distance = Lengths(2, {{0, 1}, {1, 1}});
  block.literalSymbols = {'A', 257, 256};
  block.distanceSymbols = {0};
  return block;
}

template <typename Change>
std::vector<uint8_t> SmallDynamicStreamWith(Change change) {
  DynamicBlock block = SmallDynamicBlock();
  change(block);
  return DynamicStream(block, {'A', 'A', 'A', 'A'});
}

// Fixed code (RFC 1951, 3.2.6): literal 'A', then length 3 (symbol 257), then
// the 5-bit distance code given, then the end of the block.
std::vector<uint8_t> FixedStreamWithDistanceCode(unsigned distanceCode) {
  DeflateBitWriter w;
  w.Bits(1, 1).Bits(1, 2).Code(0x30 + 'A', 8).Code(1, 7).Code(distanceCode, 5).Code(0, 7);
  return w.ZlibStream({'A', 'A', 'A', 'A'});
}

std::vector<uint8_t> FixedStreamWithLiteralCode(unsigned symbol) {
  DeflateBitWriter w;
  w.Bits(1, 1).Bits(1, 2).Code(0x30 + 'A', 8).Code(0xC0 + (symbol - 280), 8).Code(0, 7);
  return w.ZlibStream({'A'});
}

std::vector<uint8_t> WithTrailing(std::vector<uint8_t> stream, std::vector<uint8_t> more) {
  stream.insert(stream.end(), more.begin(), more.end());
  return stream;
}

std::vector<uint8_t> WithHeader(std::vector<uint8_t> stream, uint8_t cmf, uint8_t flg) {
  stream[0] = cmf;
  stream[1] = flg;
  return stream;
}

TEST(StrictInflateTest, AcceptsExactlyWhatZlibAccepts) {
  const std::vector<uint8_t> text = [] {
    std::string s;
    for (int i = 0; i < 400; ++i) s += "row " + std::to_string(i * 37 % 101) + " of pixels, ";
    return std::vector<uint8_t>(s.begin(), s.end());
  }();
  // A match 30000 bytes back: random bytes, then their first 2000 again.
  std::vector<uint8_t> far = RandomBytes(30000, 7);
  far.insert(far.end(), far.begin(), far.begin() + 2000);
  const std::vector<uint8_t> run(5000, 0x5A);  // distance 1, length 258
  const std::vector<uint8_t> aaaa = {'A', 'A', 'A', 'A'};
  const std::vector<uint8_t> dynamic = DeflateWith(text, 9, Z_DEFAULT_STRATEGY);

  DeflateBitWriter stored, badStored, blockType3;
  stored.Bits(1, 1).Bits(0, 2).Byte(2).Byte(0).Byte(0xFD).Byte(0xFF).Byte('h').Byte('i');
  badStored.Bits(1, 1).Bits(0, 2).Byte(2).Byte(0).Byte(0xFD).Byte(0xFE).Byte('h').Byte('i');
  blockType3.Bits(1, 1).Bits(3, 2).Bits(0, 16);

  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    uint64_t size;
    bool sound;
  };
  const std::vector<Case> cases = {
      {"stored, by zlib", DeflateWith(text, 0, Z_DEFAULT_STRATEGY), text.size(), true},
      {"stored, by hand", stored.ZlibStream({'h', 'i'}), 2, true},
      {"fixed code", DeflateWith(text, 6, Z_FIXED), text.size(), true},
      {"dynamic codes", dynamic, text.size(), true},
      {"a match 30000 bytes back", DeflateWith(far, 9, Z_DEFAULT_STRATEGY), far.size(), true},
      {"distance 1, length 258", DeflateWith(run, 9, Z_DEFAULT_STRATEGY), run.size(), true},
      {"Huffman only", DeflateWith(text, 6, Z_HUFFMAN_ONLY), text.size(), true},
      {"bytes after the trailer", WithTrailing(dynamic, {1, 2, 3, 4, 5, 6, 7, 8, 9}), text.size(), true},
      {"ends short of the size", dynamic, text.size() + 1, false},
      {"runs past the size", dynamic, text.size() - 1, false},
      {"cut inside the trailer", std::vector<uint8_t>(dynamic.begin(), dynamic.end() - 1), text.size(), false},
      {"incorrect data check", WithTrailing(std::vector<uint8_t>(dynamic.begin(), dynamic.end() - 1),
                                            {uint8_t(dynamic.back() ^ 1)}),
       text.size(), false},
      {"incorrect header check", WithHeader(dynamic, 0x78, 0x02), text.size(), false},
      {"method other than 8", WithHeader(dynamic, 0x77, 0x09), text.size(), false},
      {"window over 32 KiB", WithHeader(dynamic, 0x88, 0x1C), text.size(), false},
      {"preset dictionary", WithHeader(dynamic, 0x78, 0x20), text.size(), false},
      {"block type 3", blockType3.ZlibStream({}), 0, false},
      {"stored length and complement disagree", badStored.ZlibStream({'h', 'i'}), 2, false},
      {"fixed code, by hand", FixedStreamWithDistanceCode(0), 4, true},
      {"fixed literal/length symbol 286", FixedStreamWithLiteralCode(286), 1, false},
      {"fixed literal/length symbol 287", FixedStreamWithLiteralCode(287), 1, false},
      {"fixed distance symbol 30", FixedStreamWithDistanceCode(30), 4, false},
      {"fixed distance symbol 31", FixedStreamWithDistanceCode(31), 4, false},
      {"dynamic, by hand", SmallDynamicStreamWith([](DynamicBlock&) {}), 4, true},
      {"more than 286 literal/length symbols",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.literal.resize(287); }), 4, false},
      {"more than 30 distance symbols", SmallDynamicStreamWith([](DynamicBlock& b) { b.distance.resize(31); }), 4,
       false},
      {"code-length code over-subscribed",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.codeLength[0] = 3; }), 4, false},
      {"code-length code incomplete", SmallDynamicStreamWith([](DynamicBlock& b) { b.codeLength[18] = 0; }), 4,
       false},
      {"repeat of the previous length first",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.codeLengthSymbols = {{16, 0}}; }), 4, false},
      {"repeat past the last length", SmallDynamicStreamWith([](DynamicBlock& b) {
         // 'A' and 256, 257 and two distances would be 260 lengths: zeros for 258 run past them.
         b.codeLengthSymbols = {{18, 127}, {18, 127}, {1, 0}, {2, 0}, {2, 0}, {1, 0}, {1, 0}};
       }),
       4, false},
      {"no end-of-block code",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.literal = Lengths(258, {{'A', 1}, {257, 1}}); }), 4, false},
      {"literal/length code over-subscribed",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.literal = Lengths(258, {{'A', 1}, {256, 1}, {257, 1}}); }), 4,
       false},
      {"literal/length code incomplete",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.literal = Lengths(258, {{'A', 2}, {256, 2}, {257, 2}}); }), 4,
       false},
      {"distance code over-subscribed",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.distance = Lengths(3, {{0, 1}, {1, 1}, {2, 1}}); }), 4, false},
      {"distance code incomplete",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.distance = Lengths(2, {{0, 2}, {1, 2}}); }), 4, false},
      {"a single distance code of one bit",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.distance = Lengths(1, {{0, 1}}); }), 4, true},
      {"a single distance code, the pattern it leaves unused", [] {
         DynamicBlock b = SmallDynamicBlock();
         b.distance = Lengths(1, {{0, 1}});
         b.literalSymbols = {'A', 257};
         b.distanceSymbols = {};
         DeflateBitWriter w;
         WriteDynamicBlock(w, b);
         w.Bits(1, 1).Code(2, 2);  // distance pattern 1, then the end of the block
         return w.ZlibStream({'A', 'A', 'A', 'A'});
       }(),
       4, false},
      {"no distance codes, no matches", [&] {
         DynamicBlock b = SmallDynamicBlock();
         b.distance = Lengths(1, {});
         b.literal = Lengths(257, {{'A', 1}, {256, 1}});
         b.literalSymbols = {'A', 'A', 256};
         return DynamicStream(b, {'A', 'A'});
       }(),
       2, true},
      {"no distance codes, a match", SmallDynamicStreamWith([](DynamicBlock& b) { b.distance = Lengths(1, {}); }),
       4, false},
      {"distance before the start of the output",
       SmallDynamicStreamWith([](DynamicBlock& b) { b.distanceSymbols = {1}; }), 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> byZlib;
    EXPECT_EQ(ZlibAcceptsPlane(c.stream, c.size, byZlib), c.sound);
    std::vector<uint8_t> strict(c.size);
    EXPECT_EQ(InflateWholeStrict(c.stream.data(), c.stream.size(), strict.data(), c.size), c.sound);
    if (c.sound) {
      EXPECT_EQ(strict, byZlib);
    }
    // The reader's check of such a plane: the same verdict, reason and place
    // with a buffer to inflate it whole as through zlib's small window.
    StoredPlane plane;
    plane.compression = kCompressionZip;
    plane.bytes = c.stream.data();
    plane.size = c.stream.size();
    plane.rowBytes = c.size;
    plane.rows = 1;
    StoredPlane again = plane;
    std::string windowed, whole;
    uint64_t windowedAt = 0, wholeAt = 0;
    CByteBlock scratch;
    EXPECT_EQ(CheckStoredPlane(plane, windowed, windowedAt), c.sound);
    EXPECT_EQ(CheckStoredPlane(again, whole, wholeAt, &scratch), c.sound);
    EXPECT_EQ(whole, windowed);
    EXPECT_EQ(wholeAt, windowedAt);
  }
}

// A single literal/length code of one bit (end of block alone) is allowed;
// the other one-bit pattern stands for nothing.
TEST(StrictInflateTest, SingleEndOfBlockCode) {
  for (unsigned pattern : {0u, 1u}) {
    SCOPED_TRACE(pattern);
    DeflateBitWriter w;
    w.Bits(0, 1).Bits(0, 2).Byte(1).Byte(0).Byte(0xFE).Byte(0xFF).Byte('z');  // stored "z" first
    DynamicBlock block;
    block.literal = Lengths(257, {{256, 1}});
    block.distance = Lengths(1, {{0, 1}});
    WriteDynamicBlock(w, block);
    w.Bits(pattern, 1);
    const std::vector<uint8_t> stream = w.ZlibStream({'z'});
    std::vector<uint8_t> byZlib, strict(1);
    const bool sound = ZlibAcceptsPlane(stream, 1, byZlib);
    EXPECT_EQ(sound, pattern == 0);
    EXPECT_EQ(InflateWholeStrict(stream.data(), stream.size(), strict.data(), 1), sound);
    if (sound) {
      EXPECT_EQ(strict, byZlib);
    }
  }
}

// Large planes cross every boundary of the fast loop and of the bit buffer:
// many blocks, long codes with subtables, matches of every distance.
TEST(StrictInflateTest, LargeStreamsGiveZlibsBytes) {
  std::vector<uint8_t> plane(1 << 20);
  std::mt19937 random(3);
  for (size_t i = 0; i < plane.size(); ++i) {
    const unsigned r = random();
    // Mostly smooth values with noise, runs and copies from far back.
    if (r % 97 == 0 && i > 40000)
      for (size_t k = 0; k < 300 && i < plane.size(); ++k, ++i) plane[i] = plane[i - 1 - r % 32768];
    else if (i < plane.size())
      plane[i] = uint8_t(i / 3000 + (r % 7 == 0 ? r >> 24 : 0));
  }
  for (int level : {1, 6, 9}) {
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE}) {
      SCOPED_TRACE(std::to_string(level) + " " + std::to_string(strategy));
      const std::vector<uint8_t> stream = DeflateWith(plane, level, strategy);
      std::vector<uint8_t> strict(plane.size());
      ASSERT_TRUE(InflateWholeStrict(stream.data(), stream.size(), strict.data(), plane.size()));
      EXPECT_EQ(strict, plane);
    }
  }
}

// Sizes around the 16-byte steps and the blocks taken modulo, and bytes of
// 255, which make the sums largest.
TEST(StrictInflateTest, Adler32IsZlibs) {
  const std::vector<uint8_t> random = RandomBytes(100000, 11), full(100000, 255);
  for (const std::vector<uint8_t>* bytes : {&random, &full}) {
    for (size_t size : {0, 1, 15, 16, 17, 4095, 4096, 4097, 5553, 99999, 100000}) {
      SCOPED_TRACE(size);
      EXPECT_EQ(Adler32(bytes->data(), size), uint32_t(adler32(1, bytes->data(), uInt(size))));
      EXPECT_EQ(Adler32(bytes->data() + 1, size - (size > 0)),
                uint32_t(adler32(1, bytes->data() + 1, uInt(size - (size > 0)))));
    }
  }
}

}  // namespace
}  // namespace tandrel
