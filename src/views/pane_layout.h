#pragma once
// Geometry of the comparison window's panes for a client size and splitter
// position, and of the small pieces inside them (the information strips'
// two texts, the progress bar in the status bar).
#include <array>
#include <cstdint>

#include "psd/psd_rect.h"

namespace tandrel {

struct PaneBox {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PaneBox&) const = default;
};

struct SidePanes {
  PaneBox nameBox;
  PaneBox loadButton;
  PaneBox browseButton;
  PaneBox photoshopButton;
  PaneBox preview;
  PaneBox strip;
  PaneBox list;
};

struct ComparisonPanes {
  std::array<SidePanes, 2> side;  // 0 left, 1 right
  PaneBox markerStrip;
  std::array<PaneBox, 5> toolButtons;  // Drag, Zoom area, Zoom in, Zoom out, Fit
};

inline constexpr int32_t kSideButtonWidth = 25;
inline constexpr int32_t kToolButtonWidth = 25;
inline constexpr int32_t kToolButtonHeight = 23;
inline constexpr int32_t kCentreColumnWidth = 26;

// width x height: the view's client size; splitterTop and splitterBottom: the
// splitter bar's top and bottom edges in view coordinates.
ComparisonPanes LayoutPanes(int32_t width, int32_t height, int32_t splitterTop, int32_t splitterBottom);

// The swipe, onion skin and blink modes show one preview over both sides:
// it spans from the left preview's left edge to the right one's right edge,
// less a column at its left where the tool buttons stand, so that they cover
// none of the picture; the left information strip starts right of that
// column too, so that a short preview's buttons never cover its text.
struct OnePreviewPanes {
  PaneBox preview;
  PaneBox leftStrip;
  std::array<PaneBox, 5> toolButtons;
};
OnePreviewPanes LayoutOnePreview(const ComparisonPanes& panes);

// The file title and the time text of an information strip sized cx x cy.
struct StripBoxes {
  PaneBox title;
  PaneBox time;
};
StripBoxes LayoutInfoStrip(int32_t cx, int32_t cy);

// The progress bar inside the status bar's message pane: it starts after the
// text "Loading..." (textWidth, or a negative value when it cannot be measured).
PaneBox PlaceProgressBar(const PsdRect& messagePane, int32_t textWidth);

}  // namespace tandrel
