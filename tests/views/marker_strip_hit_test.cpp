// Which difference a click on the marker strip picks.
#include "views/marker_strip_hit.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(MarkerStripHit, TheMarkerUnderThePointOrTheNearestRedOne) {
  constexpr uint32_t R = kMarkerDiffersColor, G = kMarkerSameColor;
  MarkerStripState state;
  // Ten markers in a strip 108 high: 10 pixels each from y = 4.
  state.markers = {G, R, G, G, G, G, G, R, G, G};
  const struct {
    int32_t y;
    int32_t row;
  } cases[] = {
      {14, 1},   // on the red marker
      {23, 1},   // its last pixel
      {24, 1},   // marker 2: red 1 is nearer than red 7
      {44, 1},   // marker 4: 3 away from 1 and from 7, the upper wins
      {54, 7},   // marker 5: nearer to 7
      {0, 1},    // above the first marker
      {107, 7},  // below the last
  };
  for (const auto& c : cases) EXPECT_EQ(NearestDifferenceMarker(state, 26, 108, c.y), c.row) << c.y;

  state.markers = {G, G};
  EXPECT_EQ(NearestDifferenceMarker(state, 26, 108, 10), -1);
  state.markers.clear();
  EXPECT_EQ(NearestDifferenceMarker(state, 26, 108, 10), -1);
}

}  // namespace
}  // namespace tandrel
