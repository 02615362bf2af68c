#include "views/splitter_grip.h"

#include <algorithm>

namespace tandrel {

namespace {
constexpr int32_t kDots = 9;
constexpr int32_t kDotSize = 2;
constexpr int32_t kPitch = kDotSize + 4;
}  // namespace

std::vector<PsdRect> SplitterGripDots(int32_t width, int32_t height) {
  const int32_t rowWidth = (kDots - 1) * kPitch + kDotSize;
  // A pixel of the bar's edge above and below the dots at least.
  if (width < rowWidth + 2 || height < kDotSize + 2) return {};
  const int32_t left = (width - rowWidth) / 2;
  const int32_t top = (height - kDotSize) / 2;
  std::vector<PsdRect> dots;
  for (int32_t i = 0; i < kDots; ++i)
    dots.push_back({left + i * kPitch, top, left + i * kPitch + kDotSize, top + kDotSize});
  return dots;
}

}  // namespace tandrel
