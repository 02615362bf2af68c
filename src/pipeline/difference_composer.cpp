#include "pipeline/difference_composer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/dib_scaler.h"

namespace tandrel {

void MarkChangedPixels(const CCompositeDifference& difference, const PsdRect& source, int32_t outWidth,
                       int32_t outHeight, uint8_t* bgra, int64_t stride, ChangeMarks marks) {
  if (outWidth <= 0 || outHeight <= 0) return;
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
  if (width <= 0 || height <= 0) return regions;
  regions.reserve(difference.Regions().size());
  for (const PsdRect& r : difference.Regions()) {
    const int32_t left = int32_t(r.left * int64_t{outWidth} / width), top = int32_t(r.top * int64_t{outHeight} / height);
    regions.push_back({left, top, std::max(left + 1, int32_t(r.right * int64_t{outWidth} / width)),
                       std::max(top + 1, int32_t(r.bottom * int64_t{outHeight} / height))});
  }
  return regions;
}

void CDifferenceCanvas::GreyRow(int32_t y, uint8_t* bgra) const {
  const int32_t width = Width();
  std::memset(bgra, 0xFF, static_cast<size_t>(width) * 4);
  for (const BgraImage* image : {&left_, &right_})
    if (image->pixels && y < image->height)
      std::memcpy(bgra, image->pixels + y * image->stride, static_cast<size_t>(image->width) * 4);
  GreyPixels(bgra, width, 1, int64_t{width} * 4, false);
}

void CDifferenceCanvas::PictureRow(int32_t y, uint8_t* bgra, std::vector<uint8_t>& changed) const {
  const int32_t width = Width();
  GreyRow(y, bgra);
  changed.resize(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x) changed[size_t(x)] = difference_.IsChanged(x, y);
  PaintChanged(bgra, changed.data(), width);
  PaintOutlineRow(bgra, width, y, difference_.Regions());
}

bool CDifferenceCanvas::Picture(int32_t outWidth, int32_t outHeight, std::vector<uint8_t>& bgra) const {
  const int32_t width = Width(), height = Height();
  if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0) return false;
  try {
    const size_t stride = static_cast<size_t>(width) * 4;
    bgra.resize(stride * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) GreyRow(y, bgra.data() + size_t(y) * stride);
    if (outWidth != width || outHeight != height) {
      // The grey averaged down; the marks are made at the shown size.
      std::vector<uint8_t> scaled(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight) * 4);
      CDibScaler scaler;
      if (!scaler.Scale(width, height, 32, bgra.data(), outWidth, outHeight, 32, scaled.data())) return false;
      bgra.swap(scaled);
    }
    const int64_t outStride = int64_t{outWidth} * 4;
    MarkChangedPixels(difference_, PsdRect{0, 0, width, height}, outWidth, outHeight, bgra.data(), outStride);
    const std::vector<PsdRect> regions = ScaledRegions(difference_, outWidth, outHeight);
    for (int32_t y = 0; y < outHeight; ++y) PaintOutlineRow(bgra.data() + y * outStride, outWidth, y, regions);
  } catch (const std::bad_alloc&) {
    bgra.clear();
    return false;
  }
  return true;
}

}  // namespace tandrel
