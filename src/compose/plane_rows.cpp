/*
 * Prepare chooses, once, how a stored plane's rows will be read: pointing at raw stored rows,
 * indexing PackBits rows for unpacking one at a time, or decoding the whole plane into decoded_.
 * Row then serves any row from that choice, so it is only for a plane that Prepare made Present().
 */
#include "compose/plane_rows.h"

#include <cstring>
#include <new>

#include "psd/psd_document.h"

namespace tandrel {

// State is reset before anything else, so an absent result never keeps a previous plane's
// pointers; false comes only from bad_alloc.
bool CPlaneRows::Prepare(const StoredPlane& plane, const CPSDDocument& document) {
  present_ = false;
  rows0_ = packed_ = nullptr;
  decoded_.clear();
  rowStart_.clear();
  rowBytes_ = plane.rowBytes;
  rows_ = plane.rows;
  if (!plane.Present() || rowBytes_ == 0 || rows_ == 0) return true;
  try {
    if (document.PlaneCheckPending(plane)) {
      decoded_.resize(rows_ * rowBytes_);
      bool rowsFull = true;
      // A plane failing its pending check reads as absent, not as an error.
      if (!DecodeAndCheckStoredPlane(plane, decoded_.data(), rowsFull)) {
        decoded_.clear();
        return true;
      }
      document.NoteSoundPlane(plane.bytes, rowsFull);
      rows0_ = decoded_.data();
    } else if (plane.compression == kCompressionRaw && plane.size >= rows_ * rowBytes_) {
      rows0_ = plane.bytes;
    } else if (plane.compression == kCompressionRLE && plane.rowsFull) {
      rowStart_.resize(rows_ + 1);
      uint64_t at = 0;
      for (uint64_t r = 0; r < rows_; ++r) {
        rowStart_[r] = at;
        at += RleRowLength(plane, r);
      }
      rowStart_[rows_] = at;
      // Counts plus packed rows beyond the stored size leave the plane absent.
      if (RleCountsSize(plane) + at > plane.size) return true;  // a checked plane never is
      packed_ = plane.bytes + RleCountsSize(plane);
    } else {
      decoded_.resize(rows_ * rowBytes_);
      DecodeStoredPlane(plane, decoded_.data());
      rows0_ = decoded_.data();
    }
  } catch (const std::bad_alloc&) {
    decoded_.clear();
    rowStart_.clear();
    return false;
  }
  present_ = true;
  return true;
}

const uint8_t* CPlaneRows::Row(uint64_t row, uint8_t* scratch) const {
  if (rows0_) return rows0_ + row * rowBytes_;
  uint64_t produced = 0;
  const uint64_t start = rowStart_[row];
  // A failed or short unpack is zero-padded: producing 10 of 16 bytes leaves the last 6 zero.
  if (!UnpackBitsRow(packed_ + start, rowStart_[row + 1] - start, scratch, rowBytes_, produced)) produced = 0;
  if (produced < rowBytes_) std::memset(scratch + produced, 0, rowBytes_ - produced);
  return scratch;
}

}  // namespace tandrel
