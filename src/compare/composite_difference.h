#pragma once
// Where two composites differ on the canvas they share: per pixel the largest
// channel difference, how many pixels differ beyond a threshold, and the
// changed regions as boxes. Only one byte per canvas pixel is kept (the
// largest difference), so another threshold is counted again without the
// composites.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "compare/region_bands.h"
#include "platform/byte_block.h"
#include "psd/psd_rect.h"

namespace tandrel {

class CCompositeRows;
class CPSDDocument;

// 32-bit pixels (blue, green, red, alpha), rows `stride` bytes apart.
struct BgraImage {
  const uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int64_t stride = 0;
};

// Changed pixels whose boxes are fewer than this many pixels apart (in x or in
// y, whichever is larger) belong to one region: a stroke broken by
// antialiasing or a shadow's dither stays one region.
constexpr int32_t kRegionMergeGap = 8;

// Thresholds run from 0 (any change counts) to this.
constexpr int kMaxDifferenceThreshold = 255;

class CCompositeDifference {
 public:
  // Compares two composites aligned at their top-left corners on a canvas as
  // wide and as high as the larger of each; outside a composite the canvas is
  // transparent. A pixel's difference is the largest of its four channel
  // differences; two fully transparent pixels are equal whatever their colour
  // bytes. A pixel counts as changed when its difference exceeds `threshold`
  // (clamped to 0..255). Work is spread over the worker threads. False, and
  // empty, when memory runs out.
  bool Compute(const BgraImage& left, const BgraImage& right, int threshold);

  // Compute in pieces, for a caller that makes the composites a band of rows
  // at a time: Start sizes the canvas (false, and empty, when memory runs
  // out), DiffBand works out canvas rows [y0, y1) from the composites' rows
  // (on any thread, every canvas row once), Finish counts and outlines.
  // Without `keepMagnitudes` only whether each pixel changed is kept, one bit
  // a pixel instead of a byte: enough for one threshold's count, regions
  // and pictures, not for counting again at another (SetThreshold).
  bool Start(int32_t width, int32_t height, int threshold, bool keepMagnitudes = true);
  // leftBand and rightBand hold rows [y0, y1) of left and right (whose
  // pixels are not used), null for a side that ends above y0.
  void DiffBand(const BgraImage& left, const uint8_t* leftBand, const BgraImage& right, const uint8_t* rightBand,
                int32_t y0, int32_t y1);
  bool Finish() { return IsEmpty() || CountAndOutline(nullptr, nullptr); }

  // Counts and outlines again for another threshold, from the kept
  // differences. False, and empty, when memory runs out or when only the
  // changed pixels were kept.
  bool SetThreshold(int threshold);

  // Frees everything.
  void Clear();

  bool IsEmpty() const { return magnitudes_.empty() && bits_.empty(); }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int Threshold() const { return threshold_; }
  uint64_t ChangedCount() const { return changed_; }
  // ChangedCount over the canvas's pixels; 0 for an empty canvas.
  double ChangedShare() const;
  // Boxes of changed pixels, each region's pixels 8-connected or fewer than
  // kRegionMergeGap apart, no two boxes closer than that; sorted top to
  // bottom, then left to right.
  const std::vector<PsdRect>& Regions() const { return regions_; }
  // The regions by the rows they reach, for drawing a few rows of them.
  const CRegionBands& RegionBands() const { return bands_; }
  // Changes whenever the regions may have: a picture made from them is
  // still good while this stays the same (no two results share a value).
  uint64_t Generation() const { return generation_; }

  // The largest channel difference of every canvas pixel, Width() per row;
  // null when only the changed pixels were kept.
  const uint8_t* Magnitudes() const { return magnitudes_.data(); }
  bool IsChanged(int32_t x, int32_t y) const {
    if (!bits_.empty())
      return (bits_.data()[static_cast<size_t>(y) * bitStride_ + static_cast<size_t>(x >> 3)] >> (x & 7)) & 1;
    return magnitudes_.data()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] > threshold_;
  }

  // The changed pixels of `source` (canvas coordinates) shrunk or enlarged to
  // outWidth x outHeight without losing one: an output pixel is 1 when any
  // canvas pixel it covers (even partly) is changed, else 0. Canvas pixels
  // outside the canvas count as unchanged. Writes outWidth x outHeight bytes,
  // row by row. Nothing is written for an empty size.
  void ReduceChanged(const PsdRect& source, int32_t outWidth, int32_t outHeight, uint8_t* out) const;
  // ReduceChanged keeping how large the change is: an output pixel is the
  // largest difference of the changed canvas pixels it covers, 0 where it
  // covers none.
  void ReduceMagnitudes(const PsdRect& source, int32_t outWidth, int32_t outHeight, uint8_t* out) const;

 private:
  // Counts and finds the regions; with images, works out each row's
  // differences first.
  bool CountAndOutline(const BgraImage* left, const BgraImage* right);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int threshold_ = 0;
  uint64_t changed_ = 0;
  CByteBlock magnitudes_;
  // Or one bit a pixel, set where it changed (bit i of byte k: pixel 8k + i),
  // rows bitStride_ bytes apart.
  CByteBlock bits_;
  size_t bitStride_ = 0;
  std::vector<PsdRect> regions_;
  CRegionBands bands_;
  uint64_t generation_ = 0;
};

// A document's composite as compact 32-bit pixels (rows width x 4 bytes
// apart); false when it has none.
bool CompositePixels(const CPSDDocument& document, std::vector<uint8_t>& pixels);

// Where one composite's pixels go: rows->Height() compact rows of
// rows->Width() 32-bit pixels; none: into a band of the converting thread's
// own, which lives only until `done` returns (the composite is not kept).
struct CompositeTarget {
  const CCompositeRows* rows = nullptr;
  uint8_t* out = nullptr;
};
// What ConvertComposites calls around each band of rows, on the thread that
// converts it: `proceed` before (false leaves the band out: a cancelled
// run), `done` once every target's rows [first, end) are converted, while
// they are still in the cache, with each target's row `first` (null for a
// target whose composite ends above the band).
struct CompositeBandHooks {
  std::function<bool()> proceed;
  std::function<void(int64_t first, int64_t end, const std::vector<const uint8_t*>& bandRows)> done;
};
// Converts every target's composite a band of rows at a time, the bands
// spread over the worker threads; a band is converted for all targets at
// once (those that reach it), so that `done` sees the same rows of each.
void ConvertComposites(const std::vector<CompositeTarget>& targets, const CompositeBandHooks& hooks = {});

}  // namespace tandrel
