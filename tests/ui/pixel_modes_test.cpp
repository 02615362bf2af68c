// The window's pixel modes, read back from the rendered previews: the
// difference in grey and red, swipe, onion skin and blink in one preview,
// stepping to a changed region, the status text and the remembered mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <memory>

#include "compare/layer_item.h"
#include "fixtures/psd_builder.h"
#include "psd/psd_layer.h"
#include "imaging/difference_picture.h"
#include "views/command_states.h"
#include "ui/layers_list_box.h"
#include "ui/main_frame.h"
#include "ui/preview_menu.h"
#include "ui/render.h"
#include "ui/tandrel_view.h"
#include "views/pixel_view_model.h"
#include "test_folder.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;

// A 400 x 300 composite of one colour, with other colours at some pixels.
DocumentSpec Plain(QRgb colour, const std::vector<std::pair<QPoint, QRgb>>& dots = {}) {
  DocumentSpec spec;
  spec.width = 400;
  spec.height = 300;
  spec.composite.resize(400 * 300 * 3);
  for (size_t i = 0; i < 400 * 300; ++i) {
    spec.composite[i] = uint8_t(qRed(colour));
    spec.composite[120000 + i] = uint8_t(qGreen(colour));
    spec.composite[240000 + i] = uint8_t(qBlue(colour));
  }
  for (const auto& [at, c] : dots) {
    const size_t i = size_t(at.y()) * 400 + size_t(at.x());
    spec.composite[i] = uint8_t(qRed(c));
    spec.composite[120000 + i] = uint8_t(qGreen(c));
    spec.composite[240000 + i] = uint8_t(qBlue(c));
  }
  return spec;
}

class PixelModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_ui::FreshFolderForThisTest("tandrel_pixels_");
    store_ = std::make_unique<CSettingsStore>((dir_ / "settings.conf").string());
    frame_ = std::make_unique<CMainFrame>(*store_);
    // Loads end before OpenSide returns: the tests read the new pair at once.
    frame_->SetLoadThread(CMainFrame::LoadThread::kInPlace);
    frame_->resize(1000, 700);
    frame_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    frame_.reset();
    fs::remove_all(dir_);
  }
  void OpenPair(const DocumentSpec& left, const DocumentSpec& right) {
    const std::string l = (dir_ / "left.psd").string(), r = (dir_ / "right.psd").string();
    WriteFile(l, BuildPsd(left));
    WriteFile(r, BuildPsd(right));
    ASSERT_TRUE(frame_->OpenSides(&l, &r));
    QApplication::processEvents();
  }
  CTandrelView& View() { return frame_->View(); }
  // The colour of the preview at a point of its image.
  QRgb At(CRender& preview, const QImage& shot, QPoint imagePixel) { return shot.pixel(ScreenOf(preview, imagePixel)); }
  QPoint ScreenOf(CRender& preview, QPoint imagePixel) {
    const PreviewPaintGeometry g = preview.Model().PaintGeometry();
    const double sx = (g.targetRight - g.targetLeft) / double(g.source.Width());
    const double sy = (g.targetBottom - g.targetTop) / double(g.source.Height());
    const int x = int(g.targetLeft + (imagePixel.x() - g.source.left + 0.5) * sx) + 1;  // + the border
    const int y = int(g.targetTop + (imagePixel.y() - g.source.top + 0.5) * sy) + 1;
    return {x, y};
  }
  static int CountColour(const QImage& shot, QRgb colour) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) count += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
  }

  fs::path dir_;
  std::unique_ptr<CSettingsStore> store_;
  std::unique_ptr<CMainFrame> frame_;
};

const QRgb kGrey = qRgb(0x80, 0x80, 0x80), kRed = qRgb(255, 0, 0);

// The shade the difference view gives a change of `levels`.
QRgb ShadeOf(int levels) {
  uint8_t bgra[4];
  ChangeShade(uint8_t(levels), bgra);
  return qRgb(bgra[2], bgra[1], bgra[0]);
}

TEST_F(PixelModesTest, DifferenceShowsGreyAndEveryChangedPixelShadedWhenShrunk) {
  // Two pixels change, one by a little, one by much; the preview shows the
  // 400 x 300 canvas smaller than it is, where averaging would leave almost
  // nothing of them. Each keeps the shade of its own change.
  OpenPair(Plain(kGrey), Plain(kGrey, {{QPoint(301, 201), qRgb(0x80, 0x80, 0x88)}, {QPoint(50, 40), kRed}}));
  CRender& left = View().Preview(0);
  ASSERT_LT(left.Model().Zoom(), 1.0f);
  const QRgb small = ShadeOf(8);
  ASSERT_NE(small, kRed);
  QImage before = left.grab().toImage();
  EXPECT_EQ(CountColour(before, small), 0);  // side by side: the previews as they are

  View().SetPixelMode(PixelViewMode::kDifference);
  ASSERT_EQ(View().Difference().ChangedCount(), 2u);
  for (int side = 0; side < 2; ++side) {
    CRender& preview = View().Preview(side);
    const QImage shot = preview.grab().toImage();
    // Where each changed pixel lands, give or take the rounding of a screen pixel.
    const QPoint at = ScreenOf(preview, QPoint(301, 201));
    EXPECT_GE(CountColour(shot.copy(at.x() - 1, at.y() - 1, 3, 3), small), 1) << side;
    EXPECT_EQ(CountColour(shot.copy(at.x() - 1, at.y() - 1, 3, 3), kRed), 0) << side;
    const QPoint large = ScreenOf(preview, QPoint(50, 40));
    EXPECT_GE(CountColour(shot.copy(large.x() - 1, large.y() - 1, 3, 3), kRed), 1) << side;
    const QRgb elsewhere = At(preview, shot, QPoint(100, 100));
    EXPECT_TRUE(qRed(elsewhere) == qGreen(elsewhere) && qGreen(elsewhere) == qBlue(elsewhere)) << side;
  }
  const auto* status = frame_->findChild<QStatusBar*>();
  ASSERT_NE(status, nullptr);
  bool found = false;
  for (const QLabel* label : status->findChildren<QLabel*>())
    found = found || label->text() == "2 regions, < 0.01 % of pixels differ";
  EXPECT_TRUE(found);

  // A threshold above the small change: it goes, the large one stays red.
  View().SetDifferenceThreshold(8);
  EXPECT_EQ(CountColour(left.grab().toImage(), small), 0);
  EXPECT_GE(CountColour(left.grab().toImage(), kRed), 1);
  EXPECT_EQ(View().PixelStatus(), "1 region, < 0.01 % of pixels differ (threshold 8)");
  View().SetDifferenceThreshold(255);
  EXPECT_EQ(CountColour(left.grab().toImage(), kRed), 0);
  EXPECT_EQ(View().PixelStatus(), "Pixels identical (threshold 255)");
}

// The previews take over the pixels the load made, premultiplied where the
// composite is translucent; Swap sides trades them, and the difference,
// the same both ways round, stays.
TEST_F(PixelModesTest, PreviewsShowTheLoadedCompositesAndSwapTradesThem) {
  DocumentSpec translucent = Plain(qRgb(200, 100, 40), {{QPoint(10, 20), kRed}});
  translucent.channels = 4;
  translucent.negativeLayerCount = true;  // a layer count is written only with layers
  translucent.layers = {PlainLayer("Dot", {0, 0, 8, 8})};
  translucent.composite.resize(400 * 300 * 4, 128);  // alpha 128 everywhere
  OpenPair(translucent, Plain(kGrey, {{QPoint(10, 20), qRgb(1, 2, 3)}}));
  ASSERT_EQ(View().Difference().ChangedCount(), 400u * 300);
  const auto pixelOf = [&](int side, QPoint at) { return View().Preview(side).Image().pixel(at); };
  // Premultiplied, as the image holds it: 200 x 128 / 255 = 100.4,
  // 100 x 128 / 255 = 50.2, 40 x 128 / 255 = 20.1.
  EXPECT_EQ(View().Preview(0).Image().format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(pixelOf(0, QPoint(0, 0)), qRgba(100, 50, 20, 128));
  EXPECT_EQ(pixelOf(0, QPoint(10, 20)), qRgba(128, 0, 0, 128));
  EXPECT_EQ(View().Preview(1).Image().format(), QImage::Format_RGB32);
  EXPECT_EQ(pixelOf(1, QPoint(0, 0)), kGrey);
  EXPECT_EQ(pixelOf(1, QPoint(10, 20)), qRgb(1, 2, 3));

  View().SwapSides();
  EXPECT_EQ(pixelOf(0, QPoint(0, 0)), kGrey);
  EXPECT_EQ(pixelOf(0, QPoint(10, 20)), qRgb(1, 2, 3));
  EXPECT_EQ(pixelOf(1, QPoint(10, 20)), qRgba(128, 0, 0, 128));
  EXPECT_EQ(View().Preview(1).Image().format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(View().Difference().ChangedCount(), 400u * 300);
  for (int side = 0; side < 2; ++side) EXPECT_EQ(View().Preview(side).Model().ImageWidth(), 400) << side;
}

// Right of the swipe divider only the right document shows: where it has
// no pixels (a narrower canvas) the left one must not show through.
TEST_F(PixelModesTest, SwipeShowsNothingOfTheLeftRightOfTheDivider) {
  const QRgb blue = qRgb(0x20, 0x40, 0xC0);
  DocumentSpec narrow;
  narrow.width = 100;
  narrow.height = 300;
  narrow.composite.assign(100 * 300 * 3, 0xE0);
  OpenPair(Plain(blue), narrow);
  View().SetPixelMode(PixelViewMode::kSwipe);
  CRender& left = View().Preview(0);
  const QImage shot = left.grab().toImage();
  const PreviewPaintGeometry g = left.Model().PaintGeometry();
  const int divider = View().PixelView().SwipeColumn(g.view.right) + 1;
  const int y = int((g.targetTop + g.targetBottom) / 2);
  EXPECT_EQ(shot.pixel(divider - 10, y) & 0xFFFFFF, blue & 0xFFFFFF);
  for (int x = divider + 3; x < int(g.targetRight) - 1; x += 7)
    ASSERT_NE(shot.pixel(x, y) & 0xFFFFFF, blue & 0xFFFFFF) << "the left document at x " << x;
}

TEST_F(PixelModesTest, SwipeOnionSkinAndBlinkDrawBothSidesInOnePreview) {
  const QRgb blue = qRgb(0x20, 0x40, 0xC0), yellow = qRgb(0xE0, 0xC0, 0x20);
  OpenPair(Plain(blue), Plain(yellow));
  CRender& left = View().Preview(0);
  const int halfWidth = left.width();

  View().SetPixelMode(PixelViewMode::kSwipe);
  EXPECT_FALSE(View().Preview(1).isVisible());
  EXPECT_GT(left.width(), halfWidth * 3 / 2);  // over both panes
  QImage shot = left.grab().toImage();
  const PreviewPaintGeometry g = left.Model().PaintGeometry();
  const int divider = View().PixelView().SwipeColumn(g.view.right) + 1;
  const int y = int((g.targetTop + g.targetBottom) / 2);
  EXPECT_EQ(shot.pixel(divider - 10, y) & 0xFFFFFF, blue & 0xFFFFFF);
  EXPECT_EQ(shot.pixel(divider + 10, y) & 0xFFFFFF, yellow & 0xFFFFFF);
  // Dragging the divider moves the border between the sides.
  QTest::mousePress(&left, Qt::LeftButton, {}, QPoint(divider, y));
  QTest::mouseMove(&left, QPoint(divider - 60, y));
  QTest::mouseRelease(&left, Qt::LeftButton, {}, QPoint(divider - 60, y));
  shot = left.grab().toImage();
  EXPECT_EQ(shot.pixel(divider - 30, y) & 0xFFFFFF, yellow & 0xFFFFFF);

  View().SetPixelMode(PixelViewMode::kOnionSkin);
  shot = left.grab().toImage();
  const QRgb mixed = At(left, shot, QPoint(200, 150));
  EXPECT_NEAR(qRed(mixed), (0x20 + 0xE0) / 2, 2);
  EXPECT_NEAR(qBlue(mixed), (0xC0 + 0x20) / 2, 2);
  View().SetOnionOpacity(100);
  EXPECT_EQ(At(left, left.grab().toImage(), QPoint(200, 150)) & 0xFFFFFF, yellow & 0xFFFFFF);

  View().SetPixelMode(PixelViewMode::kBlink);
  View().SetBlinkRate(10);
  const QRgb first = At(left, left.grab().toImage(), QPoint(200, 150)) & 0xFFFFFF;
  EXPECT_TRUE(first == (blue & 0xFFFFFF) || first == (yellow & 0xFFFFFF));
  QElapsedTimer clock;
  clock.start();
  QRgb now = first;
  while (now == first && clock.elapsed() < 5000) {
    QTest::qWait(20);
    now = At(left, left.grab().toImage(), QPoint(200, 150)) & 0xFFFFFF;
  }
  EXPECT_NE(now, first);  // the other side came up

  View().SetPixelMode(PixelViewMode::kSideBySide);
  EXPECT_TRUE(View().Preview(1).isVisible());
  EXPECT_EQ(left.width(), halfWidth);
  uint32_t stored = 0;
  ASSERT_TRUE(store_->ReadDWord(kSettingPixelViewMode, stored));
  EXPECT_EQ(stored, 1u);
}

TEST_F(PixelModesTest, F7CentresTheNextRegionZoomedInBothPreviews) {
  OpenPair(Plain(kGrey), Plain(kGrey, {{QPoint(40, 30), kRed}, {QPoint(350, 250), kRed}}));
  ASSERT_EQ(View().Difference().Regions().size(), 2u);
  frame_->activateWindow();
  QTest::keyClick(frame_.get(), Qt::Key_F7);
  QApplication::processEvents();
  for (int side = 0; side < 2; ++side) {
    const CPreviewModel& model = View().Preview(side).Model();
    EXPECT_FLOAT_EQ(model.Zoom(), CPixelViewModel::kMaxRegionZoom) << side;  // a single pixel
    const PreviewPoint centre = model.ImageAt(model.ViewWidth() / 2, model.ViewHeight() / 2);
    EXPECT_NEAR(centre.x, 40, 1) << side;
    EXPECT_NEAR(centre.y, 30, 1) << side;
  }
  // The status bar's zoom follows the step (it stayed at the fitted zoom).
  EXPECT_EQ(frame_->ZoomPane().text(), "1600%");
  // The status bar says which region is shown, in the pixel modes' label.
  const auto* status = frame_->findChild<QStatusBar*>();
  ASSERT_NE(status, nullptr);
  auto statusSays = [&](const QString& text) {
    for (const QLabel* label : status->findChildren<QLabel*>())
      if (label->text() == text) return true;
    return false;
  };
  EXPECT_TRUE(statusSays("Region 1 of 2, < 0.01 % of pixels differ"));
  QTest::keyClick(frame_.get(), Qt::Key_F7, Qt::ShiftModifier);  // back from the first: the last
  const CPreviewModel& model = View().Preview(0).Model();
  const PreviewPoint centre = model.ImageAt(model.ViewWidth() / 2, model.ViewHeight() / 2);
  EXPECT_NEAR(centre.x, 350, 1);
  EXPECT_NEAR(centre.y, 250, 1);
  EXPECT_TRUE(statusSays("Region 2 of 2, < 0.01 % of pixels differ"));
  // Another threshold finds the regions anew: the total again.
  View().SetDifferenceThreshold(1);
  EXPECT_TRUE(statusSays("2 regions, < 0.01 % of pixels differ (threshold 1)"));
}

// Side by side shows the documents without the changed regions' blue
// outlines until the View menu's toggle asks for them (and remembers it);
// the other pixel views outline them always.
TEST_F(PixelModesTest, SideBySideOutlinesChangedRegionsOnlyWhenAskedFor) {
  OpenPair(Plain(kGrey), Plain(kGrey, {{QPoint(200, 150), kRed}}));
  ASSERT_EQ(View().Difference().Regions().size(), 1u);
  const QRgb blue = qRgb(kRegionOutlineColor[2], kRegionOutlineColor[1], kRegionOutlineColor[0]);
  auto outlined = [&](int side) { return CountColour(View().Preview(side).grab().toImage(), blue) > 0; };
  ASSERT_EQ(View().PixelView().Mode(), PixelViewMode::kSideBySide);
  EXPECT_FALSE(outlined(0));
  EXPECT_FALSE(outlined(1));

  QAction* toggle = frame_->Action(kCmdSideBySideOutlines);
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isChecked());
  toggle->trigger();
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_TRUE(outlined(0));
  EXPECT_TRUE(outlined(1));
  uint32_t stored = 0;
  ASSERT_TRUE(store_->ReadDWord(kSettingSideBySideOutlines, stored));
  EXPECT_EQ(stored, 1u);

  toggle->trigger();
  EXPECT_FALSE(outlined(0));
  View().SetPixelMode(PixelViewMode::kDifference);
  EXPECT_TRUE(outlined(0)) << "the difference view outlines the regions whatever the toggle says";
}

TEST_F(PixelModesTest, SelectingALayerOutlinesItsRectangleOnEachSide) {
  // One layer that moves from x = 40 on the left to x = 240 on the right.
  DocumentSpec left = Plain(kGrey), right = Plain(kGrey);
  left.layers = {PlainLayer("Box", {40, 50, 140, 150}, 3, 0x30)};
  right.layers = {PlainLayer("Box", {240, 50, 340, 150}, 3, 0x30)};
  OpenPair(left, right);
  const QColor green(0, 160, 0);
  auto greenColumns = [&](int side) {
    const QImage shot = View().Preview(side).grab().toImage();
    int first = -1;
    for (int x = 0; x < shot.width() && first < 0; ++x)
      for (int y = 0; y < shot.height(); ++y)
        if (shot.pixelColor(x, y) == green) {
          first = x;
          break;
        }
    return first;
  };
  EXPECT_EQ(greenColumns(0), -1);  // nothing selected
  QTest::mouseClick(View().List(0).viewport(), Qt::LeftButton, {}, QPoint(80, 6));
  ASSERT_GE(View().List(0).Model().Window().CurSel(), 0);
  const int leftColumn = greenColumns(0), rightColumn = greenColumns(1);
  ASSERT_GE(leftColumn, 0);
  ASSERT_GE(rightColumn, 0);
  // Each side's own rectangle: the right one lies 200 image pixels further right.
  const double zoom = View().Preview(1).Model().Zoom();
  EXPECT_NEAR(rightColumn - leftColumn, 200 * zoom, 3);
}

// The status bar reads out both documents' pixel under the pointer and how
// far apart they are, in its message area; it goes when the pointer leaves
// the picture, and gives way to the window's notes.
TEST_F(PixelModesTest, StatusBarReadsOutThePixelUnderThePointer) {
  DocumentSpec translucent = Plain(qRgb(200, 100, 40));
  translucent.channels = 4;
  translucent.negativeLayerCount = true;
  translucent.layers = {PlainLayer("Dot", {0, 0, 8, 8})};
  translucent.composite.resize(400 * 300 * 4, 255);
  translucent.composite[360000 + 20 * 400 + 10] = 0;  // transparent at 10, 20
  OpenPair(Plain(qRgb(10, 20, 30), {{QPoint(5, 6), qRgb(10, 20, 39)}, {QPoint(10, 20), qRgb(1, 2, 3)}}), translucent);
  View().SetDifferenceThreshold(9);
  QStatusBar* bar = frame_->statusBar();
  EXPECT_EQ(bar->currentMessage(), "");
  CRender& left = View().Preview(0);
  // Zoomed in, so that a screen pixel shows one image pixel.
  View().SetPreviewTool(kPreviewToolDrag);
  left.ZoomTo(4.0f, {8, 10});
  View().SyncPreviewFrom(left.ControlId());
  auto moveTo = [&](CRender& preview, QPoint imagePixel) {
    QMouseEvent move(QEvent::MouseMove, QPointF(ScreenOf(preview, imagePixel)), preview.mapToGlobal(QPointF(ScreenOf(preview, imagePixel))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&preview, &move);
  };
  moveTo(left, QPoint(5, 6));
  EXPECT_EQ(bar->currentMessage(), "x 5 y 6 | left 10 20 39 | right 200 100 40 | difference 190, changed");
  // Over the right preview: the same canvas point on both sides; a change at
  // the threshold does not count.
  moveTo(View().Preview(1), QPoint(100, 15));
  EXPECT_EQ(bar->currentMessage(), "x 100 y 15 | left 10 20 30 | right 200 100 40 | difference 190, changed");
  View().SetDifferenceThreshold(190);
  moveTo(left, QPoint(10, 20));
  EXPECT_EQ(bar->currentMessage(), "x 10 y 20 | left 1 2 3 | right transparent | difference 255, changed");
  moveTo(left, QPoint(100, 15));
  EXPECT_EQ(bar->currentMessage(), "x 100 y 15 | left 10 20 30 | right 200 100 40 | difference 190");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&left, &leave);
  EXPECT_EQ(bar->currentMessage(), "");
  // A note the window shows is not overwritten by the read-out.
  frame_->ShowNote("Search passed the end");
  moveTo(left, QPoint(5, 6));
  EXPECT_EQ(bar->currentMessage(), "Search passed the end");
}

// A PSD of 400 x 300 with three layers, bottom first: a full background, a
// box at 100, 100 .. 200, 200 and a hidden cover over all.
DocumentSpec Layered() {
  DocumentSpec spec = Plain(kGrey);
  spec.layers = {PlainLayer("Paper", {0, 0, 400, 300}, 3, 0xFF), PlainLayer("Box", {100, 100, 200, 200}, 3, 0x30),
                 PlainLayer("Cover", {0, 0, 400, 300}, 3, 0x90).Hidden()};
  return spec;
}

// Ctrl+click in a preview selects the top-most visible layer with a pixel
// there, in both lists, whatever the tool; the view stays where it was.
TEST_F(PixelModesTest, CtrlClickSelectsTheLayerUnderThePointer) {
  DocumentSpec right = Layered();
  right.layers[1].rect = {150, 100, 250, 200};  // the box moved
  OpenPair(Layered(), right);
  auto selectedName = [&](int side) {
    const CLayersListModel& list = View().List(side).Model();
    const CLayerItem* row = list.GetVisibleRow(list.Window().CurSel());
    return row && row->ownRecord ? row->ownRecord->Name() : std::string("none");
  };
  EXPECT_EQ(selectedName(0), "none");
  CRender& left = View().Preview(0);
  const float zoom = left.Model().Zoom();
  // Held over the picture, Ctrl shows that a click picks.
  const Qt::CursorShape toolCursor = left.cursor().shape();
  for (const auto modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers()}) {
    const QPointF at(ScreenOf(left, QPoint(120, 150)));
    QMouseEvent move(QEvent::MouseMove, at, left.mapToGlobal(at), Qt::NoButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(&left, &move);
    EXPECT_EQ(left.cursor().shape(), modifiers ? Qt::PointingHandCursor : toolCursor);
  }
  QTest::mouseClick(&left, Qt::LeftButton, Qt::ControlModifier, ScreenOf(left, QPoint(120, 150)));
  EXPECT_EQ(selectedName(0), "Box");
  EXPECT_EQ(selectedName(1), "Box");
  EXPECT_EQ(left.Model().Zoom(), zoom) << "no tool ran";
  // On the right the box starts further right: the paper is there.
  CRender& rightPreview = View().Preview(1);
  QTest::mouseClick(&rightPreview, Qt::LeftButton, Qt::ControlModifier, ScreenOf(rightPreview, QPoint(120, 150)));
  EXPECT_EQ(selectedName(1), "Paper");
  EXPECT_EQ(selectedName(0), "Paper");
  // Only matches shown: the box differs, so the filter hides it and says so.
  View().SetFilter(1);
  QTest::mouseClick(&left, Qt::LeftButton, Qt::ControlModifier, ScreenOf(left, QPoint(120, 150)));
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "The layer there, \"Box\", is hidden by the filter");
}

// The previews' context menu: 100 % about the point clicked, one zoom step,
// the pixel views, and the picture copied whole.
TEST_F(PixelModesTest, PreviewMenuZoomsShowsPixelViewsAndCopiesThePicture) {
  OpenPair(Plain(kGrey, {{QPoint(30, 40), kRed}}), Plain(kGrey));
  CRender& left = View().Preview(0);
  ASSERT_LT(left.Model().Zoom(), 1.0f);
  auto run = [&](const QString& text, QPoint imagePixel) {
    std::unique_ptr<QMenu> menu(MakePreviewMenu(*frame_, left.ControlId(), ScreenOf(left, imagePixel), imagePixel.x(),
                                                imagePixel.y(), nullptr));
    QList<QAction*> actions = menu->actions();
    for (QAction* action : menu->actions())
      if (action->menu()) actions += action->menu()->actions();
    for (QAction* action : actions)
      if (action->text().remove('&').startsWith(text)) {
        EXPECT_TRUE(action->isEnabled()) << text.toStdString();
        action->trigger();
        return true;
      }
    return false;
  };
  ASSERT_TRUE(run("Actual pixels", QPoint(300, 200)));
  for (int side = 0; side < 2; ++side) EXPECT_FLOAT_EQ(View().Preview(side).Model().Zoom(), 1.0f) << side;
  ASSERT_TRUE(run("Zoom in", QPoint(300, 200)));
  EXPECT_GT(left.Model().Zoom(), 1.0f);
  EXPECT_EQ(View().Preview(1).Model().Zoom(), left.Model().Zoom());
  ASSERT_TRUE(run("Difference", QPoint(300, 200)));
  EXPECT_EQ(View().PixelView().Mode(), PixelViewMode::kDifference);
  ASSERT_TRUE(run("Copy left picture", QPoint(300, 200)));
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(400, 300));
  EXPECT_EQ(copied.pixel(30, 40) & 0xFFFFFF, kRed & 0xFFFFFF);
  EXPECT_EQ(copied.pixel(31, 40) & 0xFFFFFF, kGrey & 0xFFFFFF);
}

}  // namespace
}  // namespace tandrel
