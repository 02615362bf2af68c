// The mouse wheel over a preview: zoom steps about the pointer, scrolling,
// whole notches out of partial turns, and the zoom as the status bar says it.
#include "views/preview_wheel.h"

#include <gtest/gtest.h>

#include "views/preview_model.h"

namespace tandrel {
namespace {

// A 100 x 100 image in a 100 x 100 view (inside a 1-pixel border) with
// 16-pixel scroll bars, at zoom 1 with the drag tool.
CPreviewModel MakeWheelModel() {
  CPreviewModel model;
  model.SetScrollBarExtent(16, 16);
  model.SetBorder(1, 1);
  model.SetWindowSize(102, 102);
  model.SetImage(100, 100);
  model.SetTool(kPreviewToolDrag);
  return model;
}

TEST(PreviewWheel, ZoomStepsAboutThePointerAndScrollsInOneSequence) {
  struct Step {
    const char* what;
    bool zoom;  // ZoomAbout(a, b, in), else ScrollBy(a, b)
    int32_t a, b;
    bool in;
    float zoom_after;
    PreviewPoint offset;
  };
  const Step steps[] = {
      // Image point (25, 50) stays under the pointer: offset = pointer - 2 x point.
      {"in at 25,50", true, 25, 50, true, 2.0f, {-25, -50}},
      {"out at the same place comes back", true, 25, 50, false, 1.0f, {0, 0}},
      {"in again", true, 25, 50, true, 2.0f, {-25, -50}},
      // Point (17.5, 35) under 10,20 at zoom 3: 10 - 52.5 rounds away from zero.
      {"in at 10,20 keeps the exact point", true, 10, 20, true, 3.0f, {-43, -85}},
      {"scrolling stops at the bottom right", false, 1000, 1000, false, 3.0f, {-216, -216}},
      // Point (72, 72) would want -144, leaving a gap: the image stays at the edge.
      {"out at the corner keeps the image against the edge", true, 0, 0, false, 2.0f, {-116, -116}},
      {"scrolling left moves the image right", false, -30, 0, false, 2.0f, {-86, -116}},
      {"scrolling up and left stops at the top left", false, -500, -500, false, 2.0f, {0, 0}},
  };
  CPreviewModel model = MakeWheelModel();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const PreviewReaction r = s.zoom ? model.ZoomAbout(s.a, s.b, s.in) : model.ScrollBy(s.a, s.b);
    EXPECT_TRUE(r.repaint && r.notify);
    EXPECT_EQ(model.Zoom(), s.zoom_after);
    EXPECT_EQ(model.Offset(), s.offset);
    EXPECT_EQ(model.HorizontalBar().position, model.HorizontalBar().shown ? -s.offset.x : 0);
    EXPECT_EQ(model.VerticalBar().position, model.VerticalBar().shown ? -s.offset.y : 0);
  }
}

TEST(PreviewWheel, FitAndTheLargestZoomStayWhereTheyAre) {
  CPreviewModel model = MakeWheelModel();
  model.SetTool(kPreviewToolFit);
  const float fit = model.Zoom();
  EXPECT_FALSE(model.ZoomAbout(50, 50, true).notify);
  EXPECT_FALSE(model.ScrollBy(0, 40).notify);
  EXPECT_EQ(model.Zoom(), fit);

  model.SetTool(kPreviewToolZoomIn);
  for (int i = 0; i < 40; ++i) model.ZoomAbout(50, 50, true);
  EXPECT_EQ(model.Zoom(), CPreviewModel::kMaxZoom);
  for (int i = 0; i < 40; ++i) model.ZoomAbout(50, 50, false);
  EXPECT_GT(model.Zoom(), 0.0f);
  EXPECT_LT(model.Zoom(), 0.01f);
  EXPECT_EQ(model.Offset(), (PreviewPoint{50, 50}));  // a dot in the middle

  CPreviewModel empty;
  empty.SetTool(kPreviewToolDrag);
  EXPECT_FALSE(empty.ZoomAbout(0, 0, true).repaint);
}

TEST(PreviewWheel, PartialTurnsAddUpToWholeNotches) {
  const struct {
    int32_t delta;
    int32_t notches;
  } turns[] = {{120, 1}, {60, 0}, {60, 1}, {-30, 0}, {-90, -1}, {200, 1},
               {-10, 0},  // the 80 left over upwards is dropped
               {130, 1}, {-360, -3}};
  CWheelSteps steps;
  for (const auto& t : turns) EXPECT_EQ(steps.Add(t.delta), t.notches) << t.delta;
}

TEST(PreviewWheel, ZoomTexts) {
  EXPECT_EQ(ZoomPercentText(1.0f), "100%");
  EXPECT_EQ(ZoomPercentText(0.5f), "50%");
  EXPECT_EQ(ZoomPercentText(0.125f), "12.5%");
  EXPECT_EQ(ZoomPercentText(16.0f), "1600%");
  EXPECT_EQ(ZoomPercentText(1.0f / 3.0f), "33.3%");
  // Below 1 %: two significant digits, never "0%" while an image shows.
  const struct {
    float zoom;
    const char* text;
  } small[] = {{1.0f / 128.0f, "0.78%"}, {0.0095f, "0.95%"}, {0.005f, "0.5%"}, {1.0f / 4096.0f, "0.024%"},
               {1.0e-7f, "0.00001%"}, {0.00999f, "1%"}};
  for (const auto& c : small) EXPECT_EQ(ZoomPercentText(c.zoom), c.text) << c.zoom;
  EXPECT_EQ(ZoomStatusText(std::nullopt, std::nullopt), "");
  EXPECT_EQ(ZoomStatusText(0.5f, std::nullopt), "50%");
  EXPECT_EQ(ZoomStatusText(std::nullopt, 2.0f), "200%");
  EXPECT_EQ(ZoomStatusText(0.5f, 0.5f), "50%");
  EXPECT_EQ(ZoomStatusText(0.5f, 0.25f), "50% | 25%");
}

}  // namespace
}  // namespace tandrel
