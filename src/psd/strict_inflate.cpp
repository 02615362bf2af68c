// DEFLATE (RFC 1951) inside a zlib wrapper (RFC 1950), decoded in one call
// into a buffer of the known size. Every rule zlib's inflate enforces is
// enforced here too, and where in doubt the stream is refused: a refusal
// only sends the caller to zlib, an acceptance replaces zlib's verdict.
#include "psd/strict_inflate.h"

#include "psd/adler32.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>

namespace tandrel {

namespace {

// A decoding table entry: value << 16 | flags | bits the entry consumes.
// Value: the literal byte, the base of a length or distance, the symbol of a
// code-length code, or where a subtable starts. The low flag nibble holds the
// extra bits that follow a length or distance code, or a subtable's index
// bits.
constexpr unsigned kFlagShift = 8;
constexpr uint32_t kLiteral = 0x1000;
constexpr uint32_t kEndOfBlock = 0x2000;
constexpr uint32_t kSubtable = 0x4000;
constexpr uint32_t kInvalid = 0x8000;  // a bit pattern no symbol has

constexpr uint32_t MakeEntry(uint32_t value, uint32_t flags, uint32_t extra) {
  return value << 16 | flags | extra << kFlagShift;
}
// Code lengths are below 64, so a shift by the whole entry's low bits needs no masking.
inline unsigned EntryBits(uint32_t e) { return e & 63; }
inline unsigned EntryExtra(uint32_t e) { return (e >> kFlagShift) & 15; }
inline unsigned EntryValue(uint32_t e) { return e >> 16; }

constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kLitRootBits = 11, kDistRootBits = 8, kCodeLengthRootBits = 7;
constexpr unsigned kLitSymbols = 288, kDistSymbols = 32, kCodeLengthSymbols = 19;
// Every code longer than the root has a subtable of at most 2^(15 - root)
// entries to itself at worst.
constexpr unsigned kLitTableSize = (1u << kLitRootBits) + kLitSymbols * (1u << (kMaxCodeBits - kLitRootBits));
constexpr unsigned kDistTableSize = (1u << kDistRootBits) + kDistSymbols * (1u << (kMaxCodeBits - kDistRootBits));

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// What each symbol decodes to, without its code length. The fixed code gives
// literal/length symbols 286 and 287 and distance symbols 30 and 31 codes
// that stand for nothing: zlib refuses them when they are met.
struct SymbolEntries {
  uint32_t literal[kLitSymbols];
  uint32_t distance[kDistSymbols];
  uint32_t codeLength[kCodeLengthSymbols];
  SymbolEntries() {
    for (unsigned s = 0; s < kLitSymbols; ++s) {
      if (s < 256)
        literal[s] = MakeEntry(s, kLiteral, 0);
      else if (s == 256)
        literal[s] = MakeEntry(0, kEndOfBlock, 0);
      else if (s < 286)
        literal[s] = MakeEntry(kLengthBase[s - 257], 0, kLengthExtra[s - 257]);
      else
        literal[s] = kInvalid;
    }
    for (unsigned s = 0; s < kDistSymbols; ++s)
      distance[s] = s < 30 ? MakeEntry(kDistBase[s], 0, kDistExtra[s]) : kInvalid;
    for (unsigned s = 0; s < kCodeLengthSymbols; ++s) codeLength[s] = MakeEntry(s, 0, 0);
  }
};

const SymbolEntries& Symbols() {
  static const SymbolEntries symbols;
  return symbols;
}

struct ByteReversals {
  uint8_t of[256];
  constexpr ByteReversals() : of() {
    for (unsigned b = 0; b < 256; ++b)
      for (unsigned i = 0; i < 8; ++i)
        if (b & (1u << i)) of[b] |= uint8_t(0x80u >> i);
  }
};
constexpr ByteReversals kByteReversals;

// The low `bits` bits of `code` (at most 16) in the opposite order.
unsigned Reverse(unsigned code, unsigned bits) {
  const unsigned reversed16 = unsigned(kByteReversals.of[code & 0xff]) << 8 | kByteReversals.of[(code >> 8) & 0xff];
  return reversed16 >> (16 - bits);
}

// Fills `table` (root entries, then subtables) for the canonical code with
// these code lengths. False where zlib refuses the lengths: an
// over-subscribed code, or an incomplete one, except (`sparse`) a code
// without symbols or with a single code of one bit, whose unused patterns
// are refused only when met. Also false, for safety, when the subtables do
// not fit, which a code that is not over-subscribed never makes happen.
bool BuildTable(const uint8_t* lengths, unsigned count, const uint32_t* symbols, unsigned rootBits, uint32_t* table,
                unsigned capacity, bool sparse) {
  unsigned counts[kMaxCodeBits + 1] = {};
  for (unsigned s = 0; s < count; ++s) ++counts[lengths[s]];
  counts[0] = 0;
  int left = 1;  // unused code space, in units of the current length
  unsigned maxBits = 0;
  for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
    left = left * 2 - int(counts[bits]);
    if (left < 0) return false;
    if (counts[bits] != 0) maxBits = bits;
  }
  const unsigned rootSize = 1u << rootBits;
  if (maxBits == 0 || left > 0) {
    // Incomplete: the patterns no code reaches stay invalid. A complete code
    // fills every entry itself.
    if (maxBits != 0 && !(sparse && maxBits == 1)) return false;
    std::fill(table, table + rootSize, kInvalid);
    if (maxBits == 0) return sparse;
  }

  // Symbols in canonical order (by code length, then by symbol), each with
  // its code bit-reversed: codes arrive first bit first, the bit buffer is
  // read from its low end.
  unsigned start[kMaxCodeBits + 2] = {};
  for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) start[bits + 1] = start[bits] + counts[bits];
  uint16_t sorted[kLitSymbols];
  for (unsigned s = 0; s < count; ++s)
    if (lengths[s] != 0) sorted[start[lengths[s]]++] = uint16_t(s);
  const unsigned used = start[kMaxCodeBits];  // start[] now holds each length's end
  unsigned next[kMaxCodeBits + 1];
  unsigned code = 0;
  for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
    code = (code + counts[bits - 1]) << 1;
    next[bits] = code;
  }
  uint16_t reversed[kLitSymbols];
  for (unsigned k = 0; k < used; ++k) {
    const unsigned bits = lengths[sorted[k]];
    reversed[k] = uint16_t(Reverse(next[bits]++, bits));
  }

  unsigned k = 0;
  for (; k < used && lengths[sorted[k]] <= rootBits; ++k) {
    const unsigned bits = lengths[sorted[k]];
    const uint32_t entry = symbols[sorted[k]] | bits;
    for (unsigned i = reversed[k]; i < rootSize; i += 1u << bits) table[i] = entry;
  }
  // Longer codes sharing their first rootBits bits are neighbours in
  // canonical order and share a subtable sized for the longest, the last.
  unsigned filled = rootSize;
  while (k < used) {
    const unsigned prefix = reversed[k] & (rootSize - 1);
    unsigned end = k + 1;
    while (end < used && (reversed[end] & (rootSize - 1)) == prefix) ++end;
    const unsigned subBits = lengths[sorted[end - 1]] - rootBits;
    const unsigned subSize = 1u << subBits;
    if (filled + subSize > capacity) return false;
    table[prefix] = MakeEntry(filled, kSubtable, subBits) | rootBits;
    for (; k < end; ++k) {
      const unsigned bits = lengths[sorted[k]] - rootBits;
      const uint32_t entry = symbols[sorted[k]] | bits;
      for (unsigned i = reversed[k] >> rootBits; i < subSize; i += 1u << bits) table[filled + i] = entry;
    }
    filled += subSize;
  }
  return true;
}

struct FixedTables {
  uint32_t literal[1u << kLitRootBits];
  uint32_t distance[1u << kDistRootBits];
  bool built = false;
  FixedTables() {
    uint8_t lengths[kLitSymbols];
    std::fill(lengths, lengths + 144, 8);
    std::fill(lengths + 144, lengths + 256, 9);
    std::fill(lengths + 256, lengths + 280, 7);
    std::fill(lengths + 280, lengths + 288, 8);
    uint8_t distLengths[kDistSymbols];
    std::fill(distLengths, distLengths + kDistSymbols, 5);
    built = BuildTable(lengths, kLitSymbols, Symbols().literal, kLitRootBits, literal, 1u << kLitRootBits, false) &&
            BuildTable(distLengths, kDistSymbols, Symbols().distance, kDistRootBits, distance, 1u << kDistRootBits,
                       false);
  }
};

const FixedTables& Fixed() {
  static const FixedTables fixed;
  return fixed;
}

struct DynamicTables {
  uint32_t literal[kLitTableSize];
  uint32_t distance[kDistTableSize];
};

// Kept per thread: the tables are too large for every call to set up afresh.
DynamicTables& ThreadTables() {
  thread_local std::unique_ptr<DynamicTables> tables(new DynamicTables);
  return *tables;
}

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The fast loop decodes while a symbol with its match (at most 48 bits) can
// be read with one 8-byte load and a match can be copied in 8-byte steps.
constexpr ptrdiff_t kFastInputRoom = 16;
// After a refill: three root-table literals and the next lookup, or a length
// with its extra bits and a distance with its extra bits (15 + 5 + 15 + 13).
static_assert(4 * kLitRootBits <= 56 && 48 <= 56);
constexpr ptrdiff_t kFastOutputRoom = 258 + 16;

class StrictInflater {
 public:
  StrictInflater(const uint8_t* in, uint64_t inSize, uint8_t* out, uint64_t size)
      : in_(in), end_(in + inSize), outStart_(out), out_(out), outEnd_(out + size) {}

  bool Run(bool zlibWrapper);

 private:
  // Bits the stream has past its end read as zero; reading them at all is
  // a refusal, found where a position is taken (Position) and bounded here.
  bool EnsureBits(unsigned need) {
    while (count_ < need) {
      if (in_ < end_) {
        bits_ = (bits_ & ((uint64_t(1) << count_) - 1)) | uint64_t(*in_++) << count_;
      } else {
        if (++padded_ > 8) return false;
        bits_ &= (uint64_t(1) << count_) - 1;
      }
      count_ += 8;
    }
    return true;
  }
  void Drop(unsigned n) {
    bits_ >>= n;
    count_ -= n;
  }
  // Goes to the next byte boundary and hands the bytes still in the bit
  // buffer back to the input. False when the stream has already been read
  // past its end.
  bool AlignToByte() {
    Drop(count_ & 7);
    const uint64_t buffered = count_ / 8;
    if (buffered < padded_) return false;
    in_ -= buffered - padded_;
    bits_ = 0;
    count_ = 0;
    padded_ = 0;
    return true;
  }
  bool StoredBlock();
  bool DynamicTablesFromStream(DynamicTables& tables);
  bool HuffmanBlock(const uint32_t* literal, const uint32_t* distance);

  const uint8_t* in_;
  const uint8_t* const end_;
  uint8_t* const outStart_;
  uint8_t* out_;
  uint8_t* const outEnd_;
  uint64_t bits_ = 0;
  unsigned count_ = 0;   // valid bits in bits_
  unsigned padded_ = 0;  // zero bytes counted past the end of the input
};

bool StrictInflater::Run(bool zlibWrapper) {
  if (zlibWrapper) {
    if (end_ - in_ < 2) return false;
    const unsigned cmf = in_[0], flg = in_[1];
    // Header check, method 8, a window of at most 32 KiB, no preset dictionary.
    if ((cmf * 256 + flg) % 31 != 0 || (cmf & 15) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0) return false;
    in_ += 2;
  }
  DynamicTables* tables = nullptr;
  bool last = false;
  do {
    if (!EnsureBits(3)) return false;
    last = bits_ & 1;
    const unsigned type = (bits_ >> 1) & 3;
    Drop(3);
    bool sound = false;
    if (type == 0) {
      sound = StoredBlock();
    } else if (type == 1) {
      const FixedTables& fixed = Fixed();
      sound = fixed.built && HuffmanBlock(fixed.literal, fixed.distance);
    } else if (type == 2) {
      if (!tables) tables = &ThreadTables();
      sound = DynamicTablesFromStream(*tables) && HuffmanBlock(tables->literal, tables->distance);
    }
    if (!sound) return false;
  } while (!last);
  if (out_ != outEnd_ || !AlignToByte()) return false;
  if (!zlibWrapper) return true;
  if (end_ - in_ < 4) return false;
  const uint32_t check = uint32_t(in_[0]) << 24 | uint32_t(in_[1]) << 16 | uint32_t(in_[2]) << 8 | in_[3];
  return Adler32(outStart_, size_t(outEnd_ - outStart_)) == check;
}

bool StrictInflater::StoredBlock() {
  if (!AlignToByte() || end_ - in_ < 4) return false;
  const unsigned length = in_[0] | in_[1] << 8, complement = in_[2] | in_[3] << 8;
  if (length != (~complement & 0xffff)) return false;
  in_ += 4;
  if (uint64_t(end_ - in_) < length || uint64_t(outEnd_ - out_) < length) return false;
  std::memcpy(out_, in_, length);
  in_ += length;
  out_ += length;
  return true;
}

bool StrictInflater::DynamicTablesFromStream(DynamicTables& tables) {
  if (!EnsureBits(14)) return false;
  const unsigned literals = 257 + (bits_ & 31), distances = 1 + ((bits_ >> 5) & 31),
                 codeLengthCodes = 4 + ((bits_ >> 10) & 15);
  Drop(14);
  if (literals > 286 || distances > 30) return false;
  uint8_t codeLengthLengths[kCodeLengthSymbols] = {};
  for (unsigned i = 0; i < codeLengthCodes; ++i) {
    if (!EnsureBits(3)) return false;
    codeLengthLengths[kCodeLengthOrder[i]] = bits_ & 7;
    Drop(3);
  }
  uint32_t codeLengthTable[1u << kCodeLengthRootBits];
  if (!BuildTable(codeLengthLengths, kCodeLengthSymbols, Symbols().codeLength, kCodeLengthRootBits, codeLengthTable,
                  1u << kCodeLengthRootBits, false))
    return false;

  // Literal/length and distance code lengths run on as one sequence: a
  // repeat may cross from one into the other.
  uint8_t lengths[286 + 30];
  const unsigned total = literals + distances;
  unsigned have = 0;
  while (have < total) {
    if (!EnsureBits(kCodeLengthRootBits + 7)) return false;
    const uint32_t e = codeLengthTable[bits_ & ((1u << kCodeLengthRootBits) - 1)];
    Drop(EntryBits(e));
    const unsigned symbol = EntryValue(e);
    if (symbol < 16) {
      lengths[have++] = uint8_t(symbol);
      continue;
    }
    unsigned repeat = 0;
    uint8_t value = 0;
    if (symbol == 16) {
      if (have == 0) return false;
      value = lengths[have - 1];
      repeat = 3 + (bits_ & 3);
      Drop(2);
    } else if (symbol == 17) {
      repeat = 3 + (bits_ & 7);
      Drop(3);
    } else {
      repeat = 11 + (bits_ & 127);
      Drop(7);
    }
    if (repeat > total - have) return false;
    std::memset(lengths + have, value, repeat);
    have += repeat;
  }
  if (lengths[256] == 0) return false;  // no end-of-block code
  return BuildTable(lengths, literals, Symbols().literal, kLitRootBits, tables.literal, kLitTableSize, true) &&
         BuildTable(lengths + literals, distances, Symbols().distance, kDistRootBits, tables.distance, kDistTableSize,
                    true);
}

// The fast loop's copy of a match: 8 bytes at a time, writing up to 7 bytes
// past its end, which the room the fast loop keeps allows and later output
// overwrites.
inline void CopyMatchFast(uint8_t* out, unsigned distance, unsigned length) {
  const uint8_t* src = out - distance;
  uint8_t* const stop = out + length;
  if (distance >= 8) {
    do {
      std::memcpy(out, src, 8);
      out += 8;
      src += 8;
    } while (out < stop);
  } else if (distance == 1) {
    const uint64_t run = src[0] * 0x0101010101010101ull;
    do {
      std::memcpy(out, &run, 8);
      out += 8;
    } while (out < stop);
  } else {
    // A period of 2 to 7 bytes: one stride (the period repeated to at least
    // 8 bytes) a byte at a time, then 8 bytes at a time from a stride back.
    static constexpr unsigned kStride[8] = {0, 0, 8, 9, 8, 10, 12, 14};
    const unsigned stride = kStride[distance];
    uint8_t* const bytewiseEnd = out + std::min(stride, length);
    while (out < bytewiseEnd) *out++ = *src++;
    for (; out < stop; out += 8) std::memcpy(out, out - stride, 8);
  }
}

bool StrictInflater::HuffmanBlock(const uint32_t* literal, const uint32_t* distance) {
  constexpr uint64_t kLitMask = (1u << kLitRootBits) - 1, kDistMask = (1u << kDistRootBits) - 1;
  // The hot state in locals, so that it stays in registers.
  const uint8_t* in = in_;
  uint8_t* out = out_;
  uint64_t bits = bits_;
  unsigned count = count_;
  const uint8_t* const fastInputEnd = end_ - std::min<ptrdiff_t>(end_ - in_, kFastInputRoom);
  uint8_t* const fastOutputEnd = outEnd_ - std::min<ptrdiff_t>(outEnd_ - out_, kFastOutputRoom);
  // Refills to at least 56 bits, taking whole bytes: the bits loaded past
  // them are the next bytes' and come again the same with the next load, so
  // the low bits stay valid across a refill.
  auto refill = [&] {
    bits |= Load64(in) << count;
    in += (63 - count) >> 3;
    count |= 56;
  };
  if (in < fastInputEnd && out < fastOutputEnd) {
    // At the top of the loop: at least 56 bits, and `e` their first entry.
    refill();
    uint32_t e = literal[bits & kLitMask];
    do {
      if (e & kLiteral) {
        // Literals found in the root table take at most kLitRootBits (11) bits: three, and
        // the entry after them, fit in what a refill leaves.
        bits >>= EntryBits(e);
        count -= EntryBits(e);
        *out++ = uint8_t(EntryValue(e));
        e = literal[bits & kLitMask];
        if (e & kLiteral) {
          bits >>= EntryBits(e);
          count -= EntryBits(e);
          *out++ = uint8_t(EntryValue(e));
          e = literal[bits & kLitMask];
          if (e & kLiteral) {
            bits >>= EntryBits(e);
            count -= EntryBits(e);
            *out++ = uint8_t(EntryValue(e));
            e = literal[bits & kLitMask];
          }
        }
        refill();
        continue;
      }
      if (e & kSubtable) {
        bits >>= kLitRootBits;
        count -= kLitRootBits;
        e = literal[EntryValue(e) + (bits & ((1u << EntryExtra(e)) - 1))];
      }
      bits >>= EntryBits(e);
      count -= EntryBits(e);
      if (e & kLiteral) {
        *out++ = uint8_t(EntryValue(e));
        refill();
        e = literal[bits & kLitMask];
        continue;
      }
      if (e & (kEndOfBlock | kInvalid)) {
        if (e & kInvalid) return false;
        in_ = in;
        out_ = out;
        bits_ = bits;
        count_ = count;
        return true;
      }
      const unsigned length = EntryValue(e) + unsigned(bits & ((1u << EntryExtra(e)) - 1));
      bits >>= EntryExtra(e);
      count -= EntryExtra(e);
      uint32_t d = distance[bits & kDistMask];
      if (d & kSubtable) {
        bits >>= kDistRootBits;
        count -= kDistRootBits;
        d = distance[EntryValue(d) + (bits & ((1u << EntryExtra(d)) - 1))];
      }
      if (d & kInvalid) return false;
      bits >>= EntryBits(d);
      count -= EntryBits(d);
      const unsigned dist = EntryValue(d) + unsigned(bits & ((1u << EntryExtra(d)) - 1));
      bits >>= EntryExtra(d);
      count -= EntryExtra(d);
      if (dist > uint64_t(out - outStart_)) return false;  // before the start of the output
      refill();
      e = literal[bits & kLitMask];
      CopyMatchFast(out, dist, length);
      out += length;
    } while (in < fastInputEnd && out < fastOutputEnd);
  }
  in_ = in;
  out_ = out;
  bits_ = bits;
  count_ = count;

  // Near either end: bit by bit and byte by byte, every bound checked.
  for (;;) {
    if (!EnsureBits(48)) return false;
    uint32_t e = literal[bits_ & kLitMask];
    if (e & kSubtable) {
      Drop(kLitRootBits);
      e = literal[EntryValue(e) + (bits_ & ((1u << EntryExtra(e)) - 1))];
    }
    if (e & kInvalid) return false;
    Drop(EntryBits(e));
    if (e & kLiteral) {
      if (out_ == outEnd_) return false;
      *out_++ = uint8_t(EntryValue(e));
      continue;
    }
    if (e & kEndOfBlock) return true;
    const unsigned length = EntryValue(e) + unsigned(bits_ & ((1u << EntryExtra(e)) - 1));
    Drop(EntryExtra(e));
    uint32_t d = distance[bits_ & kDistMask];
    if (d & kSubtable) {
      Drop(kDistRootBits);
      d = distance[EntryValue(d) + (bits_ & ((1u << EntryExtra(d)) - 1))];
    }
    if (d & kInvalid) return false;
    Drop(EntryBits(d));
    const unsigned dist = EntryValue(d) + unsigned(bits_ & ((1u << EntryExtra(d)) - 1));
    Drop(EntryExtra(d));
    if (dist > uint64_t(out_ - outStart_) || length > uint64_t(outEnd_ - out_)) return false;
    const uint8_t* src = out_ - dist;
    for (unsigned i = 0; i < length; ++i) out_[i] = src[i];
    out_ += length;
  }
}

}  // namespace

bool InflateWholeStrict(const uint8_t* in, uint64_t inSize, uint8_t* out, uint64_t size) {
  if (inSize > PTRDIFF_MAX || size > PTRDIFF_MAX) return false;
  return StrictInflater(in, inSize, out, size).Run(true);
}

bool InflateRawStrict(const uint8_t* in, uint64_t inSize, uint8_t* out, uint64_t size) {
  if (inSize > PTRDIFF_MAX || size > PTRDIFF_MAX) return false;
  return StrictInflater(in, inSize, out, size).Run(false);
}

}  // namespace tandrel
