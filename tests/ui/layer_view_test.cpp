// What the window's previews show: a pair saved without real composites
// drawn from its layers, another choice of composite from the View menu,
// and Selected layer, whose pictures every pixel view then works on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <array>
#include <filesystem>
#include <memory>

#include "compare/layer_item.h"
#include "fixtures/drawn_pair.h"
#include "test_folder.h"
#include "ui/layers_list_box.h"
#include "ui/main_frame.h"
#include "ui/render.h"
#include "ui/tandrel_view.h"
#include "views/command_states.h"
#include "views/layers_list_model.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;

class LayerViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_ui::FreshFolderForThisTest("tandrel_layer_view_");
    store_ = std::make_unique<CSettingsStore>((dir_ / "settings.conf").string());
    frame_ = std::make_unique<CMainFrame>(*store_);
    frame_->SetLoadThread(CMainFrame::LoadThread::kInPlace);
    frame_->resize(1000, 700);
    frame_->show();
    QApplication::processEvents();
    const std::string l = (dir_ / "left.psd").string(), r = (dir_ / "right.psd").string();
    WriteFile(l, BuildPsd(DrawnPairSide(true)));
    WriteFile(r, BuildPsd(DrawnPairSide(false)));
    ASSERT_TRUE(frame_->OpenSides(&l, &r));
    QApplication::processEvents();
  }
  void TearDown() override {
    frame_.reset();
    fs::remove_all(dir_);
  }
  CTandrelView& View() { return frame_->View(); }
  // Clicks a row of the left list and waits until its pictures are shown.
  void ShowRow(int32_t visibleIndex) {
    CLayersListBox& list = View().List(0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(visibleIndex).center());
    QElapsedTimer clock;
    clock.start();
    while (View().DrawingLayerAlone() && clock.elapsed() < 20000) QTest::qWait(10);
    QTest::qWait(50);  // the finished drawing arrives as a queued call
  }
  // Premultiplied blue, green, red, alpha of the left preview at x, y.
  QRgb LeftPixel(int x, int y) { return View().Preview(0).Image().pixel(x, y); }

  fs::path dir_;
  std::unique_ptr<CSettingsStore> store_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(LayerViewTest, BlankCompositesAreDrawnAndASelectedHiddenLayerShowsByItself) {
  // Auto: the drawings, not the blank white stored composites.
  EXPECT_EQ(LeftPixel(1, 1), qRgb(0x40, 0x40, 0x40));
  EXPECT_EQ(View().Difference().ChangedCount(), 48u);
  EXPECT_EQ(View().PictureNote(), "Both drawn from layers");

  frame_->Execute(kCmdSelectedLayer);
  ShowRow(0);  // Mark, hidden: only its own 2 x 2 square differs
  EXPECT_EQ(View().PictureNote(), "Selected layer");
  EXPECT_EQ(View().Difference().ChangedCount(), 4u);
  ASSERT_EQ(View().PixelView().Regions().size(), 1u);
  EXPECT_EQ(LeftPixel(1, 1), qRgba(0x10, 0x10, 0x10, 0xFF));
  EXPECT_EQ(qAlpha(LeftPixel(6, 5)), 0) << "transparent around the layer";
  EXPECT_EQ(View().PixelStatus(), "1 region, 8.33 % of pixels differ");

  ShowRow(1);  // Ground: the whole canvas
  EXPECT_EQ(View().Difference().ChangedCount(), 48u);
  EXPECT_EQ(LeftPixel(6, 5), qRgb(0x40, 0x40, 0x40));

  frame_->Execute(kCmdSelectedLayer);  // off: the composites as they were
  EXPECT_EQ(View().PictureNote(), "Both drawn from layers");
  EXPECT_EQ(LeftPixel(1, 1), qRgb(0x40, 0x40, 0x40));
  EXPECT_EQ(View().Difference().ChangedCount(), 48u);

  frame_->Execute(kCmdCompositeStored);  // both blank: nothing differs
  EXPECT_EQ(View().PictureNote(), "");
  EXPECT_EQ(LeftPixel(1, 1), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(View().Difference().ChangedCount(), 0u);
  EXPECT_EQ(CSettingsStore((dir_ / "settings.conf").string()).Read(kSettingComposite).has_value(), true);
}

TEST_F(LayerViewTest, AMovedLayerIsShownAgainstItselfAtItsOtherPlace) {
  const std::string l = TANDREL_SOURCE_DIR "/examples/left.psd", r = TANDREL_SOURCE_DIR "/examples/right.psd";
  ASSERT_TRUE(frame_->OpenSides(&l, &r));
  QApplication::processEvents();
  frame_->Execute(kCmdSelectedLayer);
  // "Sun" only changed its place in the stack: its row on the left faces a
  // gap on the right, and the right's own "Sun" is drawn there instead.
  const CLayersListModel& model = View().List(0).Model();
  int32_t sun = -1;
  for (int32_t i = 0; i < model.VisibleCount() && sun < 0; ++i) {
    const CLayerItem* row = model.GetVisibleRow(i);
    if (row->ownRecord && row->ownRecord->name == "Sun" && row->kind == CLayerItem::kKindLayer) sun = i;
  }
  ASSERT_GE(sun, 0);
  ASSERT_EQ(model.GetVisibleRow(sun)->status, RowStatus::Moved);
  ASSERT_TRUE(View().List(1).Model().GetVisibleRow(sun)->IsPlaceholder());
  ShowRow(sun);
  EXPECT_EQ(View().PictureNote(), "Selected layer");
  // Both previews hold the same sun (it was also shifted a little): the
  // right one is not the empty canvas of a gap.
  std::array<int, 2> opaque{};
  for (int side = 0; side < 2; ++side) {
    const QImage picture = View().Preview(side).Image();
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) opaque[side] += qAlpha(picture.pixel(x, y)) != 0;
  }
  EXPECT_GT(opaque[0], 0);
  EXPECT_EQ(opaque[1], opaque[0]);
  EXPECT_LT(View().Difference().ChangedCount(), 2u * unsigned(opaque[0]));
}

}  // namespace
}  // namespace tandrel
