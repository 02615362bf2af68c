#pragma once
// The narrow strip between the two lists: one marker per visible row, red
// where something differs, with brackets around the rows the list shows and
// an arrowhead at the selected row. The window keeps a MarkerStripState and
// paints it through PaintMarkerStrip.
#include <cstdint>
#include <vector>

#include "views/row_drawing.h"

namespace tandrel {

class CLayerItem;

constexpr uint32_t kMarkerDiffersColor = 0xD23232;  // (210, 50, 50)
constexpr uint32_t kMarkerSameColor = 0xA4A098;     // (164, 160, 152)

// The marker of a visible row: red when the row or anything below it differs.
uint32_t MarkerColor(const CLayerItem& row);

struct MarkerStripState {
  std::vector<uint32_t> markers;  // 0xRRGGBB, one per visible row of the left list
  int32_t topIndex = -1;          // the list's top item
  int32_t lastIndex = -1;         // the list's last item at least partly visible
  int32_t selectionIndex = -1;    // the list's selected item
};

// Positions of the strip's parts for a client area width x height.
struct MarkerStripLayout {
  int32_t x0 = 0;        // left edge of the markers
  int32_t barWidth = 0;  // width of the markers
  int64_t scale = 0;     // marker height in pixels, 8 fraction bits

  MarkerStripLayout(int32_t width, int32_t height, size_t markerCount);
  // Top of marker i (bottom of marker i - 1); MarkerTop(n) is the bottom of the last.
  int64_t MarkerTop(int64_t i) const { return ((scale * i) >> 8) + 4; }
};

void PaintMarkerStrip(ICanvas& canvas, int32_t width, int32_t height, const MarkerStripState& state,
                      const SystemColors& colors);

}  // namespace tandrel
