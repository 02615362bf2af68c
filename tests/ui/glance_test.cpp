// The window read and driven as a designer does: the previews' room in one
// move, actual pixels and the pixel views' keys, Space to pan, Enter in the
// find box, the focus after a load, the threshold's number box, the rows'
// context menu and legend, the time's tooltip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compare/layer_item.h"
#include "fixtures/psd_builder.h"
#include "platform/settings_store.h"
#include "platform/tandrel_settings.h"
#include "psd/psd_layer.h"
#include "ui/data_update_dlg.h"
#include "ui/layers_list_box.h"
#include "ui/main_frame.h"
#include "ui/name_box.h"
#include "ui/pixel_mode_controls.h"
#include "ui/render.h"
#include "ui/splitter.h"
#include "ui/tool_control_bar.h"
#include "ui/tandrel_view.h"
#include "views/command_states.h"
#include "views/row_drawing.h"
#include "views/preview_model.h"
#include "views/splitter_model.h"
#include "test_folder.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;

// A 400 x 300 design of three layers; on the right "Title" is hidden and a
// grey pixel of the composite is red.
DocumentSpec GlanceDesign(bool right) {
  DocumentSpec spec;
  spec.width = 400;
  spec.height = 300;
  spec.composite.assign(400 * 300 * 3, 0x80);
  if (right) spec.composite[150 * 400 + 200] = 0xFF;
  LayerSpec title = PlainLayer("Title", {10, 10, 60, 30}, 3, 0x20);
  if (right) title.flags |= 0x02;
  spec.layers = {PlainLayer("Background", {0, 0, 400, 300}, 3, 0x80), PlainLayer("Button", {100, 100, 160, 130}, 3, 0x40),
                 title};
  return spec;
}

class GlanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_ui::FreshFolderForThisTest("tandrel_glance_");
    left_ = (dir_ / "left.psd").string();
    right_ = (dir_ / "right.psd").string();
    WriteFile(left_, BuildPsd(GlanceDesign(false)));
    WriteFile(right_, BuildPsd(GlanceDesign(true)));
    store_ = std::make_unique<CSettingsStore>((dir_ / "settings.conf").string());
    MakeFrame();
  }
  void MakeFrame() {
    frame_ = std::make_unique<CMainFrame>(*store_);
    frame_->SetLoadThread(CMainFrame::LoadThread::kInPlace);
    frame_->showError = [](const QString& text, const QString&, const QString&) { ADD_FAILURE() << text.toStdString(); };
    frame_->resize(1000, 700);
    frame_->show();
    frame_->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override {
    frame_.reset();
    fs::remove_all(dir_);
  }
  void OpenPair() {
    ASSERT_TRUE(frame_->OpenSides(&left_, &right_));
    QApplication::processEvents();
  }
  CTandrelView& View() { return frame_->View(); }
  int32_t RowOf(const std::string& name) {
    const CLayersListModel& model = View().List(0).Model();
    for (int32_t i = 0; i < model.VisibleCount(); ++i) {
      const CLayerItem* row = model.GetVisibleRow(i);
      if (row->ownRecord && row->ownRecord->name == name) return i;
    }
    return -1;
  }

  fs::path dir_;
  std::string left_, right_;
  std::unique_ptr<CSettingsStore> store_;
  std::unique_ptr<CMainFrame> frame_;
};

// A double click on the bar, or F8, gives the previews two thirds of the
// view's height and, again, the height they had; the fraction is stored.
TEST_F(GlanceTest, TheSplitterGivesThePreviewsTwoThirdsAndBackInOneMove) {
  CSplitter& bar = View().Splitter();
  const int before = bar.geometry().top();
  const int twoThirds = static_cast<int>((View().height() - bar.height()) * CSplitterModel::kRoomFraction);
  QTest::mouseDClick(&bar, Qt::LeftButton, {}, bar.rect().center());
  EXPECT_NEAR(bar.geometry().top(), twoThirds, 2);
  EXPECT_GT(View().Preview(0).height(), View().List(0).height()) << "the previews got the room";
  QTest::mouseDClick(&bar, Qt::LeftButton, {}, bar.rect().center());
  EXPECT_EQ(bar.geometry().top(), before);

  QTest::keyClick(frame_.get(), Qt::Key_F8);
  EXPECT_NEAR(bar.geometry().top(), twoThirds, 2);
  frame_.reset();
  float stored = 0.0f;
  ASSERT_TRUE(ReadSplitterPos(*store_, stored));
  EXPECT_FLOAT_EQ(stored, CSplitterModel::kRoomFraction);
}

// Ctrl+1 is 100 %, as in other image editors; the pixel views moved to Alt+1 ... Alt+5.
TEST_F(GlanceTest, CtrlOneShowsActualPixelsAndAltDigitsChooseThePixelViews) {
  OpenPair();
  View().List(0).setFocus();
  ASSERT_NE(View().Preview(0).Model().Zoom(), 1.0f) << "fitted first";
  QTest::keyClick(&View().List(0), Qt::Key_1, Qt::ControlModifier);
  for (int side = 0; side < 2; ++side) EXPECT_FLOAT_EQ(View().Preview(side).Model().Zoom(), 1.0f) << side;
  EXPECT_EQ(frame_->ZoomPane().text(), "100%");
  EXPECT_EQ(View().PixelView().Mode(), PixelViewMode::kSideBySide) << "Ctrl+1 no longer chooses a view";
  QTest::keyClick(&View().List(0), Qt::Key_2, Qt::AltModifier);
  EXPECT_EQ(View().PixelView().Mode(), PixelViewMode::kDifference);
  QTest::keyClick(&View().List(0), Qt::Key_1, Qt::AltModifier);
  EXPECT_EQ(View().PixelView().Mode(), PixelViewMode::kSideBySide);
}

// Held Space lends the previews the drag tool, whatever tool is chosen.
TEST_F(GlanceTest, SpaceHeldPansWithTheDragToolAndGivesTheToolBack) {
  OpenPair();
  View().SetPreviewTool(kPreviewToolZoomIn);
  View().List(0).setFocus();
  QTest::keyPress(&View().List(0), Qt::Key_Space);
  EXPECT_EQ(View().Preview(0).Model().Tool(), kPreviewToolDrag);
  QTest::keyRelease(&View().List(0), Qt::Key_Space);
  EXPECT_EQ(View().Preview(0).Model().Tool(), kPreviewToolZoomIn);
  // Let go while another window had the keys: the tool comes back with the focus.
  QTest::keyPress(&View().List(0), Qt::Key_Space);
  ASSERT_EQ(View().Preview(0).Model().Tool(), kPreviewToolDrag);
  QEvent away(QEvent::WindowDeactivate);
  QApplication::sendEvent(frame_.get(), &away);
  EXPECT_EQ(View().Preview(0).Model().Tool(), kPreviewToolZoomIn);
  // Typed into a text box, Space is a character.
  frame_->FindBox().setFocus();
  QTest::keyClick(&frame_->FindBox(), Qt::Key_Space);
  EXPECT_EQ(frame_->FindBox().text(), " ");
  EXPECT_EQ(View().Preview(0).Model().Tool(), kPreviewToolZoomIn);
}

TEST_F(GlanceTest, EnterAndShiftEnterInTheFindBoxGoToTheNextAndPreviousMatch) {
  OpenPair();
  frame_->FindBox().setFocus();
  QTest::keyClicks(&frame_->FindBox(), "t");  // Button, Title: "t" is in both
  ASSERT_EQ(QApplication::focusWidget(), &frame_->FindBox()) << QApplication::focusWidget()->metaObject()->className();
  const int32_t first = View().List(0).Model().Window().CurSel();
  ASSERT_GE(first, 0);
  QTest::keyClick(&frame_->FindBox(), Qt::Key_Return);
  const int32_t second = View().List(0).Model().Window().CurSel();
  EXPECT_NE(second, first);
  QTest::keyClick(&frame_->FindBox(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(View().List(0).Model().Window().CurSel(), first);
  EXPECT_EQ(QApplication::focusWidget(), &frame_->FindBox())
      << "the box keeps the focus for the next Enter: " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}

// Tab reaches a preview, and the strip below it shows where the focus is.
TEST_F(GlanceTest, TabReachesThePreviewsAndTheirStripShowsTheFocus) {
  OpenPair();
  EXPECT_NE(View().Preview(0).focusPolicy() & Qt::TabFocus, 0);
  View().Preview(1).setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(View().Strip(1).PreviewFocused());
  EXPECT_FALSE(View().Strip(0).PreviewFocused());
  View().List(0).setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(View().Strip(1).PreviewFocused());
}

// After a load the keys of the lists work at once: the left list has the focus.
TEST_F(GlanceTest, AfterALoadTheFocusIsInTheLeftList) {
  View().NameBox(0).setFocus();
  OpenPair();
  EXPECT_EQ(QApplication::focusWidget(), &View().List(0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(View().List(0).Model().Window().CurSel(), RowOf("Title")) << "Ctrl+N reaches the only difference";
}

// The threshold: a slider with a number box beside it; typing, the arrows
// and the wheel move it by 1, the caption keeps its width.
TEST_F(GlanceTest, TheThresholdIsASliderWithANumberBox) {
  OpenPair();
  frame_->Execute(kCmdModeDifference);
  CPixelModeControls& controls = frame_->PixelControls();
  QSpinBox& number = *controls.NumberBox();
  QSlider& slider = *controls.Slider();
  ASSERT_TRUE(number.isEnabled());
  EXPECT_EQ(number.maximum(), 255);
  const int captionWidth = controls.Caption()->width();
  number.setValue(9);
  EXPECT_EQ(View().Difference().Threshold(), 9);
  EXPECT_EQ(slider.value(), 9);
  slider.setFocus();
  QTest::keyClick(&slider, Qt::Key_Right);
  EXPECT_EQ(View().Difference().Threshold(), 10);
  EXPECT_EQ(number.value(), 10);
  QWheelEvent up(QPointF(5, 5), slider.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&slider, &up);
  EXPECT_EQ(View().Difference().Threshold(), 11) << "one notch, one step";
  EXPECT_EQ(controls.Caption()->width(), captionWidth);
  EXPECT_EQ(controls.Caption()->text(), "Threshold");
  EXPECT_NE(slider.focusPolicy() & Qt::TabFocus, 0) << "Tab reaches the slider";
}

// However narrow the window, what the bars cannot show is in their
// extension arrow, never cut off out of reach.
TEST_F(GlanceTest, ANarrowWindowFoldsTheFindBarBehindItsArrow) {
  for (const int width : {CMainFrame::kMinimumWidth, 1000, 1400}) {
    frame_->resize(width, 600);
    QApplication::processEvents();
    QToolBar& find = *frame_->Bar(CMainFrame::kFindBar);
    const QRect bar = find.geometry();
    EXPECT_LE(bar.right(), frame_->width()) << width << ": the bar ends inside the window";
    QWidget* extension = nullptr;
    for (QWidget* child : find.findChildren<QWidget*>())
      if (QString(child->metaObject()->className()) == "QToolBarExtension") extension = child;
    ASSERT_NE(extension, nullptr);
    const bool boxShown = frame_->FindBox().isVisible() &&
                          frame_->FindBox().geometry().right() < find.width() - (extension->isVisible() ? extension->width() : 0);
    EXPECT_TRUE(boxShown || (extension->isVisible() && extension->width() > 0))
        << width << ": the find box shows, or the arrow that holds it";
  }
}

// Selecting a moved row marks its partner, the row where the record stands
// on the other side, with a bar of the highlight colour at its right edge.
TEST_F(GlanceTest, SelectingAMovedRowMarksItsPartner) {
  DocumentSpec left = GlanceDesign(false), right = GlanceDesign(false);
  std::swap(right.layers[1], right.layers[2]);  // Title below Button on the right
  WriteFile(left_, BuildPsd(left));
  WriteFile(right_, BuildPsd(right));
  OpenPair();
  CLayersListBox& list = View().List(0);
  const CLayersListModel& model = list.Model();
  std::vector<int32_t> moved;
  for (int32_t i = 0; i < model.VisibleCount(); ++i)
    if (model.GetVisibleRow(i)->status == RowStatus::Moved) moved.push_back(i);
  ASSERT_EQ(moved.size(), 2u);
  const QRgb highlight = list.palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFFu;
  // A pixel of row i's right edge, inside the focus ring.
  const auto rightEdge = [](CLayersListBox& box, int32_t i) {
    const QImage image = box.viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(static_cast<int>((box.viewport()->width() - 4) * ratio),
                       static_cast<int>(box.ItemRect(i).center().y() * ratio)) & 0xFFFFFFu;
  };
  EXPECT_NE(rightEdge(list, moved[1]), highlight) << "nothing selected: no mark";
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(kEyeColumnWidth + 2, list.ItemRect(moved[0]).center().y()));
  ASSERT_EQ(model.Window().CurSel(), moved[0]);
  for (int side = 0; side < 2; ++side) EXPECT_EQ(rightEdge(View().List(side), moved[1]), highlight) << side;
}

TEST_F(GlanceTest, TheRowMenuCopiesTheNameAndChangesAndShowsTheFolder) {
  OpenPair();
  const int32_t title = RowOf("Title");
  ASSERT_GE(title, 0);
  std::unique_ptr<QMenu> menu(View().MakeRowMenu(1, title));
  QStringList texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text();
  ASSERT_EQ(texts.size(), 4) << texts.join(", ").toStdString();
  menu->actions()[0]->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "Title");
  menu->actions()[1]->trigger();
  const QString changes = QApplication::clipboard()->text();
  EXPECT_TRUE(changes.startsWith("Changed\n") && changes.contains("visible: yes \u2192 no")) << changes.toStdString();
  std::string shown;
  View().showFolder = [&shown](const std::string& folder) {
    shown = folder;
    return true;
  };
  menu->actions()[3]->trigger();  // after the separator
  EXPECT_EQ(shown, dir_.string());
}

TEST_F(GlanceTest, TheLegendListsEveryStatusAndTheTimeSaysItIsUtc) {
  OpenPair();
  frame_->Execute(kCmdLegend);
  QApplication::processEvents();
  auto* legend = frame_->findChild<QDialog*>("legendDialog");
  ASSERT_NE(legend, nullptr);
  EXPECT_TRUE(legend->isVisible());
  const QString text = legend->findChild<QLabel*>()->text();
  for (const char* word : {"added", "removed", "moved", "changed", "changed inside", "same", "not counted"})
    EXPECT_TRUE(text.contains(word)) << word;
  legend->close();
  const QString time = View().Strip(0).TimeTooltip();
  EXPECT_TRUE(time.contains("UTC")) << time.toStdString();
  EXPECT_TRUE(time.contains("Local time: ")) << time.toStdString();
}

}  // namespace
}  // namespace tandrel
