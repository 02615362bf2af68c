/*
 * Composes the difference picture: the canvas greyed, changed pixels marked from a mask reduced to
 * the output size, changed regions outlined. CDifferenceCanvas reads both composites row by row,
 * the right over the left, and either hands out full-size rows or averages them down through
 * CDibScaler before marking. PaintRegionOutlines maps each region to screen pixels through
 * RegionOutlineOnScreen and visits only regions whose bands meet the rows on view.
 */
#include "pipeline/difference_composer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "imaging/dib_scaler.h"

namespace tandrel {

void MarkChangedPixels(const CCompositeDifference& difference, const PsdRect& source, int32_t outWidth,
                       int32_t outHeight, uint8_t* bgra, int64_t stride, ChangeMarks marks) {
  if (outWidth <= 0 || outHeight <= 0) return;
  // One byte per output pixel, filled with changed flags or, when shaded, magnitudes; each output
  // row is then painted from its row of the mask.
  std::vector<uint8_t> mask(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight));
  const bool shaded = marks == ChangeMarks::kShaded;
  if (shaded)
    difference.ReduceMagnitudes(source, outWidth, outHeight, mask.data());
  else
    difference.ReduceChanged(source, outWidth, outHeight, mask.data());
  for (int32_t y = 0; y < outHeight; ++y) {
    const uint8_t* row = mask.data() + static_cast<size_t>(y) * static_cast<size_t>(outWidth);
    if (shaded)
      PaintChangedShaded(bgra + y * stride, row, outWidth);
    else
      PaintChanged(bgra + y * stride, row, outWidth);
  }
}

void GreyPixels(uint8_t* bgra, int32_t width, int32_t height, int64_t stride, bool premultiplied) {
  for (int32_t y = 0; y < height; ++y, bgra += stride) {
    if (premultiplied)
      PaleGreyPremultiplied(bgra, width);
    else
      PaleGrey(bgra, width);
  }
}

std::vector<PsdRect> ScaledRegions(const CCompositeDifference& difference, int32_t outWidth, int32_t outHeight) {
  const int64_t width = difference.Width(), height = difference.Height();
  std::vector<PsdRect> regions;
  // A canvas with no size yields no regions, which also keeps the divisions below from dividing by
  // zero.
  if (width <= 0 || height <= 0) return regions;
  regions.reserve(difference.Regions().size());
  for (const PsdRect& r : difference.Regions()) {
    // Each edge is scaled by output over canvas size in 64-bit arithmetic, rounding toward zero,
    // and right and bottom are kept at least one past left and top. Example: canvas 1000 wide,
    // output 100, region 5..7 gives left 0 and right max(1, 0) = 1.
    const int32_t left = int32_t(r.left * int64_t{outWidth} / width), top = int32_t(r.top * int64_t{outHeight} / height);
    regions.push_back({left, top, std::max(left + 1, int32_t(r.right * int64_t{outWidth} / width)),
                       std::max(top + 1, int32_t(r.bottom * int64_t{outHeight} / height))});
  }
  return regions;
}

PsdRect RegionOutlineOnScreen(const PsdRect& region, const ScreenMapping& map) {
  // The outline's first and last screen pixel along one axis.
  auto span = [](int32_t from, int32_t to, double origin, int32_t source, double scale) {
    int64_t first = int64_t(std::floor(origin + (from - source) * scale)) - 1;
    int64_t last = int64_t(std::ceil(origin + (to - source) * scale));
    // First is floored and stepped one pixel out; last is ceiled from the exclusive edge, which
    // already lies one pixel past the covered ones. Example: origin 0, scale 1, from 10, to 12
    // gives 9..12; four pixels is under 9, so centre 10, first 6, last 14.
    if (last - first + 1 < kMinRegionMarker) {
      const int64_t centre = (first + last) / 2;
      first = centre - kMinRegionMarker / 2;
      last = first + kMinRegionMarker - 1;
    }
    // Far outside any view: kept finite.
    constexpr int64_t kFar = int64_t{1} << 30;
    return std::pair<int32_t, int32_t>(int32_t(std::clamp(first, -kFar, kFar)), int32_t(std::clamp(last, -kFar, kFar)));
  };
  const auto [left, right] = span(region.left, region.right, map.left, map.sourceLeft, map.scaleX);
  const auto [top, bottom] = span(region.top, region.bottom, map.top, map.sourceTop, map.scaleY);
  return {left, top, right, bottom};
}

bool PaintRegionOutlines(const CCompositeDifference& difference, const ScreenMapping& map, int32_t width,
                         int32_t height, uint8_t* bgra, int64_t stride, const uint8_t color[4]) {
  // Nothing to draw, or a scale that cannot be divided by, counts as success.
  if (width <= 0 || height <= 0 || difference.Regions().empty() || map.scaleX <= 0 || map.scaleY <= 0) return true;
  // The canvas rows the view shows, widened by what a marker or an outline
  // may reach beyond its box.
  const double reach = kMinRegionMarker / map.scaleY + 2;
  // Screen rows 0 and height mapped back to canvas rows, each widened by a whole marker's height
  // in canvas rows plus two.
  const double firstRow = map.sourceTop + (0 - map.top) / map.scaleY - reach;
  const double endRow = map.sourceTop + (height - map.top) / map.scaleY + reach;
  const int32_t y0 = int32_t(std::clamp(std::floor(firstRow), -1.0, double(difference.Height())));
  const int32_t y1 = int32_t(std::clamp(std::ceil(endRow), -1.0, double(difference.Height())));
  std::vector<uint8_t> marked;  // screen pixels that already hold a marker's centre
  try {
    // One byte per screen pixel; if it cannot be had, the call returns false with nothing drawn.
    marked.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto put = [&](int64_t x, int64_t y) {
    if (x >= 0 && x < width && y >= 0 && y < height) std::memcpy(bgra + y * stride + x * 4, color, 4);
  };
  const std::vector<PsdRect>& regions = difference.Regions();
  difference.RegionBands().Visit(y0, y1, [&](int32_t k) {
    const PsdRect r = RegionOutlineOnScreen(regions[size_t(k)], map);
    if (r.right < 0 || r.bottom < 0 || r.left >= width || r.top >= height) return;
    // Only an outline exactly kMinRegionMarker square counts as a marker; a later marker centred
    // on the same screen pixel is skipped, so a crowd of tiny regions paints one mark there. A
    // marker centred off screen is not checked and is drawn.
    if (r.right - r.left + 1 == kMinRegionMarker && r.bottom - r.top + 1 == kMinRegionMarker) {
      // A marker: one per screen pixel it is centred on.
      const int64_t cx = int64_t{r.left} + kMinRegionMarker / 2, cy = int64_t{r.top} + kMinRegionMarker / 2;
      if (cx >= 0 && cx < width && cy >= 0 && cy < height) {
        uint8_t& seen = marked[size_t(cy) * size_t(width) + size_t(cx)];
        if (seen) return;
        seen = 1;
      }
    }
    // Top and bottom edges run the whole clipped width; the sides then fill only the rows strictly
    // between them, so each corner is written once.
    for (const int64_t y : {int64_t{r.top}, int64_t{r.bottom}}) {
      if (y < 0 || y >= height) continue;
      for (int64_t x = std::max<int64_t>(r.left, 0); x <= std::min<int64_t>(r.right, width - 1); ++x) put(x, y);
    }
    for (int64_t y = std::max<int64_t>(int64_t{r.top} + 1, 0); y < std::min<int64_t>(r.bottom, height); ++y) {
      put(r.left, y);
      put(r.right, y);
    }
  });
  return true;
}

bool CDifferenceCanvas::GreyRow(int32_t y, uint8_t* bgra) {
  const int32_t width = Width();
  std::memset(bgra, 0xFF, static_cast<size_t>(width) * 4);
  // Left first, then right, so the right's pixels replace the left's where both reach; past a
  // source's width or height the white from memset stays.
  for (CCompositeSource* source : {&left_, &right_}) {
    if (y >= source->Height()) continue;
    const uint8_t* row = source->Row(y);
    if (!row) return false;
    std::memcpy(bgra, row, static_cast<size_t>(std::min(source->Width(), width)) * 4);
  }
  // The row is straight colour, so the plain grey is used, with one row's stride since only this
  // row is greyed.
  GreyPixels(bgra, width, 1, int64_t{width} * 4, false);
  return true;
}

bool CDifferenceCanvas::PictureRow(int32_t y, uint8_t* bgra, std::vector<uint8_t>& changed) {
  const int32_t width = Width();
  if (!GreyRow(y, bgra)) return false;
  changed.resize(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x) changed[size_t(x)] = difference_.IsChanged(x, y);
  PaintChanged(bgra, changed.data(), width);
  // Only the regions near the row: an outline lies one row above and below its box.
  const std::vector<PsdRect>& regions = difference_.Regions();
  difference_.RegionBands().Visit(y - 1, y + 2, [&](int32_t k) { PaintBoxOutlineRow(bgra, width, y, regions[size_t(k)]); });
  return true;
}

bool CDifferenceCanvas::Picture(int32_t outWidth, int32_t outHeight, std::vector<uint8_t>& bgra) {
  const int32_t width = Width(), height = Height();
  if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0) return false;
  try {
    const int64_t outStride = int64_t{outWidth} * 4;
    bgra.resize(static_cast<size_t>(outStride) * static_cast<size_t>(outHeight));
    // At the canvas's own size each grey row goes straight into place; a failed row becomes
    // bad_alloc so the catch below empties the output.
    if (outWidth == width && outHeight == height) {
      for (int32_t y = 0; y < height; ++y)
        if (!GreyRow(y, bgra.data() + y * outStride)) throw std::bad_alloc();
    } else {
      // The grey averaged down as its rows come, one row held at a time.
      std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
      int32_t made = -1;
      bool failed = false;
      // The last row made is kept, so a row asked for again straight after is not greyed twice; a
      // failed GreyRow sets failed, which fails the scaling below.
      auto rowAt = [&](int32_t y) -> const uint8_t* {
        if (y != made) {
          if (!GreyRow(y, row.data())) failed = true;
          made = y;
        }
        return row.data();
      };
      static constexpr uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
      CDibScaler scaler;
      if (!scaler.ScalePlacedRows(width, height, PsdRect{0, 0, width, height}, rowAt, kWhite, outWidth, outHeight,
                                  bgra.data()) ||
          failed)
        throw std::bad_alloc();
    }
    // Marks and outlines go on after scaling, at output size, so averaging the grey down never
    // thins the red; marking takes the whole canvas as its source.
    MarkChangedPixels(difference_, PsdRect{0, 0, width, height}, outWidth, outHeight, bgra.data(), outStride);
    PaintOutlines(bgra.data(), outWidth, outHeight, outStride, ScaledRegions(difference_, outWidth, outHeight));
  } catch (const std::bad_alloc&) {
    bgra.clear();
    return false;
  }
  return true;
}

}  // namespace tandrel
