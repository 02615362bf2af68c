#pragma once
// Any row of a stored plane, from any thread: raw rows where they are stored,
// PackBits rows unpacked one at a time through a table of where each starts,
// and any other plane (ZIP, PackBits with short rows, a plane whose check is
// still pending) decoded whole once.
#include <cstdint>
#include <vector>

#include "psd/channel_decoders.h"

namespace tandrel {

class CPSDDocument;

class CPlaneRows {
 public:
  // Prepares the plane of `document`. False when out of memory; a plane that
  // is missing or fails its pending check reads as absent (Present() false).
  bool Prepare(const StoredPlane& plane, const CPSDDocument& document);
  bool Present() const { return present_; }
  uint64_t RowBytes() const { return rowBytes_; }
  uint64_t Rows() const { return rows_; }
  // Row `row` (below Rows()); `scratch` holds RowBytes() bytes and may be
  // where the row is unpacked.
  const uint8_t* Row(uint64_t row, uint8_t* scratch) const;

 private:
  bool present_ = false;
  uint64_t rowBytes_ = 0, rows_ = 0;
  const uint8_t* rows0_ = nullptr;  // whole rows: stored raw, or decoded_
  std::vector<uint8_t> decoded_;
  const uint8_t* packed_ = nullptr;     // PackBits: the first packed row
  std::vector<uint64_t> rowStart_;      // PackBits: rows + 1 offsets from packed_
};

}  // namespace tandrel
