#include "psd/plane_run_reader.h"

#include <algorithm>

#include "psd/psd_document.h"

namespace tandrel {

bool CPlaneRunReader::Open(const StoredPlane& plane, const CPSDDocument* document) {
  packed_ = false;
  checkFor_ = nullptr;
  row_ = 0;
  given_ = nullptr;
  givenLength_ = 0;
  if (!rows_.Open(plane, document)) return false;
  plane_ = plane;
  const bool pending = document && document->PlaneCheckPending(plane);
  // A plane known to have short rows is read whole by the row reader; a
  // pending one is taken as whole until a row says otherwise.
  const bool rowsFull = document ? document->PlaneRowsFull(plane) : plane.rowsFull;
  if (plane.compression == kCompressionRLE && (pending || rowsFull)) {
    packed_ = true;
    checkFor_ = pending ? document : nullptr;
    next_ = plane.bytes + RleCountsSize(plane);
  }
  return true;
}

void CPlaneRunReader::PassPackedRow() {
  next_ += PackedLength();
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

void CPlaneRunReader::SkipRow() {
  given_ = nullptr;
  if (packed_) {
    if (row_ >= plane_.rows) return;
    // A checked plane's rows all unpack whole.
    NoSink none;
    if (!checkFor_ || WalkPackedRow<1>(0, none)) {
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
