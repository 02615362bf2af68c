#pragma once
// A click on the marker strip: which difference it picks.
#include <cstdint>

#include "views/marker_strip.h"

namespace tandrel {

// The visible row of the nearest red marker to the strip's point y (a strip
// of width x height showing state's markers): the marker under y when it is
// red, else the closest red one above or below, the upper one on a tie;
// -1 when no marker is red.
int32_t NearestDifferenceMarker(const MarkerStripState& state, int32_t width, int32_t height, int32_t y);

}  // namespace tandrel
