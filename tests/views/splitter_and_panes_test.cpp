// The splitter's placement and drag limits, and the geometry of the
// comparison window's panes.
#include <gtest/gtest.h>

#include "views/pane_layout.h"
#include "views/splitter_model.h"
#include "views/splitter_grip.h"

namespace tandrel {
namespace {

CSplitterModel ViewSplitter(float fraction) {
  CSplitterModel s;
  s.SetLimits(CSplitterModel::kViewMinimumTop, CSplitterModel::kViewMinimumBottom);
  s.SetFraction(fraction);
  return s;
}

TEST(Splitter, FractionRoundTripsThroughADrag) {
  CSplitterModel s = ViewSplitter(0.0f);
  const PsdRect bar = s.DragTo(300, {0, 0, 800, 600});
  EXPECT_EQ(s.Fraction(), 0.5f);
  EXPECT_EQ(bar, (PsdRect{0, 300, 800, 304}));
  // The next start, in a view 500 pixels high: (500 - 4) x 0.5.
  const CSplitterModel next = ViewSplitter(s.Fraction());
  EXPECT_EQ(next.Reposition({0, 0, 800, 500}).top, 248);
}

TEST(Splitter, LimitsHoldForPlacementAndDrag) {
  struct Case {
    float fraction;
    int32_t height;
    int32_t expectedTop;
  };
  for (const Case& c : {Case{0.0f, 600, 156},    // nothing stored: at the top minimum
                        Case{0.99f, 600, 570},   // 30 above the bottom
                        Case{0.5f, 150, 120},    // too small for both: the bottom limit wins
                        Case{0.5f, 20, 0},       // never above the top
                        Case{0.5f, 600, 298}}) {
    EXPECT_EQ(ViewSplitter(c.fraction).Reposition({0, 0, 700, c.height}).top, c.expectedTop)
        << c.fraction << " in " << c.height;
  }
  CSplitterModel s = ViewSplitter(0.5f);
  EXPECT_EQ(s.DragTo(40, {0, 0, 700, 600}).top, 156);
  EXPECT_FLOAT_EQ(s.Fraction(), 156.0f / 600.0f);
  EXPECT_EQ(s.DragTo(590, {0, 0, 700, 600}).top, 570);
  EXPECT_EQ(s.DragTo(-50, {0, 0, 700, 20}).top, 0);
  EXPECT_EQ(s.DragTo(10, {0, 0, 700, 0}).top, 0);  // empty parent: no division by zero
}

TEST(Splitter, GripDotsSitInTheMiddleOfTheBar) {
  const std::vector<PsdRect> dots = SplitterGripDots(1000, 4);
  ASSERT_EQ(dots.size(), 9u);
  // 9 dots 6 apart: 50 pixels wide, centred in 1000.
  EXPECT_EQ(dots.front(), (PsdRect{475, 1, 477, 3}));
  EXPECT_EQ(dots.back(), (PsdRect{523, 1, 525, 3}));
  EXPECT_EQ(SplitterGripDots(51, 4).size(), 0u) << "too narrow";
  EXPECT_EQ(SplitterGripDots(52, 4).front(), (PsdRect{1, 1, 3, 3}));
  EXPECT_TRUE(SplitterGripDots(1000, 3).empty()) << "too thin";
}

TEST(PaneLayout, MatchesTheTableAtOneSize) {
  const ComparisonPanes p = LayoutPanes(1000, 700, 300, 304);
  // E = (1000 - 26) / 2 - 4 = 483, F = 513, R = 483, C = 500.
  EXPECT_EQ(p.side[0].nameBox, (PaneBox{4, 4, 383, 21}));
  EXPECT_EQ(p.side[0].loadButton, (PaneBox{389, 4, 25, 21}));
  EXPECT_EQ(p.side[0].browseButton, (PaneBox{416, 4, 25, 21}));
  EXPECT_EQ(p.side[0].photoshopButton, (PaneBox{445, 4, 25, 21}));
  EXPECT_EQ(p.side[1].nameBox, (PaneBox{513, 4, 383, 21}));
  EXPECT_EQ(p.side[1].loadButton, (PaneBox{898, 4, 25, 21}));
  EXPECT_EQ(p.side[1].browseButton, (PaneBox{925, 4, 25, 21}));
  EXPECT_EQ(p.side[1].photoshopButton, (PaneBox{954, 4, 25, 21}));
  EXPECT_EQ(p.side[0].preview, (PaneBox{4, 29, 483, 248}));
  EXPECT_EQ(p.side[1].preview, (PaneBox{513, 29, 483, 248}));
  EXPECT_EQ(p.side[0].strip, (PaneBox{4, 277, 483, 24}));
  EXPECT_EQ(p.side[1].strip, (PaneBox{513, 277, 483, 24}));
  EXPECT_EQ(p.side[0].list, (PaneBox{4, 303, 483, 397}));
  EXPECT_EQ(p.side[1].list, (PaneBox{513, 303, 483, 397}));
  EXPECT_EQ(p.markerStrip, (PaneBox{487, 304, 26, 397}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.toolButtons[i], (PaneBox{488, 36 + 24 * i, 25, 23}));
}

TEST(PaneLayout, TwentySixPixelsWiderGrowsEachPaneByThirteen) {
  for (int32_t w : {700, 701, 1000, 1333}) {
    const ComparisonPanes a = LayoutPanes(w, 600, 250, 254);
    const ComparisonPanes b = LayoutPanes(w + 26, 600, 250, 254);
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(b.side[side].preview.width - a.side[side].preview.width, 13) << w;
      EXPECT_EQ(b.side[side].list.width - a.side[side].list.width, 13) << w;
    }
    // The centre column between the panes stays 26 wide.
    auto gap = [](const ComparisonPanes& p) { return p.side[1].list.x - (p.side[0].list.x + p.side[0].list.width); };
    EXPECT_EQ(gap(a), 26) << w;
    EXPECT_EQ(gap(b), 26) << w;
    EXPECT_EQ(b.markerStrip.width, 26);
  }
}

// Swipe, onion skin and blink: the joined preview reaches the right pane's
// right edge, and no tool button covers it or the left strip, even when the
// splitter leaves the previews shorter than the button column.
TEST(PaneLayout, OnePreviewKeepsTheToolButtonsOffThePicture) {
  auto overlap = [](const PaneBox& a, const PaneBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  for (int32_t splitter : {300, 120}) {
    const ComparisonPanes p = LayoutPanes(1000, 700, splitter, splitter + 4);
    const OnePreviewPanes one = LayoutOnePreview(p);
    EXPECT_EQ(one.preview.x + one.preview.width, p.side[1].preview.x + p.side[1].preview.width);
    EXPECT_EQ(one.preview.y, p.side[0].preview.y);
    EXPECT_EQ(one.preview.height, p.side[0].preview.height);
    EXPECT_EQ(one.leftStrip.x + one.leftStrip.width, p.side[0].strip.x + p.side[0].strip.width);
    for (const PaneBox& button : one.toolButtons) {
      EXPECT_FALSE(overlap(button, one.preview)) << splitter;
      EXPECT_FALSE(overlap(button, one.leftStrip)) << splitter;
      EXPECT_GE(button.x, p.side[0].preview.x);
    }
  }
}

TEST(PaneLayout, StripTextsAndProgressBar) {
  const StripBoxes s = LayoutInfoStrip(483, 24);
  EXPECT_EQ(s.title, (PaneBox{4, 2, 299, 20}));
  EXPECT_EQ(s.time, (PaneBox{307, 2, 172, 20}));
  EXPECT_EQ(PlaceProgressBar({10, 2, 410, 20}, 56), (PaneBox{70, 2, 336, 18}));
  EXPECT_EQ(PlaceProgressBar({10, 2, 410, 20}, -1), (PaneBox{110, 2, 296, 18}));
}

}  // namespace
}  // namespace tandrel
