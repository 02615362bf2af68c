#include "psd/plane_run_reader.h"

#include <algorithm>

#include "psd/psd_document.h"

namespace tandrel {

namespace {

uint16_t PackedRowLength(const uint8_t* counts, uint64_t row) {
  return static_cast<uint16_t>((counts[row * 2] << 8) | counts[row * 2 + 1]);
}

// Bytes [a, b) of a row as a run of the window's samples, when it holds any.
void AddRun(const SampleWindow& window, uint64_t a, uint64_t b, const uint8_t* literal, uint8_t value,
            std::vector<SampleRun>& runs) {
  const int64_t step = window.step;
  // The samples whose first byte lies in [a, b), counted from the window's first.
  const int64_t start = std::max<int64_t>((int64_t(a) + step - 1) / step - window.first, 0);
  const int64_t end = std::min<int64_t>((int64_t(b) + step - 1) / step - window.first, window.count);
  if (start >= end) return;
  SampleRun& run = runs.emplace_back();
  run.start = start;
  run.end = end;
  run.literal = literal ? literal + ((window.first + start) * step - int64_t(a)) : nullptr;
  run.value = value;
}

}  // namespace

bool CPlaneRunReader::Open(const StoredPlane& plane, const CPSDDocument* document) {
  packed_ = false;
  checkFor_ = nullptr;
  row_ = 0;
  if (!rows_.Open(plane, document)) return false;
  plane_ = plane;
  const bool pending = document && document->PlaneCheckPending(plane);
  // A plane known to have short rows is read whole by the row reader; a
  // pending one is taken as whole until a row says otherwise.
  if (plane.compression == kCompressionRLE && (pending || plane.rowsFull)) {
    packed_ = true;
    checkFor_ = pending ? document : nullptr;
    next_ = plane.bytes + plane.rows * 2;
  }
  return true;
}

bool CPlaneRunReader::WalkPackedRow(const SampleWindow* window, std::vector<SampleRun>* runs) const {
  // The packets as UnpackBitsRow reads them: a header byte, signed, 0..127
  // a literal of header + 1 bytes, -1..-127 one byte repeated 1 - header
  // times, -128 nothing; what goes past the row is cut off.
  const uint64_t rowBytes = plane_.rowBytes;
  const uint64_t length = PackedRowLength(plane_.bytes, row_);
  const uint8_t* packed = next_;
  if (runs) runs->clear();
  uint64_t in = 0, out = 0;
  while (in < length) {
    const int header = static_cast<int8_t>(packed[in++]);
    if (header >= 0) {
      const uint64_t n = uint64_t(header) + 1;
      if (n > length - in) return false;
      const uint64_t kept = std::min(n, rowBytes - out);
      if (runs) AddRun(*window, out, out + kept, packed + in, 0, *runs);
      in += n;
      out += kept;
    } else if (header != -128) {
      if (in >= length) return false;
      const uint64_t kept = std::min(uint64_t(1 - header), rowBytes - out);
      if (runs) AddRun(*window, out, out + kept, nullptr, packed[in], *runs);
      ++in;
      out += kept;
    }
  }
  return out == rowBytes;
}

void CPlaneRunReader::PassPackedRow() {
  next_ += PackedRowLength(plane_.bytes, row_);
  ++row_;
  if (checkFor_ && row_ == plane_.rows) {
    checkFor_->NoteSoundPlane(plane_.bytes, true);
    checkFor_ = nullptr;
  }
}

void CPlaneRunReader::HandOver() {
  // The row reader reads the rows before this one as they are (they unpack
  // whole) and meets this one as it would have.
  for (uint64_t row = 0; row < row_; ++row) rows_.NextRow();
  packed_ = false;
  checkFor_ = nullptr;
}

bool CPlaneRunReader::NextRuns(const SampleWindow& window, std::vector<SampleRun>& runs) {
  if (packed_) {
    if (row_ >= plane_.rows) return false;
    if (WalkPackedRow(&window, &runs)) {
      PassPackedRow();
      return true;
    }
    HandOver();
  }
  const uint8_t* row = rows_.NextRow();
  if (!row) return false;
  runs.clear();
  SampleRun& run = runs.emplace_back();
  run.start = 0;
  run.end = window.count;
  run.literal = row + window.first * window.step;
  return true;
}

void CPlaneRunReader::SkipRow() {
  if (packed_) {
    if (row_ >= plane_.rows) return;
    // A checked plane's rows all unpack whole.
    if (!checkFor_ || WalkPackedRow(nullptr, nullptr)) {
      PassPackedRow();
      return;
    }
    HandOver();
  }
  rows_.NextRow();
}

void CPlaneRunReader::CompleteCheck() {
  while (packed_ && checkFor_ && row_ < plane_.rows) SkipRow();
  if (!packed_) rows_.CompleteCheck();
}

}  // namespace tandrel
