/*
 * Turns the client size and the splitter's edges into pixel boxes for the comparison window's
 * panes, buttons and strips. Both sides get the same width either side of a centre column. Boxes
 * above the splitter follow splitterTop, and those below run from splitterBottom to the bottom
 * edge. LayoutOnePreview only rereads what LayoutPanes returns.
 */
#include "views/pane_layout.h"

namespace tandrel {

ComparisonPanes LayoutPanes(int32_t w, int32_t h, int32_t s, int32_t b) {
  // For width 800: e = 383, f = 413, r = 383, c = 400.
  const int32_t e = (w - kCentreColumnWidth) / 2 - 4;  // left pane width
  const int32_t f = (w + kCentreColumnWidth) / 2;      // right pane x
  const int32_t r = w - 4 - f;                         // right pane width
  const int32_t c = w / 2;
  // Leaves 100 pixels beside the name box for its buttons.
  const int32_t box = e - 100;

  ComparisonPanes p;
  SidePanes& left = p.side[0];
  left.nameBox = {4, 4, box, 21};
  left.loadButton = {box + 6, 4, kSideButtonWidth, 21};
  left.browseButton = {box + 33, 4, kSideButtonWidth, 21};
  left.photoshopButton = {box + 62, 4, kSideButtonWidth, 21};
  left.preview = {4, 29, e, s - 52};
  left.strip = {4, s - 23, e, 24};
  left.list = {4, b - 1, e, h - b + 1};

  SidePanes& right = p.side[1];
  right.nameBox = {f, 4, box, 21};
  right.loadButton = {f + box + 2, 4, kSideButtonWidth, 21};
  right.browseButton = {f + box + 29, 4, kSideButtonWidth, 21};
  right.photoshopButton = {f + box + 58, 4, kSideButtonWidth, 21};
  right.preview = {f, 29, r, s - 52};
  right.strip = {f, s - 23, r, 24};
  right.list = {f, b - 1, r, h - b + 1};

  p.markerStrip = {c - 13, b, kCentreColumnWidth, h - b + 1};
  // Rows are 24 apart for buttons 23 high.
  for (int i = 0; i < 5; ++i) p.toolButtons[i] = {c - 12, 36 + 24 * i, kToolButtonWidth, kToolButtonHeight};
  return p;
}

OnePreviewPanes LayoutOnePreview(const ComparisonPanes& panes) {
  const PaneBox& left = panes.side[0].preview;
  const PaneBox& right = panes.side[1].preview;
  constexpr int32_t kColumn = kToolButtonWidth + 4;
  OnePreviewPanes one;
  // With the 800 example the preview gets x 33 and width 763.
  one.preview = {left.x + kColumn, left.y, right.x + right.width - left.x - kColumn, left.height};
  const PaneBox& strip = panes.side[0].strip;
  one.leftStrip = {strip.x + kColumn, strip.y, strip.width - kColumn, strip.height};
  // The buttons keep their rows of the centre column.
  for (int i = 0; i < 5; ++i) one.toolButtons[i] = {left.x, panes.toolButtons[i].y, kToolButtonWidth, kToolButtonHeight};
  return one;
}

StripBoxes LayoutInfoStrip(int32_t cx, int32_t cy) {
  // The time box is 172 wide, starts 4 pixels right of the title's end and ends 4 pixels from the
  // edge.
  return {{4, 2, cx - 184, cy - 4}, {cx - 176, 2, 172, cy - 4}};
}

PaneBox PlaceProgressBar(const PsdRect& pane, int32_t textWidth) {
  // A text that could not be measured leaves a 100 pixel gap.
  const int32_t offset = textWidth < 0 ? 100 : textWidth + 4;
  return {pane.left + offset, pane.top, static_cast<int32_t>(pane.Width()) - offset - 4,
          static_cast<int32_t>(pane.Height())};
}

}  // namespace tandrel
