// The preview widget: pixels on screen at zoom 1 and above and below it,
// scroll bars, gestures with the mouse, and notifications only after the
// user's own changes.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "ui/render.h"

namespace tandrel {
namespace {

// A w x h image; pixel (x, y) gets the colour f(x, y) as 0xAARRGGBB, opaque
// unless opaque is false.
template <typename F>
std::vector<uint8_t> MakeImage(int w, int h, F f, bool opaque = true) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t rgb = f(x, y);
      uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
      p[0] = rgb & 0xFF;
      p[1] = (rgb >> 8) & 0xFF;
      p[2] = (rgb >> 16) & 0xFF;
      p[3] = opaque ? 0xFF : (rgb >> 24) & 0xFF;
    }
  return pixels;
}

QRgb At(const QImage& shot, int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; }

struct PreviewFixture : ::testing::Test {
  void SetUp() override {
    render.resize(102, 102);  // a 100 x 100 view inside the edge
    render.show();
  }
  QImage Shot() { return render.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  CRender render{110};
};

TEST_F(PreviewFixture, ZoomTwoRepeatsPixelsAndKeepsTheClickedOneUnderTheMouse) {
  const auto image = MakeImage(10, 10, [](int x, int y) { return uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8; });
  render.SetTool(kPreviewToolZoomIn);
  ASSERT_TRUE(render.SetImage(10, 10, 32, image.data()));
  QSignalSpy changed(&render, &CRender::changed);
  // Centred at zoom 1: image pixel (x, y) is at client 45 + x, inside the 1-pixel edge.
  QTest::mouseClick(&render, Qt::LeftButton, {}, QPoint(1 + 45 + 3, 1 + 45 + 7));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.front().front().toInt(), 110);
  EXPECT_EQ(render.Model().Zoom(), 2.0f);
  const QImage shot = Shot();
  // Zoom 2: pixel (3, 7) covers a 2 x 2 block at 40 + 2 x 3, 40 + 2 x 7 (centred 20 x 20).
  const QRgb expected = qRgb(60, 140, 0) & 0xFFFFFF;
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(At(shot, 1 + 46 + dx, 1 + 54 + dy), expected) << dx << "," << dy;
  // Outside the image: the background.
  EXPECT_EQ(At(shot, 5, 5), render.palette().color(QPalette::Window).rgb() & 0xFFFFFF);
}

TEST_F(PreviewFixture, BelowZoomOneThePixelsAreAveraged) {
  // One-pixel black and white checks, fitted into half their size.
  const auto image = MakeImage(200, 200, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
  render.SetTool(kPreviewToolFit);
  ASSERT_TRUE(render.SetImage(200, 200, 32, image.data()));
  EXPECT_EQ(render.Model().Zoom(), 0.5f);
  const QImage shot = Shot();
  const int grey = qRed(At(shot, 50, 50));
  EXPECT_GT(grey, 100);
  EXPECT_LT(grey, 160);
}

TEST_F(PreviewFixture, TransparentPixelsShowTheCheckerboardThatMovesWithTheImage) {
  // Columns 0-4 transparent black, 5-8 opaque red, 9 half-transparent blue.
  const auto image = MakeImage(
      10, 10, [](int x, int) { return x < 5 ? 0u : x < 9 ? 0xFFFF0000u : 0x800000FFu; }, false);
  render.SetTool(kPreviewToolDrag);
  ASSERT_TRUE(render.SetImage(10, 10, 32, image.data()));
  // Zoom 1, centred: image pixel (x, y) is at widget 46 + x, 46 + y; the
  // squares are 4 pixels wide, white at the image's top left.
  QImage shot = Shot();
  EXPECT_EQ(At(shot, 46 + 0, 46 + 0), 0xFFFFFFu);
  EXPECT_EQ(At(shot, 46 + 4, 46 + 0), 0x808080u);
  EXPECT_EQ(At(shot, 46 + 4, 46 + 4), 0xFFFFFFu);
  EXPECT_EQ(At(shot, 46 + 0, 46 + 4), 0x808080u);
  EXPECT_EQ(At(shot, 46 + 6, 46 + 0), 0xFF0000u);
  // Half blue over a white square.
  const QRgb blend = At(shot, 46 + 9, 46 + 0);
  EXPECT_NEAR(qRed(blend), 127, 2);
  EXPECT_EQ(qBlue(blend), 255);
  // Outside the image: the background, not squares.
  EXPECT_EQ(At(shot, 5, 5), render.palette().color(QPalette::Window).rgb() & 0xFFFFFF);

  // Zoomed below 1 the transparent part still shows squares of screen pixels.
  const auto large = MakeImage(200, 200, [](int, int) { return 0u; }, false);
  render.SetTool(kPreviewToolFit);
  ASSERT_TRUE(render.SetImage(200, 200, 32, large.data()));
  shot = Shot();
  EXPECT_EQ(At(shot, 1 + 1, 1 + 1), 0xFFFFFFu);
  EXPECT_EQ(At(shot, 1 + 5, 1 + 1), 0x808080u);
}

TEST_F(PreviewFixture, ProgramChangesDoNotNotifyButUserChangesDo) {
  const auto image = MakeImage(400, 300, [](int x, int) { return uint32_t(x); });
  QSignalSpy changed(&render, &CRender::changed);
  render.SetTool(kPreviewToolDrag);
  ASSERT_TRUE(render.SetImage(400, 300, 32, image.data()));
  render.StepZoom(true);
  CPreviewViewState state;
  ASSERT_TRUE(render.GetViewState(state));
  render.ApplyViewState(state);
  render.SetScaleFactor(0.5f);
  render.resize(150, 120);
  EXPECT_EQ(changed.count(), 0);

  // A drag step, a scroll-bar step and an arrow key each notify.
  const int x0 = render.Model().Offset().x;
  ASSERT_LT(x0, 0);
  QTest::mousePress(&render, Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseMove(&render, QPoint(40, 45));
  QTest::mouseRelease(&render, Qt::LeftButton, {}, QPoint(40, 45));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(render.Model().Offset().x, x0 - 10);
  auto* bar = render.findChildren<QScrollBar*>().front();
  ASSERT_TRUE(bar->isVisible());
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(render.Model().Offset().x, x0 - 11);
  EXPECT_EQ(bar->value(), 11 - x0);
  QTest::keyClick(&render, Qt::Key_Left);
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(render.Model().Offset().x, x0 - 10);
}

TEST_F(PreviewFixture, ZoomAreaWithTheMouse) {
  const auto image = MakeImage(100, 100, [](int, int) { return 0x808080u; });
  render.SetTool(kPreviewToolZoomArea);
  ASSERT_TRUE(render.SetImage(100, 100, 32, image.data()));
  QSignalSpy changed(&render, &CRender::changed);
  QTest::mousePress(&render, Qt::LeftButton, {}, QPoint(11, 11));
  QTest::mouseMove(&render, QPoint(61, 36));
  QTest::mouseRelease(&render, Qt::LeftButton, {}, QPoint(61, 36));
  // 50 x 25 image pixels in a 100 x 100 view: min(2, 4).
  EXPECT_EQ(render.Model().Zoom(), 2.0f);
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(PreviewFixture, CursorFollowsTheToolOnlyWithAnImage) {
  CRender::SetCursorTable({QCursor(Qt::ArrowCursor), QCursor(Qt::OpenHandCursor), QCursor(Qt::CrossCursor),
                           QCursor(Qt::PointingHandCursor), QCursor(Qt::SizeAllCursor), QCursor(Qt::ArrowCursor)});
  render.SetTool(kPreviewToolDrag);
  EXPECT_EQ(render.cursor().shape(), Qt::ArrowCursor);
  const auto image = MakeImage(10, 10, [](int, int) { return 0u; });
  render.SetImage(10, 10, 32, image.data());
  EXPECT_EQ(render.cursor().shape(), Qt::OpenHandCursor);
  render.SetTool(kPreviewToolZoomOut);
  EXPECT_EQ(render.cursor().shape(), Qt::SizeAllCursor);
  render.SetImage(0, 0, 32, nullptr);
  EXPECT_EQ(render.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace tandrel
