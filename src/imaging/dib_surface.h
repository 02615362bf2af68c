#pragma once
// A memory drawing surface over a top-down 32-bit bitmap (blue, green, red,
// alpha bytes; the byte layout of a little-endian 0xAARRGGBB word). The
// bitmap only grows: asking for a size that fits keeps it and its pixels.
#include <cstdint>
#include <vector>

namespace tandrel {

class CDibSurface {
 public:
  // False for a zero or negative argument, a depth other than 32 or when the
  // bitmap cannot be allocated. A bitmap that is too small (or of another
  // depth) is replaced by one of exactly w x h; its pixels are lost.
  bool Create(int32_t w, int32_t h, int bitsPerPixel);
  void Release();

  // Copies a compact w x h image into the top-left corner (clipped to the bitmap).
  bool CopyIn(int32_t w, int32_t h, int bitsPerPixel, const uint8_t* pixels);
  // Copies the top-left w x h pixels out as a compact image.
  bool CopyOut(int32_t w, int32_t h, int bitsPerPixel, uint8_t* out) const;
  // For each of the top-left w x h pixels in row order: the next source byte
  // becomes its blue, green and red; the source advances by step.
  bool WriteGrayBytes(int32_t w, int32_t h, const uint8_t* source, int step);
  // For each of the top-left w x h pixels in row order: its blue byte is
  // stored at the destination, which advances by step.
  bool ReadByteChannel(int32_t w, int32_t h, uint8_t* destination, int step) const;

  bool HasBitmap() const { return !bits_.empty(); }
  uint8_t* Bits() { return bits_.data(); }
  const uint8_t* Bits() const { return bits_.data(); }
  int BitsPerPixel() const { return bitsPerPixel_; }
  int32_t AllocatedWidth() const { return allocatedWidth_; }
  int32_t AllocatedHeight() const { return allocatedHeight_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int64_t RowBytes() const { return int64_t{allocatedWidth_} * 4; }

 private:
  bool Fits(int32_t w, int32_t h) const {
    return HasBitmap() && w > 0 && h > 0 && w <= allocatedWidth_ && h <= allocatedHeight_;
  }

  std::vector<uint8_t> bits_;
  int bitsPerPixel_ = 0;
  int32_t allocatedWidth_ = 0, allocatedHeight_ = 0;
  int32_t width_ = 0, height_ = 0;
};

}  // namespace tandrel
