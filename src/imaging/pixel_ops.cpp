/*
 * Copies, blends, fills and premultiplies 32-bit blue, green, red, alpha pixels. Copying and
 * blending touch only the intersection that IntersectRects finds, and each buffer is addressed
 * with the row length of its own rectangle.
 */
#include "imaging/pixel_ops.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tandrel {

bool IntersectRects(const PsdRect& a, const PsdRect& b, PsdRect& out) {
  out.left = std::max(a.left, b.left);
  out.right = std::min(a.right, b.right);
  if (out.left >= out.right) return false;
  out.top = std::max(a.top, b.top);
  out.bottom = std::min(a.bottom, b.bottom);
  return out.top < out.bottom;
}

void CopyRectPixels(const PsdRect& srcRect, const uint8_t* src, const PsdRect& dstRect, uint8_t* dst) {
  PsdRect common;
  if (!src || !dst || !IntersectRects(srcRect, dstRect, common)) return;
  const int64_t srcRow = srcRect.Width() * 4;
  const int64_t dstRow = dstRect.Width() * 4;
  const size_t bytes = static_cast<size_t>(common.Width() * 4);
  // The offset is taken in 64 bits before multiplying by the row length. For example, source left
  // 10, top 5, width 100 with the common area at (12, 7) gives 2 x 400 + 2 x 4 = 808 bytes.
  const uint8_t* s = src + (int64_t{common.top} - srcRect.top) * srcRow + (int64_t{common.left} - srcRect.left) * 4;
  uint8_t* d = dst + (int64_t{common.top} - dstRect.top) * dstRow + (int64_t{common.left} - dstRect.left) * 4;
  for (int64_t y = common.top; y < common.bottom; ++y, s += srcRow, d += dstRow) std::memcpy(d, s, bytes);
}

void FillChecker(int32_t width, int32_t height, uint8_t* out, int32_t cell, uint32_t colorA, uint32_t colorB) {
  if (!out || width <= 0 || height <= 0 || cell <= 0) return;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = out + int64_t{y} * width * 4;
    for (int32_t x = 0; x < width; ++x, p += 4) {
      // For example, with cell 4, pixel (5, 2) gives 2/4 + 5/4 = 0 + 1, which is odd, so it takes
      // colorA.
      const uint32_t c = ((y / cell + x / cell) & 1) ? colorA : colorB;
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
      p[3] = 0;
    }
  }
}

void BlendOver(const PsdRect& dstRect, uint8_t* dst, const PsdRect& srcRect, const uint8_t* src) {
  PsdRect common;
  if (!src || !dst || !IntersectRects(srcRect, dstRect, common)) return;
  const int64_t srcRow = srcRect.Width() * 4;
  const int64_t dstRow = dstRect.Width() * 4;
  const int64_t width = common.Width();
  const uint8_t* s = src + (int64_t{common.top} - srcRect.top) * srcRow + (int64_t{common.left} - srcRect.left) * 4;
  uint8_t* d = dst + (int64_t{common.top} - dstRect.top) * dstRow + (int64_t{common.left} - dstRect.left) * 4;
  for (int64_t y = common.top; y < common.bottom; ++y, s += srcRow, d += dstRow) {
    for (int64_t x = 0; x < width; ++x) {
      const int a = s[4 * x + 3];
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const int dv = d[4 * x + c];
        // The shift by 8 divides by 256, so alpha 255 never reaches the source exactly: d 0, s 255
        // gives 254. Negative differences floor: d 255, s 0, a 128 gives -32640 >> 8 = -128, so
        // the result is 127.
        d[4 * x + c] = static_cast<uint8_t>(dv + (((s[4 * x + c] - dv) * a) >> 8));
      }
    }
  }
}

bool PremultiplyAlpha(uint8_t* pixels, int64_t count) {
  // The alpha bytes of two pixels read as one word.
  constexpr uint64_t kAlphas =
      std::endian::native == std::endian::little ? 0xFF000000FF000000ull : 0x000000FF000000FFull;
  constexpr int64_t kGroup = 8;
  bool translucent = false;
  for (int64_t i = 0; pixels && i < count;) {
    // Most images are opaque almost everywhere: eight opaque pixels at a time are passed.
    if (i + kGroup <= count) {
      uint64_t words[4];
      std::memcpy(words, pixels + 4 * i, sizeof words);
      if ((words[0] & words[1] & words[2] & words[3] & kAlphas) == kAlphas) {
        i += kGroup;
        continue;
      }
    }
    // At most one group is handled pixel by pixel, and then the fast check is tried again.
    for (const int64_t end = std::min(count, i + kGroup); i < end; ++i) {
      uint8_t* p = pixels + 4 * i;
      const unsigned a = p[3];
      if (a == 255) continue;
      translucent = true;
      // The +127 rounds to nearest. For example, c 200, a 128 gives 25727 / 255 = 100.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
    }
  }
  return translucent;
}

}  // namespace tandrel
