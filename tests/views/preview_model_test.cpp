// Zoom steps, offsets, scroll bars, gestures and the view-state transfer of
// one preview, without a window.
#include <gtest/gtest.h>

#include <vector>

#include "views/preview_model.h"

namespace tandrel {
namespace {

// A preview with a window of (viewW + 2) x (viewH + 2), 16-pixel scroll bars.
CPreviewModel MakePreview(int32_t viewW, int32_t viewH, int32_t imageW, int32_t imageH, int32_t tool) {
  // The scroll-bar extent is set before the window size, and the tool before the image, because
  // the fit tool fits as the image arrives. The 2 extra window pixels are not part of the view: a
  // 102-pixel window leaves 100.
  CPreviewModel m;
  m.SetScrollBarExtent(16, 16);
  m.SetWindowSize(viewW + 2, viewH + 2);
  m.SetTool(tool);
  m.SetImage(imageW, imageH);
  return m;
}

TEST(PreviewZoomSteps, InAndOutFollowTheLadder) {
  std::vector<float> in;
  float z = 1.0f;
  // Above 1 the ladder climbs by whole steps and stops at 16.
  for (int i = 0; i < 16; ++i) in.push_back(z = CPreviewModel::NextZoomIn(z));
  EXPECT_EQ(in, (std::vector<float>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}));

  std::vector<float> out;
  z = 1.0f;
  for (int i = 0; i < 5; ++i) out.push_back(z = CPreviewModel::NextZoomOut(z));
  // Below 1 it goes 0.75, 0.5, 0.25, then halves.
  EXPECT_EQ(out, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.125f, 0.0625f}));

  struct Case {
    float from;
    bool in;
    float expected;
  };
  // A zoom between ladder values moves to the next value in that direction: 0.3 goes in to 0.5 and
  // out to 0.25, 1.5 goes to 2 or 1, and 40 steps out to 15.
  for (const Case& c : {Case{0.3f, true, 0.5f}, Case{0.1f, true, 0.2f}, Case{1.5f, true, 2.0f},
                        Case{15.2f, true, 16.0f}, Case{0.75f, true, 1.0f}, Case{0.125f, true, 0.25f},
                        Case{1.5f, false, 1.0f}, Case{16.0f, false, 15.0f}, Case{40.0f, false, 15.0f},
                        Case{2.0f, false, 1.0f}, Case{0.3f, false, 0.25f}}) {
    const float got = c.in ? CPreviewModel::NextZoomIn(c.from) : CPreviewModel::NextZoomOut(c.from);
    EXPECT_EQ(got, c.expected) << c.from << (c.in ? " in" : " out");
  }
}

TEST(PreviewZoomSteps, RepeatedZoomOutStaysFiniteAndPositive) {
  CPreviewModel m = MakePreview(400, 300, 400, 300, kPreviewToolZoomOut);
  // 400 halvings would underflow without a floor; the shown width already rounds to 0.
  for (int i = 0; i < 400; ++i) m.ButtonDown(200, 150);
  EXPECT_GT(m.Zoom(), 0.0f);
  EXPECT_EQ(m.ShownWidth(), 0);
  m.SetTool(kPreviewToolZoomIn);
  m.ButtonDown(200, 150);  // must not divide by zero
  EXPECT_GT(m.Zoom(), 0.0f);
}

TEST(PreviewScrollBars, DecisionAndViewSize) {
  struct Case {
    int32_t shownW, shownH;
    bool h, v;
    int32_t viewW, viewH;
  };
  // Usable area 100 x 100, bars 16 thick.
  for (const Case& c : {Case{100, 100, false, false, 100, 100}, Case{101, 50, true, false, 100, 84},
                        Case{50, 101, false, true, 84, 100}, Case{90, 101, true, true, 84, 84},
                        Case{101, 90, true, true, 84, 84}, Case{90, 84, false, false, 100, 100}}) {
    CPreviewModel m;
    m.SetScrollBarExtent(16, 16);
    m.SetWindowSize(102, 102);
    m.UpdateScrollBars(c.shownW, c.shownH);
    EXPECT_EQ(m.HorizontalBar().shown, c.h) << c.shownW << "x" << c.shownH;
    EXPECT_EQ(m.VerticalBar().shown, c.v) << c.shownW << "x" << c.shownH;
    EXPECT_EQ(m.ViewWidth(), c.viewW) << c.shownW << "x" << c.shownH;
    EXPECT_EQ(m.ViewHeight(), c.viewH) << c.shownW << "x" << c.shownH;
    if (c.h) {
      // The bar's range is 0 .. shownW - 1 with one page per view width.
      EXPECT_EQ(m.HorizontalBar().maximum, c.shownW - 1);
      EXPECT_EQ(m.HorizontalBar().page, c.viewW);
    }
  }
}

TEST(PreviewOffsets, SmallImageIsCentredAndCannotBeDragged) {
  // 101 x 50 fits in the 400 x 300 view without bars, so it is centred at (400 - 101) / 2 = 149.5,
  // which becomes 149, and (300 - 50) / 2 = 125. A drag still notifies but cannot move it.
  CPreviewModel m = MakePreview(400, 300, 101, 50, kPreviewToolDrag);
  EXPECT_EQ(m.Offset(), (PreviewPoint{149, 125}));
  m.ButtonDown(10, 10);
  const PreviewReaction r = m.MouseMove(60, 90);
  EXPECT_TRUE(r.notify);
  EXPECT_EQ(m.Offset(), (PreviewPoint{149, 125}));
}

TEST(PreviewOffsets, DragStopsAtTheEdges) {
  // 1000 x 800 needs both bars, so the view is 384 x 284 and the offsets range from 384 - 1000 to
  // 0 and from 284 - 800 to 0.
  CPreviewModel m = MakePreview(400, 300, 1000, 800, kPreviewToolDrag);
  ASSERT_EQ(m.ViewWidth(), 384);
  ASSERT_EQ(m.ViewHeight(), 284);
  EXPECT_TRUE(m.ButtonDown(200, 200).capture);
  m.MouseMove(300, 300);  // would move the image right and down
  EXPECT_EQ(m.Offset(), (PreviewPoint{0, 0}));
  m.MouseMove(-2000, -2000);
  EXPECT_EQ(m.Offset(), (PreviewPoint{384 - 1000, 284 - 800}));
  // A bar position is the negated offset: 616 and 516.
  EXPECT_EQ(m.HorizontalBar().position, 616);
  EXPECT_EQ(m.VerticalBar().position, 516);
  EXPECT_TRUE(m.ButtonUp(-2000, -2000).release);
  // After ButtonUp, moves are no longer tracked and do not notify.
  EXPECT_FALSE(m.MouseMove(0, 0).notify);  // no longer tracking
}

TEST(PreviewOffsets, CenterOnPutsThePixelInTheMiddle) {
  CPreviewModel m = MakePreview(400, 300, 1000, 800, kPreviewToolDrag);
  m.CenterOn({500, 400});
  // 384 / 2 - 500.5 and 284 / 2 - 400.5, truncated.
  EXPECT_EQ(m.Offset(), (PreviewPoint{-308, -258}));
  // ImageAt at the view centre returns the pixel that was centred.
  EXPECT_EQ(m.ImageAt(m.ViewWidth() / 2, m.ViewHeight() / 2), (PreviewPoint{500, 400}));
  // 192 - 0.5 would be a positive offset, so it clamps to 0.
  m.CenterOn({0, 0});  // clamped at the top-left corner
  EXPECT_EQ(m.Offset(), (PreviewPoint{0, 0}));
}

TEST(PreviewGestures, ZoomInClickKeepsThePixelUnderTheMouse) {
  CPreviewModel m = MakePreview(400, 300, 400, 300, kPreviewToolZoomIn);
  const PreviewPoint before = m.ImageAt(123, 77);
  // A zoom-in click doubles 1 to 2 and shifts the offset so the image pixel under the mouse stays
  // there.
  const PreviewReaction r = m.ButtonDown(123, 77);
  EXPECT_TRUE(r.notify && r.repaint && r.takeFocus);
  EXPECT_EQ(m.Zoom(), 2.0f);
  EXPECT_EQ(m.ImageAt(123, 77), before);
}

TEST(PreviewGestures, ZoomAreaSizesTheRectangleToTheView) {
  struct Case {
    PreviewPoint from, to;
    float zoom;
    bool notify;
  };
  // The new zoom is the current one times the smaller of 400 / width and 300 / height of the
  // dragged rectangle, capped at 16. A zero side only hits the cap, so 0 x 150 still gives min(16,
  // 2) = 2, and a rectangle with no area leaves the zoom alone without notifying.
  for (const Case& c : {Case{{100, 100}, {300, 200}, 2.0f, true},   // 200 x 100: min(2, 3)
                        Case{{300, 200}, {100, 100}, 2.0f, true},   // corners in any order
                        Case{{100, 100}, {110, 105}, 16.0f, true},  // 10 x 5: 40 and 60, capped
                        Case{{100, 100}, {100, 100}, 1.0f, false},  // no area: unchanged
                        Case{{100, 100}, {100, 250}, 2.0f, true}}) {  // 0 x 150: 16 and 2
    CPreviewModel m = MakePreview(400, 300, 400, 300, kPreviewToolZoomArea);
    ASSERT_EQ(m.Zoom(), 1.0f);
    m.ButtonDown(c.from.x, c.from.y);
    m.MouseMove(c.to.x, c.to.y);
    PsdRect rect;
    // ZoomAreaRect reports a rectangle only while the drag lasts.
    ASSERT_TRUE(m.ZoomAreaRect(rect));
    const PreviewReaction r = m.ButtonUp(c.to.x, c.to.y);
    EXPECT_TRUE(r.release);
    EXPECT_EQ(r.notify, c.notify);
    EXPECT_EQ(m.Zoom(), c.zoom) << c.to.x << "," << c.to.y;
    EXPECT_FALSE(m.ZoomAreaRect(rect));
  }
}

TEST(PreviewGestures, FitToolIgnoresClicksAndKeysAndRefitsOnResize) {
  // 800 x 300 fits 400 x 300 at min(400 / 800, 300 / 300) = 0.5.
  CPreviewModel m = MakePreview(400, 300, 800, 300, kPreviewToolFit);
  EXPECT_EQ(m.Zoom(), 0.5f);
  // In the fit tool, clicks, keys and StepZoom change nothing.
  EXPECT_FALSE(m.ButtonDown(10, 10).notify);
  EXPECT_FALSE(m.Key(PreviewKey::kPadPlus).notify);
  EXPECT_FALSE(m.Key(PreviewKey::kLeft).notify);
  m.StepZoom(true);
  EXPECT_EQ(m.Zoom(), 0.5f);
  // Resizing refits: the 200-pixel usable width gives 200 / 800 = 0.25, with a repaint but no
  // notification.
  const PreviewReaction r = m.Resize(202, 302);
  EXPECT_FALSE(r.notify);
  EXPECT_TRUE(r.repaint);
  EXPECT_EQ(m.Zoom(), 0.25f);
}

TEST(PreviewGestures, KeysMoveByOnePixelAndZoomAboutTheCentre) {
  CPreviewModel m = MakePreview(400, 300, 1000, 800, kPreviewToolDrag);
  // Left raises the offset by one pixel (-100 to -99), and Down lowers it (-100 to -101), so the
  // vertical bar moves to 101.
  m.SetOffset(-100, -100);
  EXPECT_TRUE(m.Key(PreviewKey::kLeft).notify);
  EXPECT_EQ(m.Offset(), (PreviewPoint{-99, -100}));
  m.Key(PreviewKey::kDown);
  EXPECT_EQ(m.Offset(), (PreviewPoint{-99, -101}));
  EXPECT_EQ(m.VerticalBar().position, 101);
  const PreviewPoint centre = m.ImageAt(m.ViewWidth() / 2, m.ViewHeight() / 2);
  // Pad-plus zooms 1 to 2 about the view centre, so the centre pixel stays put.
  EXPECT_TRUE(m.Key(PreviewKey::kPadPlus).notify);
  EXPECT_EQ(m.Zoom(), 2.0f);
  EXPECT_EQ(m.ImageAt(m.ViewWidth() / 2, m.ViewHeight() / 2), centre);
  EXPECT_FALSE(m.Key(PreviewKey::kOther).notify);
}

TEST(PreviewScrolling, CodesClampAndNotify) {
  struct Case {
    PreviewScroll code;
    int32_t thumb;
    int32_t expected;
    bool notify;
  };
  // Image 1000 wide in a 384-pixel view: positions 0 .. 616; start at 300.
  for (const Case& c : {Case{PreviewScroll::kLineForward, 0, 301, true}, Case{PreviewScroll::kLineBack, 0, 299, true},
                        Case{PreviewScroll::kPageForward, 0, 616, true}, Case{PreviewScroll::kPageBack, 0, 0, true},
                        Case{PreviewScroll::kThumbTrack, 450, 450, true},
                        Case{PreviewScroll::kThumbTrack, -5, 0, true},
                        Case{PreviewScroll::kThumbPosition, 5000, 616, true},
                        Case{PreviewScroll::kEndScroll, 0, 300, false}}) {
    CPreviewModel m = MakePreview(400, 300, 1000, 800, kPreviewToolDrag);
    m.Scroll(false, PreviewScroll::kThumbTrack, 300);
    const PreviewReaction r = m.Scroll(false, c.code, c.thumb);
    EXPECT_EQ(r.notify, c.notify) << int(c.code);
    EXPECT_EQ(m.HorizontalBar().position, c.expected) << int(c.code);
    // The horizontal offset is always minus the bar position.
    EXPECT_EQ(m.Offset().x, -c.expected) << int(c.code);
  }
}

TEST(PreviewScrolling, PositionsBeyondSixteenBitsAreKept) {
  // 30000 pixels at zoom 2: a shown width of 60000.
  CPreviewModel m = MakePreview(400, 300, 30000, 100, kPreviewToolDrag);
  m.SetTool(kPreviewToolZoomIn);
  m.ButtonDown(0, 0);
  m.SetTool(kPreviewToolDrag);
  ASSERT_EQ(m.ShownWidth(), 60000);
  m.Scroll(false, PreviewScroll::kThumbTrack, 40000);
  EXPECT_EQ(m.HorizontalBar().position, 40000);
  EXPECT_EQ(m.Offset().x, -40000);
}

TEST(PreviewViewState, MidScrollCarriesOverAsAProportion) {
  // 200 usable pixels less a 16-pixel bar give a 184-pixel view, so a's range is 0 .. 816 and the
  // middle is 408.
  CPreviewModel a = MakePreview(200, 200, 1000, 1000, kPreviewToolDrag);
  CPreviewModel b = MakePreview(200, 200, 2000, 3000, kPreviewToolDrag);
  ASSERT_EQ(a.ViewWidth(), 184);
  a.Scroll(false, PreviewScroll::kThumbTrack, (1000 - 184) / 2);
  a.Scroll(true, PreviewScroll::kThumbTrack, (1000 - 184) / 2);
  CPreviewViewState state;
  ASSERT_TRUE(a.GetViewState(state));
  EXPECT_EQ(state.offsetX, -408);
  EXPECT_EQ(state.shownWidth, 1000);
  EXPECT_EQ(state.clientWidth, 184);
  // b takes over the share 408 / 816 = 0.5 of its own ranges: (2000 - 184) / 2 = 908 across and
  // (3000 - 184) / 2 = 1408 down.
  ASSERT_TRUE(b.ApplyViewState(state));
  EXPECT_EQ(b.HorizontalBar().position, (2000 - 184) / 2);
  EXPECT_EQ(b.VerticalBar().position, (3000 - 184) / 2);

  // Without an image, or in the fit tool, nothing is taken over.
  CPreviewModel empty;
  // With no image there is no state to give or take, and the fit tool refuses a state too.
  EXPECT_FALSE(empty.GetViewState(state));
  EXPECT_FALSE(empty.ApplyViewState(state));
  CPreviewModel fit = MakePreview(200, 200, 1000, 1000, kPreviewToolFit);
  EXPECT_FALSE(fit.ApplyViewState(state));
}

TEST(PreviewViewState, ScaleFactorsKeepRelativeZoomEqual) {
  // Fit zooms 0.5 and 0.25: the first gets the factor 0.5, the second 1.
  CPreviewModel a = MakePreview(400, 300, 800, 600, kPreviewToolFit);
  CPreviewModel b = MakePreview(400, 300, 1600, 1200, kPreviewToolFit);
  ASSERT_EQ(a.GetFitZoom(), 0.5f);
  ASSERT_EQ(b.GetFitZoom(), 0.25f);
  // In the fit tool the factor is stored without changing the zoom.
  b.SetScaleFactor(0.5f);  // fit tool: only stored
  EXPECT_EQ(b.Zoom(), 0.25f);
  a.SetTool(kPreviewToolDrag);
  b.SetTool(kPreviewToolDrag);
  a.SetScaleFactor(1.0f);
  CPreviewViewState state;
  // The relative zoom is zoom over factor: 0.25 / 0.5 = 0.5.
  ASSERT_TRUE(b.GetViewState(state));
  EXPECT_EQ(state.relativeZoomX, 0.5f);
  // Applying it gives zoom = 0.5 x a's factor 1 = 0.5, so both show 800 x 0.5 = 1600 x 0.25 = 400
  // pixels across.
  ASSERT_TRUE(a.ApplyViewState(state));
  EXPECT_EQ(a.Zoom(), 0.5f);
  EXPECT_EQ(a.ShownWidth(), b.ShownWidth());

  // Outside the fit tool a new factor rescales the zoom: relative 0.5 x 1 = 0.5.
  b.SetScaleFactor(1.0f);  // active tool: the zoom follows the factor
  EXPECT_EQ(b.Zoom(), 0.5f);
}

// Only zoom-in steps and the zoom area stop at 16: fitting a small image and a
// zoom carried over from the other preview are exact.
TEST(PreviewViewState, FitAndCarriedOverZoomsAreNotCappedAt16) {
  struct Case {
    const char* what;
    int32_t imageW, imageH;
    float fit;
    int32_t shownW, shownH;
  };
  // 10 x 10 in 400 x 300 fits at min(40, 30) = 30, and 4 x 1 fits at min(100, 300) = 100, which
  // shows 400 x 100.
  for (const Case& c : {Case{"10 x 10 in 400 x 300", 10, 10, 30.0f, 300, 300},
                        Case{"4 x 1 in 400 x 300", 4, 1, 100.0f, 400, 100},
                        Case{"800 x 600 in 400 x 300", 800, 600, 0.5f, 400, 300}}) {
    SCOPED_TRACE(c.what);
    CPreviewModel m = MakePreview(400, 300, c.imageW, c.imageH, kPreviewToolFit);
    EXPECT_EQ(m.GetFitZoom(), c.fit);
    EXPECT_EQ(m.Zoom(), c.fit);
    EXPECT_EQ(m.ShownWidth(), c.shownW);
    EXPECT_EQ(m.ShownHeight(), c.shownH);
  }
  // A 10 x 10 beside a 20 x 20 document: relative zoom 1 is 30 on one, 15 on the other.
  CPreviewModel small = MakePreview(400, 300, 10, 10, kPreviewToolDrag);
  CPreviewModel large = MakePreview(400, 300, 20, 20, kPreviewToolDrag);
  small.SetScaleFactor(1.0f);
  large.SetScaleFactor(0.5f);
  CPreviewViewState state;
  state.relativeZoomX = state.relativeZoomY = 30.0f;
  // Relative zoom 30 gives 30 x 1 on the small document and 30 x 0.5 = 15 on the large one, so
  // both show 300 pixels.
  ASSERT_TRUE(small.ApplyViewState(state));
  ASSERT_TRUE(large.ApplyViewState(state));
  EXPECT_EQ(small.Zoom(), 30.0f);
  EXPECT_EQ(large.Zoom(), 15.0f);
  EXPECT_EQ(small.ShownWidth(), large.ShownWidth());
  // A step in from above 16 keeps the zoom; the zoom area ends at 16.
  EXPECT_EQ(CPreviewModel::NextZoomIn(30.0f), 30.0f);
  // A 60 x 60 drag at zoom 30 asks for far more than 16 and is capped there.
  small.SetTool(kPreviewToolZoomArea);
  small.ButtonDown(100, 100);
  small.MouseMove(160, 160);
  small.ButtonUp(160, 160);
  EXPECT_EQ(small.Zoom(), 16.0f);
}

TEST(PreviewPaint, OnlyTheVisiblePartIsDrawnAtItsExactPlace) {
  CPreviewModel m = MakePreview(100, 100, 1000, 1000, kPreviewToolDrag);
  // Three steps from 1 give 2, 3 and 4, and the 1000-pixel image forces bars, so the view is 84 x
  // 84.
  for (int i = 0; i < 3; ++i) m.StepZoom(true);  // zoom 4
  ASSERT_EQ(m.Zoom(), 4.0f);
  // Offset -6 at zoom 4 puts pixel 1 at -6 + 4 = -2, and offset -8 puts pixel 2 exactly at 0.
  // Drawing starts at the partial pixel, not at the first whole one.
  m.SetOffset(-6, -8);
  const PreviewPaintGeometry g = m.PaintGeometry();
  EXPECT_TRUE(g.hasImage);
  // Smoothing is off when zoomed in.
  EXPECT_FALSE(g.smooth);
  EXPECT_EQ(g.source.left, 1);  // pixel 1 starts at x = -2
  EXPECT_EQ(g.targetLeft, -2.0);
  EXPECT_EQ(g.source.top, 2);
  EXPECT_EQ(g.targetTop, 0.0);
  EXPECT_EQ(g.source.right, 23);  // (84 + 6) / 4 = 22.5, rounded up
  EXPECT_LE(g.source.Width() * 4, m.ViewWidth() + 8);

  // The fit tool shows 1000 x 500 at 0.1, which is 100 x 50, centred at y 25 .. 75 and smoothed.
  CPreviewModel small = MakePreview(100, 100, 1000, 500, kPreviewToolFit);
  const PreviewPaintGeometry s = small.PaintGeometry();
  EXPECT_TRUE(s.smooth);
  EXPECT_EQ(s.shown, (PsdRect{0, 25, 100, 75}));
  EXPECT_FALSE(CPreviewModel().PaintGeometry().hasImage);
}

TEST(PreviewImage, ClearingTheImageResetsAndDisablesTools) {
  CPreviewModel m = MakePreview(400, 300, 1000, 800, kPreviewToolDrag);
  EXPECT_EQ(m.CursorIndex(), kPreviewToolDrag);
  // A 0 x 0 image clears the model: cursor 0, fit zoom 1, no bars. A click only takes focus, and a
  // scroll does not notify.
  m.SetImage(0, 0);
  EXPECT_FALSE(m.HasImage());
  EXPECT_EQ(m.CursorIndex(), 0);
  EXPECT_EQ(m.GetFitZoom(), 1.0f);
  EXPECT_FALSE(m.HorizontalBar().shown);
  const PreviewReaction r = m.ButtonDown(5, 5);
  EXPECT_TRUE(r.takeFocus);
  EXPECT_FALSE(r.capture);
  EXPECT_FALSE(m.Scroll(false, PreviewScroll::kLineForward, 0).notify);
}

}  // namespace
}  // namespace tandrel

namespace tandrel {
namespace {

// Showing a changed region: the zoom asked for, the region's centre in the
// middle of the view, the scroll bars where the offset is.
TEST(PreviewZoomTo, CentresThePixelAtTheZoomAskedFor) {
  CPreviewModel m = MakePreview(400, 300, 4000, 3000, kPreviewToolDrag);
  // The centre may be off by one pixel from the asked pixel after truncation; the bar position
  // still equals minus the offset.
  m.ZoomTo(2.0f, {1000, 500});
  EXPECT_FLOAT_EQ(m.Zoom(), 2.0f);
  const PreviewPoint centre = m.ImageAt(m.ViewWidth() / 2, m.ViewHeight() / 2);
  EXPECT_NEAR(centre.x, 1000, 1);
  EXPECT_NEAR(centre.y, 500, 1);
  EXPECT_EQ(m.HorizontalBar().position, -m.Offset().x);
  // 100 clamps to kMaxZoom, and centring the corner would need a positive offset, so it clamps to
  // 0.
  m.ZoomTo(100.0f, {0, 0});  // never above the largest zoom; the corner stays at the edge
  EXPECT_FLOAT_EQ(m.Zoom(), CPreviewModel::kMaxZoom);
  EXPECT_EQ(m.Offset(), (PreviewPoint{0, 0}));
}

}  // namespace
}  // namespace tandrel

namespace tandrel {
namespace {

TEST(PreviewRevealRect, ScrollsOrZoomsOutOnlyAsFarAsNeeded) {
  // A 400 x 300 view over a 2000 x 1000 image: at zoom 1 both bars show and
  // the view is 384 x 284.
  struct Case {
    const char* what;
    float zoom;
    PreviewPoint start;
    PsdRect rect;
    bool changed;
    float expectedZoom;
    PreviewPoint expectedOffset;
  };
  // At zoom 1 the view is 384 x 284 with its centre at 192, 142. An axis already visible is left
  // alone, and an axis that needs moving centres the rect's midpoint, e.g. 192 - 395. At zoom 4
  // the midpoint scales, 105 x 4 = 420. A rect too large steps the zoom out the ladder: 1000 x 500
  // fits at 0.25, where the 250-high image is centred in 284, giving (284 - 250) / 2 = 17. A rect
  // larger than the image stops at the fit zoom 0.2, centred at (300 - 200) / 2 = 50. Empty rects
  // and rects outside the image return false.
  const Case cases[] = {
      {"visible already", 1, {0, 0}, {10, 10, 50, 50}, false, 1, {0, 0}},
      {"one pixel visible already", 1, {-40, -19}, {44, 19, 45, 20}, false, 1, {-40, -19}},
      {"off to the right: x centres, y stays", 1, {0, 0}, {370, 10, 420, 50}, true, 1, {192 - 395, 0}},
      {"off the bottom: y centres, x stays", 1, {0, 0}, {10, 270, 50, 320}, true, 1, {0, 142 - 295}},
      {"off to the left", 1, {-500, 0}, {480, 10, 520, 50}, true, 1, {192 - 500, 0}},
      {"off the top", 1, {0, -300}, {10, 280, 50, 320}, true, 1, {0, 142 - 300}},
      {"at the far corner: the image's edges clamp", 1, {0, 0}, {1990, 990, 2000, 1000}, true, 1, {384 - 2000, 284 - 1000}},
      {"at the near corner: clamped at 0", 1, {-500, -300}, {0, 0, 5, 5}, true, 1, {0, 0}},
      {"at zoom 4, scaled", 4, {0, 0}, {100, 100, 110, 110}, true, 4, {192 - 420, 142 - 420}},
      {"larger than the view: zoom steps out until it fits", 1, {0, 0}, {0, 0, 1000, 500}, true, 0.25f, {0, 17}},
      {"larger than the image: the fit zoom at most", 1, {0, 0}, {-100, -100, 5000, 5000}, true, 0.2f, {0, 50}},
      {"outside the image: nothing", 1, {-100, -100}, {3000, 10, 3100, 20}, false, 1, {-100, -100}},
      {"empty: nothing", 1, {-100, -100}, {50, 50, 50, 60}, false, 1, {-100, -100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPreviewModel m = MakePreview(400, 300, 2000, 1000, kPreviewToolDrag);
    // The zoom is set before the offset, because ZoomTo moves the offset.
    m.ZoomTo(c.zoom, {0, 0});
    m.SetOffset(c.start.x, c.start.y);
    EXPECT_EQ(m.RevealRect(c.rect), c.changed);
    EXPECT_FLOAT_EQ(m.Zoom(), c.expectedZoom);
    EXPECT_EQ(m.Offset(), c.expectedOffset);
  }
}

TEST(PreviewRevealRect, FitShowsEverythingAndIsLeftAlone) {
  // The fit tool already shows the whole image, so RevealRect returns false and keeps the fit
  // zoom.
  CPreviewModel m = MakePreview(400, 300, 2000, 1000, kPreviewToolFit);
  const float fit = m.Zoom();
  EXPECT_FALSE(m.RevealRect({1990, 990, 2000, 1000}));
  EXPECT_EQ(m.Zoom(), fit);
}

}  // namespace
}  // namespace tandrel
