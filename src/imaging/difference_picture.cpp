/*
 * Paints the parts of a difference picture onto caller-owned rows of blue, green, red, alpha
 * bytes. The composite is turned pale grey, changed pixels are marked plain or shaded, and
 * one-pixel outlines are drawn just outside region boxes. Nothing is kept between calls except the
 * shade table. PaintBoxOutlineRow serves streamed rows and PaintOutlines a whole strided picture,
 * and both place the same outline.
 */
#include "imaging/difference_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tandrel {

namespace {

void Put(uint8_t* bgra, int32_t width, int64_t x, const uint8_t color[4]) {
  if (x >= 0 && x < width) std::memcpy(bgra + x * 4, color, 4);
}

}  // namespace

namespace {

// Brightness from the usual weights (in 256ths), lifted into the upper three
// quarters of the range.
uint32_t PaleGreyOf(uint32_t blue, uint32_t green, uint32_t red) {
  // The weights add up to 256, so white gives (256 x 255) >> 8 = 255. The lift maps luma 0 to 64
  // and luma 255 to 64 + 191 = 255, so the result always fits a byte.
  const uint32_t luma = (29u * blue + 150u * green + 77u * red) >> 8;
  return 64 + luma * 3 / 4;
}

}  // namespace

void PaleGrey(uint8_t* bgra, int32_t count) {
  for (int32_t i = 0; i < count; ++i, bgra += 4) {
    const uint8_t grey = uint8_t(PaleGreyOf(bgra[0], bgra[1], bgra[2]));
    bgra[0] = bgra[1] = bgra[2] = grey;
  }
}

void PaleGreyPremultiplied(uint8_t* bgra, int32_t count) {
  for (int32_t i = 0; i < count; ++i, bgra += 4) {
    const uint32_t alpha = bgra[3];
    if (alpha == 255) {
      bgra[0] = bgra[1] = bgra[2] = uint8_t(PaleGreyOf(bgra[0], bgra[1], bgra[2]));
      continue;
    }
    if (alpha == 0) {
      bgra[0] = bgra[1] = bgra[2] = 0;
      continue;
    }
    // Straight colour, rounded; a sample above its alpha (not truly
    // premultiplied) counts as full.
    auto straight = [alpha](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + alpha / 2) / alpha); };
    // Example: alpha 128 and a sample of 64 give (16320 + 64) / 128 = 128 as the straight value.
    // The grey is then scaled back by alpha / 255, with rounding.
    const uint32_t grey = PaleGreyOf(straight(bgra[0]), straight(bgra[1]), straight(bgra[2]));
    bgra[0] = bgra[1] = bgra[2] = uint8_t((grey * alpha + 127) / 255);
  }
}

void PaintChanged(uint8_t* bgra, const uint8_t* changed, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (changed[i]) std::memcpy(bgra + int64_t{i} * 4, kChangedPixelColor, 4);
}

namespace {

// Green of the shade at each difference: 220 (yellow) at 1, falling with
// the difference's logarithm to 0 (red) at kFullShadeDifference.
struct ShadeTable {
  uint8_t green[256] = {};
  ShadeTable() {
    const double full = std::log2(double(kFullShadeDifference));
    for (int d = 1; d < 256; ++d) {
      // full is log2(128) = 7, so d = 16 gives share 4 / 7 and green 94, and every d from 128 up
      // gives 0. green[0] stays 0, but PaintChangedShaded never looks it up.
      const double share = std::min(1.0, std::log2(double(d)) / full);
      green[d] = uint8_t(std::lround(220.0 * (1.0 - share)));
    }
  }
};

const ShadeTable& Shades() {
  static const ShadeTable table;
  return table;
}

}  // namespace

void ChangeShade(uint8_t difference, uint8_t bgra[4]) {
  bgra[0] = 0;
  bgra[1] = Shades().green[difference];
  bgra[2] = 255;
  bgra[3] = 255;
}

void PaintChangedShaded(uint8_t* bgra, const uint8_t* difference, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (difference[i] != 0) ChangeShade(difference[i], bgra + int64_t{i} * 4);
}

void PaintBoxOutlineRow(uint8_t* bgra, int32_t width, int32_t y, const PsdRect& box) {
  // Computed in 64 bits so that subtracting one from the smallest int32 cannot overflow. Example:
  // box left 2, top 3, right 5, bottom 6 gives outline rows 2 and 6, drawn across x 1 to 5, while
  // rows 3 to 5 are marked only at x 1 and x 5.
  const int64_t top = int64_t{box.top} - 1, bottom = box.bottom;  // the outline's rows
  if (y < top || y > bottom) return;
  const int64_t left = int64_t{box.left} - 1, right = box.right;
  if (y == top || y == bottom) {
    for (int64_t x = std::max<int64_t>(left, 0); x <= std::min<int64_t>(right, width - 1); ++x)
      std::memcpy(bgra + x * 4, kRegionOutlineColor, 4);
  } else {
    Put(bgra, width, left, kRegionOutlineColor);
    Put(bgra, width, right, kRegionOutlineColor);
  }
}

void PaintOutlines(uint8_t* bgra, int32_t width, int32_t height, int64_t stride, const std::vector<PsdRect>& regions) {
  for (const PsdRect& box : regions) {
    const int64_t top = int64_t{box.top} - 1, bottom = box.bottom, left = int64_t{box.left} - 1, right = box.right;
    for (const int64_t y : {top, bottom}) {
      if (y < 0 || y >= height) continue;
      uint8_t* row = bgra + y * stride;
      for (int64_t x = std::max<int64_t>(left, 0); x <= std::min<int64_t>(right, width - 1); ++x)
        std::memcpy(row + x * 4, kRegionOutlineColor, 4);
    }
    for (int64_t y = std::max<int64_t>(top + 1, 0); y < std::min<int64_t>(bottom, height); ++y) {
      Put(bgra + y * stride, width, left, kRegionOutlineColor);
      Put(bgra + y * stride, width, right, kRegionOutlineColor);
    }
  }
}

}  // namespace tandrel
