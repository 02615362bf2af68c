#pragma once
// Shrinks or enlarges a 32-bit image with an area-averaging filter: every
// destination pixel is the average of the source area it covers, each source
// pixel weighted by the exact part of it that lies inside. The weights are
// integers and the sums exact, so the result is the same on every machine and
// in every build. Colour and alpha go through the same filter.
#include <cstdint>
#include <functional>
#include <vector>

#include "psd/psd_rect.h"

namespace tandrel {

class CDibScaler {
 public:
  // Row sums stay in 32 bits up to this source width (far above the
  // 30000 pixels of a PSD document).
  static constexpr int32_t kMaxSourceWidth = 16'000'000;

  // Scales a compact srcW x srcH image into a compact dstW x dstH one.
  // False for an empty size, a source wider than kMaxSourceWidth or a depth
  // other than 32.
  bool Scale(int32_t srcW, int32_t srcH, int srcBits, const uint8_t* src, int32_t dstW, int32_t dstH, int dstBits,
             uint8_t* dst);

  // The same result as Scale of a srcW x srcH image that holds `placed`
  // (a compact image of placedRect) inside and the bytes `background`
  // (blue, green, red, alpha) everywhere else, but reading only placedRect.
  // placedRect must lie inside 0, 0, srcW, srcH (an empty one is allowed).
  bool ScalePlaced(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const uint8_t* placed,
                   const uint8_t background[4], int32_t dstW, int32_t dstH, uint8_t* dst);

  // The same with the placed image's rows handed out one at a time:
  // rowAt(k) gives row k of the placed image (0 is its top row). Rows are
  // asked for in order (one row may be asked for several times running), so
  // a caller can make them a few at a time. A null row counts as background.
  using RowSource = std::function<const uint8_t*(int32_t row)>;
  bool ScalePlacedRows(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const RowSource& rowAt,
                       const uint8_t background[4], int32_t dstW, int32_t dstH, uint8_t* dst);

  // The placed columns one destination column covers, with their weights.
  // All weights but the first and the last are equal.
  struct ColumnSpan {
    int32_t first;            // first placed column (0 is the placed image's left column)
    int32_t count;            // number of columns, 0 when none
    const uint32_t* weights;  // count weights
    uint32_t weightSum;
  };
  // Fills sums[4 x i + c] with the sum of weight x value of channel c (blue,
  // green, red, alpha) over spans[i] in placed row `row`; each such sum is
  // at most 255 x srcW. False: the row counts as background.
  using RowSums = std::function<bool(int32_t row, const ColumnSpan* spans, size_t spanCount, uint32_t* sums)>;
  // ScalePlacedRows with each placed row given by its sums rather than its
  // pixels. Every placed row is asked for once, from the top down.
  bool ScalePlacedSums(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const RowSums& rowSums,
                       const uint8_t background[4], int32_t dstW, int32_t dstH, uint8_t* dst);

  // Scale writing only destination rows [dstTop, dstBottom), the bytes
  // Scale writes there: scalers on several threads can share one image.
  bool ScaleRows(int32_t srcW, int32_t srcH, const uint8_t* src, int32_t dstW, int32_t dstH, int32_t dstTop,
                 int32_t dstBottom, uint8_t* dst);

  // Frees the work buffers.
  void Release();

 private:
  // For each destination index along one axis: the source indices it covers
  // and the length of each overlap, in units of 1 / (source x destination).
  struct Axis {
    std::vector<int32_t> first;    // first source index of destination index i
    std::vector<int32_t> start;    // offset of its weights in `weights`
    std::vector<int32_t> count;    // number of source indices
    std::vector<uint32_t> weights;
  };
  static bool BuildAxis(int32_t srcSize, int32_t dstSize, Axis& axis);

  static void SumSpan(const uint8_t* p, const ColumnSpan& span, uint32_t sum[4]);
  // ScalePlacedRows and ScalePlacedSums over destination rows [dstTop,
  // dstBottom) only.
  bool ScaleRowsInRows(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const RowSource& rowAt,
                       const uint8_t background[4], int32_t dstW, int32_t dstH, int32_t dstTop, int32_t dstBottom,
                       uint8_t* dst);
  bool ScaleSumsInRows(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const RowSums& rowSums,
                       const uint8_t background[4], int32_t dstW, int32_t dstH, int32_t dstTop, int32_t dstBottom,
                       uint8_t* dst);

  Axis x_, y_;
  std::vector<ColumnSpan> spans_;
  std::vector<uint32_t> sums_;    // the sums of one placed row, per destination column
  std::vector<int64_t> rowSums_;  // horizontal sums of one source row, per destination column
  std::vector<int64_t> acc_;      // weighted sums of one destination row
};

}  // namespace tandrel
