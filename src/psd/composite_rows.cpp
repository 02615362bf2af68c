#include "psd/composite_rows.h"

#include <algorithm>
#include <cstring>

#include "psd/psd_document.h"

namespace tandrel {

namespace {

// Rows unpacked at a time: a few hundred kilobytes of planes at most for the
// widest images, so that they stay in the cache until converted.
constexpr int64_t kUnpackRows = 16;

const uint8_t*& SlotOf(PixelJob& job, int slot) { return slot < 4 ? job.color[slot] : job.alpha; }

}  // namespace

bool CCompositeRows::Open(const CPSDDocument& document) {
  *this = CCompositeRows();
  if (!HasPixelRule(document.colorMode, document.depth)) return false;
  if (document.width <= 0 || document.height <= 0) return false;
  job_.colorMode = document.colorMode;
  job_.depth = document.depth;
  job_.planeWidth = document.width;
  job_.width = document.width;
  job_.palette = document.colorModeData.data();
  job_.paletteSize = document.colorModeData.size();
  height_ = document.height;
  rowBytes_ = PlaneRowBytes(document.width, document.depth);
  const uint64_t planeSize = document.CompositePlaneSize();
  if (planeSize == 0) return false;

  // The planes lie one after another; a composite with fewer planes than
  // colour channels leaves the rest absent. A negative layer count marks
  // the first plane after the colours as the composite's transparency;
  // without the mark an extra plane is a saved selection and the composite
  // is opaque.
  const StoredPlane& stored = document.CompositeStored();
  const bool unpackRows = stored.Present() && stored.compression == kCompressionRLE && stored.rowsFull &&
                          stored.rowBytes == rowBytes_;
  const uint8_t* whole = nullptr;
  uint64_t size = 0;
  if (unpackRows) {
    size = stored.DecodedSize();
  } else if (stored.Present() && stored.compression == kCompressionRaw) {
    whole = stored.bytes;
    size = stored.size;
  } else {
    const std::vector<uint8_t>& decoded = document.CompositeData();
    whole = decoded.data();
    size = decoded.size();
  }
  const uint64_t planes = size / planeSize;
  const int colors = document.ColorChannelCount();
  for (int slot = 0; slot < 5; ++slot) {
    const int plane = slot < 4 ? (slot < colors ? slot : -1) : (document.mergedAlphaIsTransparency ? colors : -1);
    if (plane < 0 || planes <= uint64_t(plane)) continue;
    planeOf_[slot] = plane;
    // Any pointer marks the plane present; the band's own replaces it.
    SlotOf(job_, slot) = unpackRows ? stored.bytes : whole + uint64_t(plane) * planeSize;
  }
  if (!(job_.color[0] || job_.color[1] || job_.color[2] || job_.color[3] || job_.alpha)) return false;
  if (!unpackRows) return true;
  // PackBits rows: the row counts (two or four bytes each), then the rows.
  counts_ = stored.bytes;
  rowStart_.resize(stored.rows + 1);
  uint64_t at = RleCountsSize(stored);
  for (uint64_t row = 0; row < stored.rows; ++row) {
    rowStart_[row] = at;
    at += RleRowLength(stored, row);
  }
  rowStart_[stored.rows] = at;
  return true;
}

void CCompositeRows::UnpackRows(int plane, int64_t first, int64_t count, uint8_t* out) const {
  const uint64_t base = uint64_t(plane) * uint64_t(height_) + uint64_t(first);
  for (int64_t i = 0; i < count; ++i, out += rowBytes_) {
    const uint64_t row = base + uint64_t(i);
    uint64_t produced = 0;
    // The composite was checked when the file was read: every row unpacks
    // whole. Should one not, the rest of it reads as zero.
    if (!UnpackBitsRow(counts_ + rowStart_[row], rowStart_[row + 1] - rowStart_[row], out, rowBytes_, produced))
      produced = 0;
    if (produced < rowBytes_) std::memset(out + produced, 0, rowBytes_ - produced);
  }
}

void CCompositeRows::Convert(int64_t first, int64_t count, uint8_t* out, int64_t stride,
                             std::vector<uint8_t>& scratch) const {
  first = std::max<int64_t>(first, 0);
  count = std::min<int64_t>(count, int64_t{height_} - first);
  if (count <= 0) return;
  PixelJob job = job_;
  if (rowStart_.empty()) {
    job.y0 = first;
    job.rows = count;
    ConvertPlanes(job, out, stride);
    return;
  }
  const uint64_t bandPlane = rowBytes_ * uint64_t(kUnpackRows);
  if (scratch.size() < bandPlane * 5) scratch.resize(bandPlane * 5);
  for (int64_t done = 0; done < count; done += kUnpackRows) {
    const int64_t rows = std::min(kUnpackRows, count - done);
    for (int slot = 0; slot < 5; ++slot) {
      if (planeOf_[slot] < 0) continue;
      uint8_t* planeRows = scratch.data() + uint64_t(slot) * bandPlane;
      UnpackRows(planeOf_[slot], first + done, rows, planeRows);
      SlotOf(job, slot) = planeRows;
    }
    job.y0 = 0;
    job.rows = rows;
    ConvertPlanes(job, out + done * stride, stride);
  }
}

}  // namespace tandrel
