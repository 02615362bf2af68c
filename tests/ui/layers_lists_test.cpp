// The two layers lists on screen, driven by real mouse, wheel and key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <memory>
#include <string>

#include "compare/layer_item.h"
#include "fixtures/psd_builder.h"
#include "psd/psd_layer.h"
#include "ui/layers_list_box.h"
#include "ui/layers_scroll.h"
#include "ui/layers_test_window.h"
#include "ui/palette_colors.h"

namespace tandrel {
namespace {

using namespace fixtures;

// An opaque layer of one grey, so that its thumbnail shows it plainly.
LayerSpec Shape(const std::string& name, PsdRect rect, uint8_t grey) {
  LayerSpec layer = PlainLayer(name, rect, 3, grey);
  // Every byte of the first channel's plane is set to 0xFF, whatever PlainLayer put there, so the
  // whole rectangle is opaque and the thumbnail shows only the grey.
  layer.channels[0].plane.assign(layer.channels[0].plane.size(), 0xFF);  // transparency
  return layer;
}

// Two versions of a small design: a group of trees (one tree changed), a
// moved sun, a logo on the right only and enough plain layers to scroll.
DocumentSpec ListsDesign(bool right) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 48;
  // The two sides differ only in Sun's rectangle, Pine's grey and the Logo layer, which is added
  // on the right alone.
  spec.layers = {Shape("Background", {0, 0, 64, 48}, 0xE0), Shape("Sky", {0, 0, 64, 20}, 0xA0),
                 Shape("Sun", right ? PsdRect{44, 2, 60, 18} : PsdRect{40, 4, 56, 20}, 0xFF)};
  // Layer i covers x = 4i to 4i + 8, so Layer 12 spans 48 to 56, inside the 64-pixel width; its
  // grey 12 × 20 = 240 still fits a byte.
  for (int i = 1; i <= 12; ++i)
    spec.layers.push_back(Shape("Layer " + std::to_string(i), {i * 4, 20, i * 4 + 8, 40}, uint8_t(i * 20)));
  // The group's end marker comes before its members and the Trees record after them, so Oak and
  // Pine fall inside Trees.
  spec.layers.push_back(GroupEnd());
  spec.layers.push_back(Shape("Oak", {4, 24, 20, 44}, 0x30));
  spec.layers.push_back(Shape("Pine", {24, 20, 36, 44}, right ? 0x50 : 0x40));
  spec.layers.push_back(GroupLayer("Trees"));
  spec.layers.push_back(Shape("Hills", {0, 24, 64, 48}, 0x40));
  if (right) spec.layers.push_back(Shape("Logo", {50, 34, 62, 46}, 0x33));
  return spec;
}

std::unique_ptr<CPSDDocument> Load(const DocumentSpec& spec) {
  const std::vector<uint8_t> bytes = BuildPsd(spec);
  auto document = std::make_unique<CPSDDocument>();
  // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros need a function returning
  // void; a failed load is recorded and the document is still returned.
  EXPECT_TRUE(document->LoadFromMemory(bytes.data(), bytes.size()));
  return document;
}

int32_t VisibleIndexOf(const CLayersListModel& list, const std::string& name) {
  for (int32_t i = 0; i < list.VisibleCount(); ++i) {
    const CLayerItem* row = list.GetVisibleRow(i);
    // Effects rows are skipped so that the layer's own row is found; the result is -1 when no
    // visible row matches, as for a member of a folded group.
    if (row->ownRecord && row->ownRecord->name == name && row->kind != CLayerItem::kKindEffects) return i;
  }
  return -1;
}

// The middle of the folding triangle of a group row.
QPoint GroupTriangle(const CLayersListBox& box, int32_t i) {
  const QRect item = box.ItemRect(i);
  const int32_t depth = box.Model().GetVisibleRow(i)->depth;
  // Worked example: a row at depth 0 from y = 40 with height 20 gives (0·18 + 32, 40 + 5 + 4) =
  // (32, 49).
  return {depth * 18 + 28 + 4, item.top() + (item.height() - 9) / 2 + 4};
}

class LayersListsOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window is given two loaded documents, so every test starts from the same pair with
    // nothing selected and the top row at index 0.
    window_.Show(Load(ListsDesign(false)), Load(ListsDesign(true)));
    window_.resize(760, 320);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // The lists are compared row by row below, so both sides must show the same number of rows.
    ASSERT_EQ(Left().VisibleCount(), Right().VisibleCount());
    // A scroll range above 0 is needed for the wheel, scroll bar and End tests to move anything.
    ASSERT_GT(Left().Window().ScrollBar().max, 0) << "the rows must not all fit";
  }
  CLayersListModel& Left() { return window_.Left().Model(); }
  CLayersListModel& Right() { return window_.Right().Model(); }

  CLayersTestWindow window_;
};

TEST_F(LayersListsOnScreen, PressOnATriangleInTheRightListFoldsBoth) {
  const int32_t trees = VisibleIndexOf(Right(), "Trees");
  ASSERT_GE(trees, 0);
  const int32_t rows = Right().VisibleCount();
  const QPoint triangle = GroupTriangle(window_.Right(), trees);
  QTest::mouseClick(window_.Right().viewport(), Qt::LeftButton, {}, triangle);
  EXPECT_FALSE(Right().GetVisibleRow(trees)->expanded);
  EXPECT_FALSE(Left().GetVisibleRow(trees)->expanded);
  // Folding Trees hides its two members, Oak and Pine, so each list loses exactly two rows.
  EXPECT_EQ(Right().VisibleCount(), rows - 2);
  EXPECT_EQ(Left().VisibleCount(), rows - 2);
  // The click on the right list's triangle also selects the group row, and the left list follows.
  EXPECT_EQ(Left().Window().CurSel(), trees);

  // A double click's second press changes nothing: the group stays folded.
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, triangle, window_.Right().viewport()->mapToGlobal(triangle),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The double-click event is sent directly, so only the second press is seen, without the first
  // click that QTest would add.
  QApplication::sendEvent(window_.Right().viewport(), &doubleClick);
  EXPECT_EQ(Right().VisibleCount(), rows - 2);

  // A plain click on the same triangle unfolds the group again in both lists.
  QTest::mouseClick(window_.Right().viewport(), Qt::LeftButton, {}, triangle);
  EXPECT_EQ(Left().VisibleCount(), rows);
  EXPECT_EQ(Right().VisibleCount(), rows);
}

TEST_F(LayersListsOnScreen, WheelOnTheLeftListScrollsTheRight) {
  // Three lines per notch are set, yet the asserts below expect one row per notch: the -240 delta
  // is two notches down, and the top index becomes 2.
  QApplication::setWheelScrollLines(3);
  const QPoint at(100, 100);
  QWheelEvent wheel(at, window_.Left().viewport()->mapToGlobal(at), QPoint(), QPoint(0, -2 * 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window_.Left().viewport(), &wheel);
  EXPECT_EQ(Left().Window().TopIndex(), 2);
  EXPECT_EQ(Right().Window().TopIndex(), 2);
  EXPECT_EQ(window_.Right().verticalScrollBar()->value(), 2);
  // The marker strip's top index follows the same scroll.
  EXPECT_EQ(window_.Strip().State().topIndex, 2);

  // Dragging the right list's scroll bar moves the left list too.
  window_.Right().verticalScrollBar()->setSliderPosition(5);
  EXPECT_EQ(Left().Window().TopIndex(), 5);
  EXPECT_EQ(window_.Left().verticalScrollBar()->value(), 5);
}

TEST_F(LayersListsOnScreen, KeyboardSelectionInOneListSelectsTheSameRowInTheOther) {
  window_.Left().setFocus();
  QTest::keyClick(&window_.Left(), Qt::Key_Down);  // nothing selected: the first row
  EXPECT_EQ(Left().Window().CurSel(), 0);
  QTest::keyClick(&window_.Left(), Qt::Key_Down);
  EXPECT_EQ(Right().Window().CurSel(), 1);
  QTest::keyClick(&window_.Left(), Qt::Key_End);
  EXPECT_EQ(Right().Window().CurSel(), Left().VisibleCount() - 1);
  // End must scroll the left list so that the last row shows, and the right list keeps the same
  // top row.
  EXPECT_GT(Left().Window().TopIndex(), 0);
  EXPECT_EQ(Right().Window().TopIndex(), Left().Window().TopIndex());
  EXPECT_EQ(window_.Strip().State().selectionIndex, Left().VisibleCount() - 1);

  int notes = 0;
  // The connection counts the right list's SelectionChanged signals, so the test can check that
  // Home emits it once, not once per list.
  QObject::connect(&window_.Right(), &CLayersListBox::SelectionChanged, [&] { ++notes; });
  window_.Right().setFocus();
  QTest::keyClick(&window_.Right(), Qt::Key_Home);
  EXPECT_EQ(Left().Window().CurSel(), 0);
  EXPECT_EQ(Left().Window().TopIndex(), 0);
  EXPECT_EQ(notes, 1);
}

// The window as the user sees it: a differing row in (210, 50, 50), selected
// in its darker shade, an unchanged row in the button face. With
// TANDREL_SCREENSHOT_DIR set the window is saved there as layers-lists.png.
TEST_F(LayersListsOnScreen, RowsPaintTheirStatusColours) {
  const int32_t pine = VisibleIndexOf(Left(), "Pine");
  ASSERT_GE(pine, 1);
  // Scrolling so that Trees, the row just above Pine, is the top row keeps Pine on screen for the
  // click.
  Left().OnVerticalScroll(CRowScroller::kThumbTrack, pine - 1);
  QTest::mouseClick(window_.Left().viewport(), Qt::LeftButton, {}, window_.Left().ItemRect(pine).center());
  ASSERT_EQ(Right().Window().CurSel(), pine);

  const uint32_t face = SystemColorsFromPalette(window_.Left().palette()).buttonFace;
  // The pixel is taken 5 logical pixels inside the right edge at the row's centre, scaled to
  // device pixels, with alpha masked off so that only RGB is compared.
  const auto colourAt = [](CLayersListBox& box, int32_t i) {
    const QImage image = box.viewport()->grab().toImage();
    const QRect item = box.ItemRect(i);
    const qreal ratio = image.devicePixelRatio();  // the screen's pixels per logical pixel
    return image.pixel(static_cast<int>((box.viewport()->width() - 5) * ratio),
                       static_cast<int>(item.center().y() * ratio)) &
           0xFFFFFFu;
  };
  EXPECT_EQ(colourAt(window_.Left(), pine), SelectedRowShade(kRowDiffersColor)) << "selected differing row";
  EXPECT_EQ(colourAt(window_.Right(), pine + 1), face) << "Oak, unchanged";
  const int32_t trees = VisibleIndexOf(Left(), "Trees");
  ASSERT_EQ(trees, pine - 1);
  // Only the red byte is checked: the group's pink need only have full red.
  EXPECT_EQ(colourAt(window_.Right(), trees) >> 16, 255u) << "the group above the difference is pink";

  // Selecting Oak leaves Pine unselected; 0xD23232 is the (210, 50, 50) named above.
  Left().SelectRow(Left().GetVisibleRow(pine + 1));
  EXPECT_EQ(colourAt(window_.Left(), pine), 0xD23232u) << "unselected differing row";

  if (const char* dir = std::getenv("TANDREL_SCREENSHOT_DIR")) {
    // For the screenshot, the lists go back to the top row and Pine is selected again, so the
    // saved image starts at the first layer.
    Left().OnVerticalScroll(CRowScroller::kThumbTrack, 0);
    QTest::mouseClick(window_.Left().viewport(), Qt::LeftButton, {}, window_.Left().ItemRect(pine).center());
    window_.grab().save(QString::fromLocal8Bit(dir) + "/layers-lists.png");
  }
}

TEST_F(LayersListsOnScreen, AFileThatCannotBeOpenedChangesNothing) {
  const int32_t rows = Left().VisibleCount();
  std::string error;
  // The left file exists, so the failure comes from the right path alone, and the error names that
  // path.
  EXPECT_FALSE(window_.Load(TANDREL_SOURCE_DIR "/examples/left.psd", "/nonexistent/right.psd", error));
  EXPECT_NE(error.find("cannot open '/nonexistent/right.psd': "), std::string::npos) << error;
  EXPECT_EQ(Left().VisibleCount(), rows);
  EXPECT_EQ(Right().VisibleCount(), rows);

  ASSERT_TRUE(window_.Load(TANDREL_SOURCE_DIR "/examples/left.psd", TANDREL_SOURCE_DIR "/examples/right.psd", error));
  EXPECT_EQ(Left().VisibleCount(), Right().VisibleCount());
  // After a good load both models report being linked again.
  EXPECT_TRUE(Left().IsLinked() && Right().IsLinked());
}

}  // namespace
}  // namespace tandrel
