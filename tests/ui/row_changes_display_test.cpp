// What the window says about the changes behind a row: the tooltip over a
// row of either list and the selected row's line in the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "compare/layer_item.h"
#include "views/command_states.h"
#include "fixtures/psd_builder.h"
#include "platform/settings_store.h"
#include "psd/psd_layer.h"
#include "ui/layers_list_box.h"
#include "ui/main_frame.h"
#include "ui/tandrel_view.h"
#include "test_folder.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;

// Two versions of a design: on the right "Box" sits one pixel further right
// and is less opaque; "Sky" is the same on both sides.
DocumentSpec RowChangesDesign(bool right) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 48;
  LayerSpec box = PlainLayer("Box", right ? PsdRect{11, 10, 21, 20} : PsdRect{10, 10, 20, 20}, 3, 0x50);
  if (right) box.opacity = 128;
  spec.layers = {PlainLayer("Sky", {0, 0, 64, 20}, 3, 0xA0), box};
  return spec;
}

class RowChangesDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_ui::FreshFolderForThisTest("tandrel_changes_");
    const std::string left = (dir_ / "left.psd").string();
    const std::string right = (dir_ / "right.psd").string();
    WriteFile(left, BuildPsd(RowChangesDesign(false)));
    WriteFile(right, BuildPsd(RowChangesDesign(true)));
    store_ = std::make_unique<CSettingsStore>((dir_ / "settings.conf").string());
    frame_ = std::make_unique<CMainFrame>(*store_);
    // Loads end before OpenSide returns: the tests read the new pair at once.
    frame_->SetLoadThread(CMainFrame::LoadThread::kInPlace);
    frame_->showError = [](const QString& text, const QString&, const QString&) { ADD_FAILURE() << text.toStdString(); };
    frame_->resize(900, 600);
    frame_->show();
    QApplication::processEvents();
    ASSERT_TRUE(frame_->OpenSide(0, &left));
    ASSERT_TRUE(frame_->OpenSide(1, &right));
    QApplication::processEvents();
  }
  void TearDown() override {
    QToolTip::hideText();
    frame_.reset();
    fs::remove_all(dir_);
  }

  CLayersListBox& List(int side) { return frame_->View().List(side); }
  int32_t RowOf(const std::string& name) {
    const CLayersListModel& model = List(0).Model();
    for (int32_t i = 0; i < model.VisibleCount(); ++i) {
      const CLayerItem* row = model.GetVisibleRow(i);
      if (row->ownRecord && row->ownRecord->name == name && row->kind == CLayerItem::kKindLayer) return i;
    }
    return -1;
  }
  QPoint RowCentre(int side, int32_t visibleIndex) { return List(side).ItemRect(visibleIndex).center(); }
  // Sends the event Qt sends when the pointer rests on a point of a list.
  QString TooltipAt(int side, QPoint point) {
    QToolTip::hideText();
    QWidget* viewport = List(side).viewport();
    QHelpEvent event(QEvent::ToolTip, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }

  fs::path dir_;
  std::unique_ptr<CSettingsStore> store_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(RowChangesDisplayTest, TooltipListsTheChangesOfTheRowUnderThePointerCountedOnesFirst) {
  const int32_t box = RowOf("Box");
  ASSERT_GE(box, 0);
  for (int side : {0, 1}) {
    const QString text = TooltipAt(side, RowCentre(side, box));
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 3) << side << ": " << text.toStdString();
    EXPECT_EQ(lines[0], "Changed") << side << ": the status in words first";
    EXPECT_EQ(lines[1], "rect: moved +1, 0") << side;
    EXPECT_TRUE(lines[2].startsWith("opacity: ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(" (not counted)")) << lines[2].toStdString();
    EXPECT_EQ(text, List(side).ChangesText(box));
  }
}

TEST_F(RowChangesDisplayTest, UnchangedRowAndEmptySpaceGiveNoTooltip) {
  const int32_t sky = RowOf("Sky");
  ASSERT_GE(sky, 0);
  EXPECT_EQ(TooltipAt(0, RowCentre(0, sky)), "");
  EXPECT_EQ(List(0).ChangesText(sky), "");
  // Below the last row: no row, no tooltip, and an old one goes away.
  const int32_t last = List(0).Model().VisibleCount() - 1;
  const QPoint below = List(0).ItemRect(last).bottomLeft() + QPoint(4, 20);
  ASSERT_LT(below.y(), List(0).viewport()->height());
  ASSERT_NE(TooltipAt(0, RowCentre(0, RowOf("Box"))), "");
  QHelpEvent event(QEvent::ToolTip, below, List(0).viewport()->mapToGlobal(below));
  QApplication::sendEvent(List(0).viewport(), &event);
  QTest::qWait(600);  // a tooltip fades out before it hides
  EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
}

TEST_F(RowChangesDisplayTest, ATooltipClosesWhenTheRowsChange) {
  const std::string right = (dir_ / "right.psd").string();
  const std::function<void()> changes[] = {
      [&] { ASSERT_TRUE(frame_->OpenSide(1, &right)); },  // a new pair
      [&] { frame_->Execute(kCmdSwapSides); },
      [&] { frame_->Execute(kCmdFilterDifferences); },
      [&] { frame_->Execute(kCmdCollapseAll); },
  };
  int which = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(which++);
    ASSERT_NE(TooltipAt(1, RowCentre(1, RowOf("Box"))), "");
    change();
    QTest::qWait(600);  // a tooltip fades out before it hides
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    frame_->Execute(kCmdFilterAll);
  }
}

TEST_F(RowChangesDisplayTest, SelectingARowShowsItsChangesInTheStatusBar) {
  const int32_t box = RowOf("Box");
  const int32_t sky = RowOf("Sky");
  QLabel& pane = frame_->MessagePane();
  EXPECT_EQ(pane.text(), "");  // nothing selected yet

  QTest::mouseClick(List(1).viewport(), Qt::LeftButton, {}, RowCentre(1, box));
  ASSERT_EQ(List(0).Model().Window().CurSel(), box);
  EXPECT_TRUE(pane.text().startsWith("Changed \u2014 rect: moved +1, 0; opacity: ")) << pane.text().toStdString();
  EXPECT_TRUE(pane.text().endsWith(" (not counted)")) << pane.text().toStdString();

  // The keys move the selection too; an unchanged row clears the pane.
  List(0).setFocus();
  QTest::keyClick(List(0).viewport(), box < sky ? Qt::Key_Down : Qt::Key_Up);
  ASSERT_EQ(List(0).Model().Window().CurSel(), sky);
  EXPECT_EQ(pane.text(), "");

  // A filter that hides the rows loses the selection and the line with it.
  QTest::mouseClick(List(0).viewport(), Qt::LeftButton, {}, RowCentre(0, box));
  ASSERT_FALSE(pane.text().isEmpty());
  frame_->View().SetFilter(1);  // matches only: the Box row goes
  EXPECT_EQ(pane.text(), "");
}

TEST_F(RowChangesDisplayTest, LongLineIsCutWithAnEllipsisAndShownWholeInTheTooltip) {
  const int32_t box = RowOf("Box");
  frame_->resize(frame_->minimumWidth(), 600);
  QApplication::processEvents();
  QLabel& pane = frame_->MessagePane();
  const QString whole = frame_->View().SelectedRowChanges();  // nothing selected
  EXPECT_EQ(whole, "");
  QTest::mouseClick(List(0).viewport(), Qt::LeftButton, {}, RowCentre(0, box));
  const QString full = frame_->View().SelectedRowChanges();
  ASSERT_TRUE(full.startsWith("Changed \u2014 rect: moved +1, 0"));
  // Narrow the pane until the line no longer fits.
  pane.setFixedWidth(QFontMetrics(pane.font()).horizontalAdvance(full) / 2);
  QApplication::processEvents();
  EXPECT_TRUE(pane.text().endsWith(QChar(0x2026))) << pane.text().toStdString();
  EXPECT_LT(pane.text().size(), full.size());
  EXPECT_EQ(pane.toolTip(), full);
}

// A change line holding markup (an unknown blend mode key from the file)
// shows its characters in the row's tooltip and in the status bar's.
TEST_F(RowChangesDisplayTest, MarkupFromTheFileShowsAsItsCharacters) {
  DocumentSpec right = RowChangesDesign(false);
  right.layers[1].blendMode = "<u>A";
  const std::string leftPath = (dir_ / "markup_l.psd").string(), rightPath = (dir_ / "markup_r.psd").string();
  WriteFile(leftPath, BuildPsd(RowChangesDesign(false)));
  WriteFile(rightPath, BuildPsd(right));
  ASSERT_TRUE(frame_->OpenSide(0, &leftPath));
  ASSERT_TRUE(frame_->OpenSide(1, &rightPath));
  frame_->Execute(kCmdCountAppearance);  // the blend mode alone makes the row differ
  QApplication::processEvents();
  const int32_t box = RowOf("Box");
  ASSERT_GE(box, 0);
  const QString changes = List(0).ChangesText(box);
  ASSERT_TRUE(changes.contains("blend mode: ") && changes.contains("\"<u>A\"")) << changes.toStdString();
  const auto shown = [](const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
  };
  EXPECT_EQ(shown(TooltipAt(0, RowCentre(0, box))), changes);

  QTest::mouseClick(List(0).viewport(), Qt::LeftButton, {}, RowCentre(0, box));
  QLabel& pane = frame_->MessagePane();
  const QString full = frame_->View().SelectedRowChanges();
  pane.setFixedWidth(QFontMetrics(pane.font()).horizontalAdvance(full) / 2);
  QApplication::processEvents();
  EXPECT_EQ(pane.textFormat(), Qt::PlainText);
  EXPECT_EQ(shown(pane.toolTip()), full);
}

}  // namespace
}  // namespace tandrel
