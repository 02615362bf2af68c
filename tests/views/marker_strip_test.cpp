// The marker strip's painting arithmetic: bands, markers in 8-bit fixed
// point, the visible-range brackets and the arrowhead at the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "compare/layer_item.h"
#include "views/marker_strip.h"
#include "imaging/recording_canvas.h"

namespace tandrel {
namespace {

using Calls = std::vector<std::string>;
// Only the first colour shows up in the expectations below, as the #F0F0F0 fill around and between
// the markers.
const SystemColors kStripColors{0xF0F0F0, 0xA0A0A0};

// Returns the recorded calls as text such as "FillRect left,top,right,bottom #RRGGBB", so tests
// compare painting as plain strings.
Calls PaintStrip(int32_t width, int32_t height, const MarkerStripState& state) {
  CRecordingCanvas canvas;
  PaintMarkerStrip(canvas, width, height, state, kStripColors);
  return canvas.Calls();
}

// Even rows get the differs colour and odd rows the same colour, so row 0 paints #D23232 and row 1
// paints #A4A098 in the expectations below.
MarkerStripState Markers(size_t count) {
  MarkerStripState state;
  for (size_t i = 0; i < count; ++i) state.markers.push_back(i % 2 ? kMarkerSameColor : kMarkerDiffersColor);
  return state;
}

// Top and bottom of every marker rectangle, in order.
std::vector<std::pair<int, int>> MarkerSpans(const Calls& calls) {
  // Spans come back in paint order, which is top to bottom for the markers.
  std::vector<std::pair<int, int>> spans;
  for (const std::string& call : calls) {
    int left = 0, top = 0, right = 0, bottom = 0;
    char color[8] = {};
    // sscanf returns 5 only when all fields parse, and %6s stops after six characters so color[8]
    // keeps its terminator. Only the two marker colours are kept, which leaves out the band fills.
    if (std::sscanf(call.c_str(), "FillRect %d,%d,%d,%d #%6s", &left, &top, &right, &bottom, color) == 5 &&
        (std::string(color) == "D23232" || std::string(color) == "A4A098"))
      spans.emplace_back(top, bottom);
  }
  return spans;
}

// 408 pixels less a 4-pixel margin above and below leaves 400 for 100 rows, so 4 pixels per row,
// which is 4 << 8 = 1024 in 8-bit fixed point; the bar runs from x 8 to 8 + 9 = 17.
TEST(MarkerStrip, HundredRowsInA408PixelStripAreFourPixelsEach) {
  const MarkerStripLayout layout(26, 408, 100);
  EXPECT_EQ(layout.x0, 8);
  EXPECT_EQ(layout.barWidth, 9);
  EXPECT_EQ(layout.scale, 1024);

  const Calls calls = PaintStrip(26, 408, Markers(100));
  // Three band fills come first (the top margin, left of the bar, right of the bar), then the
  // markers begin at y 4.
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 5),
            (Calls{"FillRect 0,0,26,4 #F0F0F0", "FillRect 0,0,8,408 #F0F0F0", "FillRect 17,0,26,408 #F0F0F0",
                   "FillRect 8,4,17,8 #D23232", "FillRect 8,8,17,12 #A4A098"}));
  const auto spans = MarkerSpans(calls);
  ASSERT_EQ(spans.size(), 100u);
  for (size_t i = 0; i < spans.size(); ++i)
    EXPECT_EQ(spans[i], std::make_pair(static_cast<int>(4 + 4 * i), static_cast<int>(8 + 4 * i))) << i;
  // The bottom margin is filled last, from 4 + 100 x 4 = 404 to 408.
  EXPECT_EQ(calls.back(), "FillRect 0,404,26,408 #F0F0F0") << "below the last marker";
}

// With 7 rows in 92 pixels, or 100 rows in 22, a row's height is not a whole number, yet each
// marker's top must be the previous one's bottom.
TEST(MarkerStrip, MarkersFollowEachOtherWithoutGapsForUnevenScales) {
  struct Case {
    int32_t height;
    size_t count;
    int lastBottom;
  } cases[] = {{100, 7, 95}, {50, 3, 46}, {1000, 999, 1000 - 8 + 4 - 1}, {30, 100, 25}};
  for (const Case& c : cases) {
    const auto spans = MarkerSpans(PaintStrip(20, c.height, Markers(c.count)));
    // The first marker starts below the 4-pixel top margin.
    int expectedTop = 4;
    for (const auto& span : spans) {
      EXPECT_EQ(span.first, expectedTop) << c.height << "/" << c.count;
      expectedTop = span.second;
    }
    // After the loop this holds the last marker's bottom, e.g. 25 for 100 rows in a 30-pixel
    // strip.
    EXPECT_EQ(expectedTop, c.lastBottom) << c.height << "/" << c.count;
  }
}

TEST(MarkerStrip, WithoutMarkersOnlyTheButtonFace) {
  MarkerStripState state;
  // Indices of 0 with no rows still draw no brackets and no arrow.
  state.topIndex = 0;
  state.selectionIndex = 0;
  EXPECT_EQ(PaintStrip(26, 300, state), (Calls{"FillRect 0,0,26,300 #F0F0F0"}));
}

// lastIndex 19 puts the lower bracket just above row 20; the arrow top is (12 x 1024 + 512) >> 8 =
// 50, plus 1 = 51. The left bracket runs from x0 = 8 out to 5, the right from 17 out to 19.
TEST(MarkerStrip, BracketsAroundTheVisibleRowsAndArrowAtTheSelection) {
  MarkerStripState state = Markers(100);
  state.topIndex = 10;
  state.lastIndex = 19;
  state.selectionIndex = 12;
  const Calls calls = PaintStrip(26, 408, state);
  // y1 = 10 x 4 + 4, y2 = 20 x 4 + 3; the arrow at (12 x 1024 + 512) >> 8 + 1.
  EXPECT_EQ(Calls(calls.end() - 7, calls.end()),
            (Calls{"Line 8,44 -> 5,44 #000000", "Line 5,44 -> 5,83 #000000", "Line 5,83 -> 9,83 #000000",
                   "Line 17,44 -> 19,44 #000000", "Line 19,44 -> 19,83 #000000", "Line 19,83 -> 16,83 #000000",
                   "Picture markerArrow 0,51"}));

  // An index of -1 turns both the brackets and the arrow off.
  state.topIndex = -1;
  state.selectionIndex = -1;
  const Calls plain = PaintStrip(26, 408, state);
  EXPECT_TRUE(std::none_of(plain.begin(), plain.end(), [](const std::string& call) {
    // rfind with position 0 is a prefix test.
    return call.rfind("Line", 0) == 0 || call.rfind("Picture", 0) == 0;
  }));
}

// Heights 0, 3 and 8 leave no room inside the two 4-pixel margins, and width 6 is narrower than
// the bar's right edge.
TEST(MarkerStrip, TinyStripsPaintNoInvertedRectangles) {
  for (int32_t height : {0, 3, 8}) {
    MarkerStripState state = Markers(5);
    state.topIndex = state.lastIndex = state.selectionIndex = 4;
    for (const std::string& call : PaintStrip(6, height, state)) {
      int left = 0, top = 0, right = 0, bottom = 0;
      // Four fields are enough here, because every fill is checked whatever its colour.
      if (std::sscanf(call.c_str(), "FillRect %d,%d,%d,%d", &left, &top, &right, &bottom) == 4) {
        EXPECT_TRUE(right >= left && bottom >= top) << height << ": " << call;
      }
    }
  }
}

// A default row paints the same colour; depth 1 with differenceDepth 3 paints the differs colour.
TEST(MarkerStrip, MarkerColourByDifferenceBelow) {
  CLayerItem_Folder row;
  EXPECT_EQ(MarkerColor(row), kMarkerSameColor);
  row.depth = 1;
  row.differenceDepth = 3;
  EXPECT_EQ(MarkerColor(row), kMarkerDiffersColor);
}

}  // namespace
}  // namespace tandrel
