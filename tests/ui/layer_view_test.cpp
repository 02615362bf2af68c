// What the window's previews show: a pair saved without real composites
// drawn from its layers, another choice of composite from the View menu,
// and Selected layer, whose pictures every pixel view then works on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <memory>

#include "fixtures/drawn_pair.h"
#include "test_folder.h"
#include "ui/layers_list_box.h"
#include "ui/main_frame.h"
#include "ui/render.h"
#include "ui/tandrel_view.h"
#include "views/command_states.h"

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

}  // namespace
}  // namespace tandrel
