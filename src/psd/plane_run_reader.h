#pragma once
// Hands out the rows of a plane as runs of samples: a PackBits row straight
// from its packets, without unpacking it; any other row as one literal run.
// Reads exactly as CPlaneRowReader does, and checks a plane whose check is
// pending the same way: a row that unpacks whole is taken from its packets,
// the first that does not (short or malformed) hands the plane to a
// CPlaneRowReader from that row on, which decides as it always does.
#include <cstdint>
#include <cstring>
#include <limits>

#include "psd/channel_decoders.h"

namespace tandrel {

class CPSDDocument;

// Rows are read as samples of `Step` bytes (1, or 2 for 16-bit samples, of
// which the first, most significant byte counts). A sink takes a row as
// Begin(), then runs in order: Repeat(start, end, value) for samples
// [start, end) whose first byte is `value`, Literal(start, end, bytes) with
// bytes at sample `start`'s first byte (samples Step bytes apart). The runs
// of a row cover, without a gap, at least the samples asked for; a packed
// row's start at sample 0, a row read by the row reader at the first asked for.
// A sink may also offer LiteralWithRoom(start, end, bytes), given a literal
// whose first 8 bytes may be read whatever its length.
class CPlaneRunReader {
 public:
  // Starts on a plane, of `document` when given. False when it has none
  // (as CPlaneRowReader::Open).
  bool Open(const StoredPlane& plane, const CPSDDocument* document = nullptr);
  enum class Row {
    kNone,   // no row left
    kGiven,  // the sink has the row
    kSame,   // the row's packed bytes are those of the row given last (the
             // row before it): the sink is not called
  };
  // Gives the next row's samples [first, end) at least to `sink`.
  template <int Step, class Sink>
  Row NextRow(int64_t first, int64_t end, Sink& sink);
  // Passes the next row (checking it when the plane's check is pending).
  void SkipRow();
  // A plane being checked: reads past the rows not asked for.
  void CompleteCheck();

 private:
  struct NoSink {
    void Repeat(int64_t, int64_t, uint8_t) {}
    void Literal(int64_t, int64_t, const uint8_t*) {}
  };
  uint64_t PackedLength() const { return RleRowLength(plane_, row_); }
  // Walks the next PackBits row's packets into sink: true when they are
  // sound and unpack to exactly a whole row, or, for a plane not being
  // checked, once the row's bytes up to `stopByte` are given.
  template <int Step, class Sink>
  bool WalkPackedRow(uint64_t stopByte, Sink& sink) const;
  // The row about to be read does not unpack whole: from it on, the row
  // reader reads the plane.
  void HandOver();
  // The packed row was taken: on to the next one.
  void PassPackedRow();

  CPlaneRowReader rows_;
  StoredPlane plane_;
  bool packed_ = false;              // rows are walked here, not read by rows_
  const CPSDDocument* checkFor_ = nullptr;
  uint64_t row_ = 0;                 // the next row
  const uint8_t* next_ = nullptr;    // its packed bytes
  // The packed bytes of the row NextRow gave last, or null.
  const uint8_t* given_ = nullptr;
  uint64_t givenLength_ = 0;
};

template <int Step, class Sink>
bool CPlaneRunReader::WalkPackedRow(uint64_t stopByte, Sink& sink) const {
  // The packets as UnpackBitsRow reads them: a header byte, signed, 0..127
  // a literal of header + 1 bytes, -1..-127 one byte repeated 1 - header
  // times, -128 nothing; what goes past the row is cut off. Bytes [a, b) hold
  // the first bytes of samples [ceil(a / Step), ceil(b / Step)).
  const uint64_t rowBytes = plane_.rowBytes;
  const uint64_t length = PackedLength();
  const uint8_t* packed = next_;
  if (checkFor_) stopByte = std::numeric_limits<uint64_t>::max();
  uint64_t in = 0, out = 0;
  // While a whole packet fits both in the packed bytes and in the row,
  // nothing is cut off and nothing needs checking, and the 8 bytes at a
  // literal's start may be read whatever its length.
  while (out + 128 <= rowBytes && in + 130 <= length) {
    const int header = static_cast<int8_t>(packed[in++]);
    if (header >= 0) {
      const uint64_t n = uint64_t(header) + 1;
      const uint64_t start = (out + Step - 1) / Step, end = (out + n + Step - 1) / Step;
      const uint8_t* bytes = packed + in + (start * Step - out);
      if constexpr (requires { sink.LiteralWithRoom(int64_t(start), int64_t(end), bytes); }) {
        if (start < end) sink.LiteralWithRoom(int64_t(start), int64_t(end), bytes);
      } else {
        if (start < end) sink.Literal(int64_t(start), int64_t(end), bytes);
      }
      in += n;
      out += n;
    } else if (header != -128) {
      const uint64_t n = uint64_t(1 - header);
      const uint64_t start = (out + Step - 1) / Step, end = (out + n + Step - 1) / Step;
      if (start < end) sink.Repeat(int64_t(start), int64_t(end), packed[in]);
      ++in;
      out += n;
    }
    if (out >= stopByte) return true;
  }
  while (in < length) {
    const int header = static_cast<int8_t>(packed[in++]);
    if (header >= 0) {
      const uint64_t n = uint64_t(header) + 1;
      if (n > length - in) return false;
      const uint64_t kept = n < rowBytes - out ? n : rowBytes - out;
      const uint64_t start = (out + Step - 1) / Step, end = (out + kept + Step - 1) / Step;
      if (start < end) sink.Literal(int64_t(start), int64_t(end), packed + in + (start * Step - out));
      in += n;
      out += kept;
    } else if (header != -128) {
      if (in >= length) return false;
      const uint64_t n = uint64_t(1 - header);
      const uint64_t kept = n < rowBytes - out ? n : rowBytes - out;
      const uint64_t start = (out + Step - 1) / Step, end = (out + kept + Step - 1) / Step;
      if (start < end) sink.Repeat(int64_t(start), int64_t(end), packed[in]);
      ++in;
      out += kept;
    }
    if (out >= stopByte) return true;
  }
  return out == rowBytes;
}

template <int Step, class Sink>
CPlaneRunReader::Row CPlaneRunReader::NextRow(int64_t first, int64_t end, Sink& sink) {
  if (packed_) {
    if (row_ >= plane_.rows) return Row::kNone;
    // Flat areas repeat rows: the same bytes read the same (and check the same).
    const uint64_t length = PackedLength();
    if (given_ == next_ - givenLength_ && givenLength_ == length && std::memcmp(given_, next_, length) == 0) {
      given_ = next_;
      PassPackedRow();
      return Row::kSame;
    }
    // A copy of its own lets the sink's state live in registers.
    Sink walked = sink;
    walked.Begin();
    if (WalkPackedRow<Step>(uint64_t(end) * Step, walked)) {
      sink = walked;
      given_ = next_;
      givenLength_ = length;
      PassPackedRow();
      return Row::kGiven;
    }
    HandOver();
  }
  const uint8_t* row = rows_.NextRow();
  if (!row) return Row::kNone;
  sink.Begin();
  sink.Literal(first, end, row + first * Step);
  return Row::kGiven;
}

}  // namespace tandrel
