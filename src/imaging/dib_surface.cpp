/*
 * Holds one 32-bit pixel buffer that is reallocated only when a requested size is larger than the
 * allocated one or the depth changes. It copies pixels between that buffer and compact images.
 * Create stores the requested size in width_ and height_, while the allocated size may stay
 * larger, so rows are always RowBytes apart. Every other method needs an earlier successful Create
 * and works on the top-left corner.
 */
#include "imaging/dib_surface.h"

#include <cstddef>
#include <new>

#include "imaging/pixel_ops.h"

namespace tandrel {

bool CDibSurface::Create(int32_t w, int32_t h, int bitsPerPixel) {
  if (w <= 0 || h <= 0 || bitsPerPixel <= 0) return false;
  if (bitsPerPixel != 32) return false;  // the only depth this system draws
  // Example: after Create(100, 50), a call to Create(80, 40) keeps the 100 x 50 buffer and its
  // pixels, but Create(80, 60) allocates a new, zeroed 80 x 60 one. The first call always
  // allocates, because bitsPerPixel_ starts at 0.
  if (!Fits(w, h) || bitsPerPixel != bitsPerPixel_) {
    Release();
    try {
      bits_.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    } catch (const std::bad_alloc&) {
      Release();
      return false;
    }
    bitsPerPixel_ = bitsPerPixel;
    allocatedWidth_ = w;
    allocatedHeight_ = h;
  }
  width_ = w;
  height_ = h;
  return true;
}

void CDibSurface::Release() {
  std::vector<uint8_t>().swap(bits_);
  bitsPerPixel_ = 0;
  allocatedWidth_ = allocatedHeight_ = width_ = height_ = 0;
}

bool CDibSurface::CopyIn(int32_t w, int32_t h, int bitsPerPixel, const uint8_t* pixels) {
  if (!HasBitmap() || bitsPerPixel != 32 || !pixels || w <= 0 || h <= 0) return false;
  CopyRectPixels({0, 0, w, h}, pixels, {0, 0, allocatedWidth_, allocatedHeight_}, bits_.data());
  return true;
}

bool CDibSurface::CopyOut(int32_t w, int32_t h, int bitsPerPixel, uint8_t* out) const {
  if (!Fits(w, h) || bitsPerPixel != 32 || !out) return false;
  CopyRectPixels({0, 0, allocatedWidth_, allocatedHeight_}, bits_.data(), {0, 0, w, h}, out);
  return true;
}

bool CDibSurface::WriteGrayBytes(int32_t w, int32_t h, const uint8_t* source, int step) {
  if (!Fits(w, h) || !source) return false;
  int64_t i = 0;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* p = bits_.data() + y * RowBytes();
    for (int32_t x = 0; x < w; ++x, p += 4, i += step) p[0] = p[1] = p[2] = source[i];
  }
  return true;
}

bool CDibSurface::ReadByteChannel(int32_t w, int32_t h, uint8_t* destination, int step) const {
  if (!Fits(w, h) || !destination) return false;
  int64_t i = 0;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* p = bits_.data() + y * RowBytes();
    for (int32_t x = 0; x < w; ++x, p += 4, i += step) destination[i] = p[0];
  }
  return true;
}

}  // namespace tandrel
