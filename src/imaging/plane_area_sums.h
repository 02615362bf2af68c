#pragma once
// The scaler's row sums of a layer's or mask's area taken from its planes,
// for the colour modes whose 32-bit pixel takes each channel from one
// plane's sample or a constant (RGB, multichannel, grayscale, duotone and
// masks, at 8 and 16 bits): the sums of the converted pixels, to the last
// unit, without converting them. PackBits rows are summed from their
// packets; planes whose check is pending are checked as the row reader
// checks them.
#include <cstdint>
#include <vector>

#include "imaging/dib_scaler.h"
#include "psd/pixels.h"
#include "psd/plane_run_reader.h"

namespace tandrel {

class CPSDDocument;
class CPSDLayer;

class CPlaneAreaSums {
 public:
  // Starts on `area` (document coordinates) of the layer's image or mask.
  // False when there is no image there (see CAreaRowConverter) or when its
  // colour mode mixes planes; nothing is read then.
  bool OpenLayer(const CPSDLayer& layer, const PsdRect& area);
  bool OpenMask(const CPSDLayer& layer, const PsdRect& area);

  // A CDibScaler::RowSums for the area opened: rows in order from the top.
  // The first call reads every plane of the area, one after another, and
  // completes their pending checks.
  bool SumRow(int32_t row, const CDibScaler::ColumnSpan* spans, size_t spanCount, uint32_t* sums);

 private:
  bool Open(const AreaPlanes& found, const CPSDLayer& layer, const PsdRect& area);
  // The columns where a row's plain sums are needed: each span's first,
  // second, last and one past its last, sorted, with each span's four.
  // Throws std::bad_alloc as the factory expects of its work memory.
  void PlacePoints(const CDibScaler::ColumnSpan* spans, size_t spanCount);
  // Each span's weighted sum from the plain sums at the points.
  void SpanSums(const CDibScaler::ColumnSpan* spans, size_t spanCount, uint32_t* out) const;
  // Each row's span sums of every plane used, into rowSums_. The planes are
  // read one at a time through one reader, so that a plane inflated whole
  // is the only one held, in a buffer the next plane reuses.
  void SumPlanes(const CDibScaler::ColumnSpan* spans, size_t spanCount);
  // The next row of the plane open in reader_ into prefix_ (when given).
  template <int Step>
  CPlaneRunReader::Row SumPlaneRow();

  // Per channel (blue, green, red, alpha): the slot read, or -1 for the constant.
  int source_[4] = {};
  uint8_t constant_[4] = {};
  CPlaneRunReader reader_;
  StoredPlane planes_[5];
  const CPSDDocument* document_ = nullptr;
  int64_t rowsAbove_ = 0;  // plane rows above the area
  bool reading_[5] = {};
  struct {
    int64_t first = 0, count = 0;  // samples of a plane row in the area
    int step = 1;
  } window_;
  int32_t rows_ = 0;
  int32_t nextRow_ = 0;
  bool summed_ = false;
  std::vector<int64_t> points_;
  std::vector<size_t> pointOf_;         // per span, the indices of its four points
  std::vector<uint32_t> prefix_;        // a row's plain sums at the points
  // Per slot: per area row, the sums per destination column, and whether
  // the plane has that row (a plane without it reads as the constant).
  std::vector<uint32_t> rowSums_[5];
  std::vector<uint8_t> rowGiven_[5];
};

}  // namespace tandrel
