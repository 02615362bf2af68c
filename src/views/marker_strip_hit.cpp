#include "views/marker_strip_hit.h"

#include <cstdlib>

namespace tandrel {

int32_t NearestDifferenceMarker(const MarkerStripState& state, int32_t width, int32_t height, int32_t y) {
  const int64_t count = static_cast<int64_t>(state.markers.size());
  if (count == 0) return -1;
  const MarkerStripLayout layout(width, height, state.markers.size());
  // The marker under y; above the first or below the last, the end one.
  int64_t at = 0;
  while (at + 1 < count && layout.MarkerTop(at + 1) <= y) ++at;
  int64_t best = -1;
  for (int64_t i = 0; i < count; ++i) {
    if (state.markers[static_cast<size_t>(i)] != kMarkerDiffersColor) continue;
    if (best < 0 || std::llabs(i - at) < std::llabs(best - at)) best = i;
  }
  return static_cast<int32_t>(best);
}

}  // namespace tandrel
