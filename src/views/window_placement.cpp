/*
 * Turns a saved window box into settings text and back, rescales it between pixel scales, and fits
 * it onto the current screens. Parsing accepts only five integers with a positive size and a 0 or
 * 1 flag. Placement picks the screen of greatest overlap, then clamps each axis on its own with
 * FitAxis.
 */
#include "views/window_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tandrel {

namespace {

int64_t OverlapArea(const ScreenBox& a, const ScreenBox& b) {
  // Ends are summed in 64 bits so x + width cannot overflow; a zero or negative extent means no
  // overlap and gives 0.
  const int64_t w = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width) - std::max(a.x, b.x);
  const int64_t h = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// One axis: the length fitted to the screen, the start moved inside it.
void FitAxis(int32_t& start, int32_t& length, int32_t screenStart, int32_t screenLength, int32_t minimum) {
  // The lower bound is min(minimum, screen), so a screen narrower than the minimum gives the
  // screen's size. For a screen from 0 to 1920, a width of 2500 becomes 1920 and the start is
  // pinned to 0.
  length = std::clamp(length, std::min(minimum, screenLength), screenLength);
  const int64_t last = int64_t{screenStart} + screenLength - length;
  start = static_cast<int32_t>(std::clamp<int64_t>(start, screenStart, last));
}

}  // namespace

std::string FormatWindowPlacement(const WindowPlacement& p) {
  char text[80];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d", p.normal.x, p.normal.y, p.normal.width, p.normal.height,
                p.maximized ? 1 : 0);
  return text;
}

std::optional<WindowPlacement> ParseWindowPlacement(const std::string& text) {
  WindowPlacement p;
  int maximized = 0;
  int end = 0;
  // %n stores how many characters were read; comparing it with the size rejects trailing text such
  // as "1,2,3,4,0x".
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d%n", &p.normal.x, &p.normal.y, &p.normal.width, &p.normal.height,
                  &maximized, &end) != 5 ||
      static_cast<size_t>(end) != text.size() || p.normal.width <= 0 || p.normal.height <= 0 ||
      (maximized != 0 && maximized != 1))
    return std::nullopt;
  p.maximized = maximized == 1;
  return p;
}

ScreenBox ScaledBox(const ScreenBox& box, double fromScale, double toScale) {
  // The negated comparisons also catch NaN, so any scale that is not positive leaves the box as it
  // was.
  if (!(fromScale > 0.0) || !(toScale > 0.0) || fromScale == toScale) return box;
  // The factor is from over to: a box saved at 2.0 and reopened at 1.0 has each value doubled, so
  // a width of 800 becomes 1600.
  const double factor = fromScale / toScale;
  auto scaled = [factor](int32_t value) {
    return static_cast<int32_t>(std::clamp<long long>(std::llround(value * factor), -1000000000LL, 1000000000LL));
  };
  return {scaled(box.x), scaled(box.y), scaled(box.width), scaled(box.height)};
}

ScreenBox PlaceOnScreens(const ScreenBox& saved, const std::vector<ScreenBox>& available, int32_t minimumWidth,
                         int32_t minimumHeight) {
  if (available.empty()) return saved;
  const ScreenBox* screen = &available.front();
  // best starts at 0, so only a positive overlap replaces the first screen, and on a tie the
  // earlier screen stays.
  int64_t best = 0;
  for (const ScreenBox& s : available) {
    const int64_t area = OverlapArea(saved, s);
    if (area > best) {
      best = area;
      screen = &s;
    }
  }
  ScreenBox placed = saved;
  FitAxis(placed.x, placed.width, screen->x, screen->width, minimumWidth);
  FitAxis(placed.y, placed.height, screen->y, screen->height, minimumHeight);
  return placed;
}

}  // namespace tandrel
