/*
 * Paints the strip from a MarkerStripState: face colour around a column of markers from x0 to x0 +
 * barWidth, marker i spanning MarkerTop(i) to MarkerTop(i + 1). Heights use 8 fraction bits, so
 * markers can be thinner than a pixel. Brackets span the list's visible rows and an arrow marks
 * the selected one.
 */
#include "views/marker_strip.h"

#include <algorithm>

#include "compare/layer_item.h"
#include "imaging/canvas.h"

namespace tandrel {

namespace {

// This saturates instead of wrapping when narrowing to 32 bits.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

PsdRect Rect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return {Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
}

// A polyline as a pen draws it: every corner once, the last point left out.
void Polyline(ICanvas& canvas, const int64_t (&points)[4][2]) {
  // Three segments join the four points.
  for (int i = 0; i < 3; ++i)
    canvas.DrawLine(Clamp32(points[i][0]), Clamp32(points[i][1]), Clamp32(points[i + 1][0]),
                    Clamp32(points[i + 1][1]), kBlack);
}

}  // namespace

uint32_t MarkerColor(const CLayerItem& row) {
  // Any difference depth other than kNoDifference gives red.
  return row.differenceDepth != CLayerItem::kNoDifference ? kMarkerDiffersColor : kMarkerSameColor;
}

// Width 20 gives x0 7 and barWidth 6. Height 108 with 50 markers gives scale 100 * 256 / 50 = 512,
// two pixels a marker. With no markers the scale is 1.
MarkerStripLayout::MarkerStripLayout(int32_t width, int32_t height, size_t markerCount)
    : x0(width / 4 + 2),
      barWidth(width / 2 - 4),
      scale(markerCount == 0 ? 1 : (int64_t{height} - 8) * 256 / static_cast<int64_t>(markerCount)) {}

void PaintMarkerStrip(ICanvas& canvas, int32_t width, int32_t height, const MarkerStripState& state,
                      const SystemColors& colors) {
  const uint32_t face = colors.buttonFace;
  if (state.markers.empty()) {
    canvas.FillRect({0, 0, width, height}, face);
    return;
  }
  const MarkerStripLayout layout(width, height, state.markers.size());
  const int64_t x0 = layout.x0, b = layout.barWidth, s = layout.scale;
  canvas.FillRect({0, 0, width, 4}, face);
  canvas.FillRect(Rect(0, 0, x0, height), face);
  canvas.FillRect(Rect(x0 + b, 0, width, height), face);

  const int64_t count = static_cast<int64_t>(state.markers.size());
  for (int64_t i = 0; i < count; ++i) {
    const PsdRect marker = Rect(x0, layout.MarkerTop(i), x0 + b, layout.MarkerTop(i + 1));
    // With a scale under 256 a marker can round to zero height and is then skipped.
    if (!marker.IsEmpty()) canvas.FillRect(marker, state.markers[static_cast<size_t>(i)]);
  }
  canvas.FillRect(Rect(0, layout.MarkerTop(count), width, height), face);

  if (state.topIndex >= 0) {
    const int64_t y1 = layout.MarkerTop(state.topIndex);
    // y2 is the last pixel row of the last visible item.
    const int64_t y2 = layout.MarkerTop(int64_t{state.lastIndex} + 1) - 1;
    Polyline(canvas, {{x0, y1}, {x0 - 3, y1}, {x0 - 3, y2}, {x0 + 1, y2}});
    Polyline(canvas, {{x0 + b, y1}, {x0 + b + 2, y1}, {x0 + b + 2, y2}, {x0 + b - 1, y2}});
  }
  if (state.selectionIndex >= 0) {
    // With scale 512 and selection 3, (1536 + 256) >> 8 is 7, plus 1 gives y 8.
    const int64_t y = ((int64_t{state.selectionIndex} * s + s / 2) >> 8) + 1;
    canvas.DrawPicture(RowPicture::kMarkerArrow, Clamp32(x0 - 8), Clamp32(y));
  }
}

}  // namespace tandrel
