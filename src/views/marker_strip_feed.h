#pragma once
// What a layers list tells the marker strip beside it: one colour per
// visible row and which rows are on screen.
#include <cstdint>

namespace tandrel {

class IMarkerStripFeed {
 public:
  virtual ~IMarkerStripFeed() = default;
  virtual void ClearMarkers() = 0;
  virtual void AppendMarker(uint32_t rgb) = 0;  // 0xRRGGBB
  // The list's top item, last item at least partly visible and selected
  // item (-1: none); the strip repaints.
  virtual void SetIndexes(int32_t top, int32_t last, int32_t selection) = 0;
};

}  // namespace tandrel
