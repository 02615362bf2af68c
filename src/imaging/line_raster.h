#pragma once
// One-pixel lines given in closed form, so that a line drawn into any part of
// an image sets exactly the pixels it sets in the whole image, and a line far
// outside the image costs nothing per pixel.
#include <cstdint>

#include "psd/psd_rect.h"

namespace tandrel {

struct LinePoint {
  int64_t x = 0;
  int64_t y = 0;
};

// Pixel i of the line from a to b (0 <= i <= n, n = max(|dx|, |dy|)) is
// a + round(i x d / n), halves rounded up. Calls plot(x, y) for every such
// pixel inside clip, in order from a. With includeEnd false the last pixel
// (b itself) is left out, as a pen that moves to b does.
template <typename Plot>
void RasterLine(LinePoint a, LinePoint b, const PsdRect& clip, bool includeEnd, Plot plot);

namespace line_raster_detail {
inline int64_t Abs(int64_t v) { return v < 0 ? -v : v; }
// floor((2 num + den) / (2 den)) for den > 0: num / den rounded, halves up.
inline int64_t RoundDiv(int64_t num, int64_t den) {
  const int64_t n2 = 2 * num + den, d2 = 2 * den;
  return n2 >= 0 ? n2 / d2 : -((-n2 + d2 - 1) / d2);
}
}  // namespace line_raster_detail

template <typename Plot>
void RasterLine(LinePoint a, LinePoint b, const PsdRect& clip, bool includeEnd, Plot plot) {
  using namespace line_raster_detail;
  if (clip.IsEmpty()) return;
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  const int64_t n = Abs(dx) > Abs(dy) ? Abs(dx) : Abs(dy);
  int64_t last = includeEnd ? n : n - 1;
  if (n == 0) {
    if (includeEnd && a.x >= clip.left && a.x < clip.right && a.y >= clip.top && a.y < clip.bottom) plot(a.x, a.y);
    return;
  }
  auto px = [&](int64_t i) { return a.x + RoundDiv(i * dx, n); };
  auto py = [&](int64_t i) { return a.y + RoundDiv(i * dy, n); };
  // Both coordinates are monotone in i: find the first and last i whose
  // pixel lies inside the clip, one coordinate at a time, by bisection.
  int64_t lo = 0, hi = last;
  auto narrow = [&](auto coord, int64_t d, int64_t low, int64_t high) {
    // Keep i with low <= coord(i) < high.
    if (lo > hi) return;
    auto inside_from_start = [&](int64_t i) { return d >= 0 ? coord(i) >= low : coord(i) < high; };
    auto inside_to_end = [&](int64_t i) { return d >= 0 ? coord(i) < high : coord(i) >= low; };
    // First i that satisfies inside_from_start (monotone false..true).
    int64_t l = lo, h = hi + 1;
    while (l < h) {
      const int64_t m = l + (h - l) / 2;
      if (inside_from_start(m)) h = m; else l = m + 1;
    }
    lo = l;
    // Last i that satisfies inside_to_end (monotone true..false).
    l = lo - 1;
    h = hi;
    while (l < h) {
      const int64_t m = l + (h - l + 1) / 2;
      if (inside_to_end(m)) l = m; else h = m - 1;
    }
    hi = l;
  };
  narrow(px, dx, clip.left, clip.right);
  narrow(py, dy, clip.top, clip.bottom);
  for (int64_t i = lo; i <= hi; ++i) plot(px(i), py(i));
}

}  // namespace tandrel
