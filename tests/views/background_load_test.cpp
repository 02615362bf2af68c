// Loading a pair away from the window and rendering its thumbnails in the
// background: what a load hands over, what a failed or cancelled one leaves,
// and thumbnails that arrive for every row, the rows asked for first.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "fixtures/psd_builder.h"
#include "psd/psd_document.h"
#include "views/layer_row_thumbnails.h"
#include "views/pair_load.h"
#include "views/thumbnail_queue.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;

DocumentSpec BackgroundDesign(bool right) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.layers = {PlainLayer("Back", {0, 0, 64, 48}, 3, 0xE0), PlainLayer("Sun", {40, 4, 56, 20}, 3, right ? 0xF0 : 0xFF),
                 GroupEnd(), PlainLayer("Hill", {0, 24, 64, 48}, 3, 0x40), GroupLayer("Land")};
  if (right) spec.layers.push_back(PlainLayer("Logo", {50, 34, 62, 46}, 3, 0x33));
  return spec;
}

class BackgroundLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tandrel_background_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    left_ = (dir_ / "left.psd").string();
    right_ = (dir_ / "right.psd").string();
    WriteFile(left_, BuildPsd(BackgroundDesign(false)));
    WriteFile(right_, BuildPsd(BackgroundDesign(true)));
  }
  void TearDown() override { fs::remove_all(dir_); }

  static SideRequest LoadOf(const std::string& name, const CPSDDocument* current = nullptr) {
    return {SideRequest::Action::kLoad, name, current};
  }

  fs::path dir_;
  std::string left_, right_;
};

// The rows a load makes are those the window made before it loaded in the
// background (both lists, statuses in step), without thumbnails yet.
TEST_F(BackgroundLoadTest, ALoadHandsOverDocumentsRowsAndComposites) {
  CPairLoad load({LoadOf(left_), LoadOf(right_)});
  load.Run();
  ASSERT_TRUE(load.ChangesThePair());
  ASSERT_TRUE(load.RowsBuilt());
  ASSERT_NE(load.Side(0).document, nullptr);
  ASSERT_NE(load.Side(1).document, nullptr);
  EXPECT_EQ(load.ProgressDone(), load.ProgressTotal());
  EXPECT_EQ(load.ProgressTotal(), 4 + 5);  // layers and groups of both files

  LayerItemList expected[2];
  ASSERT_TRUE(BuildComparisonWithThumbnails(load.ResultDocument(0), load.ResultDocument(1), false, expected[0]));
  ASSERT_TRUE(BuildComparisonWithThumbnails(load.ResultDocument(1), load.ResultDocument(0), true, expected[1]));
  for (int side = 0; side < 2; ++side) {
    const LayerItemList& rows = load.Rows(side);
    ASSERT_EQ(rows.size(), expected[side].size()) << side;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->status, expected[side][i]->status) << side << " " << i;
      EXPECT_EQ(rows[i]->ownRecord, expected[side][i]->ownRecord);
      if (rows[i]->kind != CLayerItem::kKindLayer) continue;
      const auto& row = static_cast<const CLayerItem_Layer&>(*rows[i]);
      EXPECT_EQ(row.thumbnailsPending, row.ownRecord != nullptr);
      EXPECT_TRUE(row.layerThumbnail.empty());
      if (row.ownRecord) {
        EXPECT_EQ(row.thumbnailWidth, 32);
      }
    }
    EXPECT_EQ(load.Composite(side).size(), 64u * 48 * 4) << side;
  }
}

// Whatever goes wrong, the side keeps its document and only a side that did
// load changes the pair; a cancelled load changes nothing at all.
TEST_F(BackgroundLoadTest, FailedAndCancelledSidesKeepTheirDocuments) {
  CPSDDocument current;
  const std::vector<uint8_t> bytes = BuildPsd(BackgroundDesign(false));
  ASSERT_TRUE(current.LoadFromMemory(bytes.data(), bytes.size()));
  const std::string missing = (dir_ / "missing.psd").string();
  struct Case {
    const char* what;
    SideRequest left;
    bool rightLoads;
    bool cancel;
    bool changes;
    bool leftError;
  };
  for (const Case& c : {Case{"missing left, right loads", LoadOf(missing, &current), true, false, true, true},
                        Case{"missing left alone", LoadOf(missing, &current), false, false, false, true},
                        Case{"cancelled", LoadOf(left_, &current), true, true, false, false}}) {
    SCOPED_TRACE(c.what);
    CPairLoad load({c.left, c.rightLoads ? LoadOf(right_) : SideRequest{}});
    if (c.cancel) load.Cancel();
    load.Run();
    EXPECT_EQ(load.ChangesThePair(), c.changes);
    EXPECT_FALSE(load.Side(0).changed);
    EXPECT_EQ(load.ResultDocument(0), &current);
    EXPECT_EQ(load.Side(0).error.empty(), !c.leftError) << load.Side(0).error;
    EXPECT_EQ(load.RowsBuilt(), c.changes);
    EXPECT_EQ(load.Rows(0).empty(), !c.changes);
  }
}

// Every row ends with the thumbnails AttachThumbnails renders in place; with
// one thread the row asked for first is in the first batch written.
TEST_F(BackgroundLoadTest, ThumbnailsArriveForEveryRowTheRowsAskedForFirst) {
  CPairLoad load({LoadOf(left_), LoadOf(right_)});
  load.Run();
  std::vector<CThumbnailQueue::Job> jobs;
  std::vector<CLayerItem_Layer*> rows;
  for (int side = 0; side < 2; ++side)
    for (const auto& row : load.Rows(side))
      if (row->kind == CLayerItem::kKindLayer && row->ownRecord) {
        rows.push_back(static_cast<CLayerItem_Layer*>(row.get()));
        jobs.push_back({load.ResultDocument(side), rows.back()});
      }
  ASSERT_EQ(rows.size(), 3u + 4u);
  CLayerItem_Layer* last = rows.back();

  CThumbnailQueue queue;
  queue.Start(jobs, 1, {last});
  size_t written = 0;
  for (int wait = 0; written == 0 && wait < 2000; ++wait) {
    written = queue.TakeFinished();
    if (written == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GT(written, 0u);
  EXPECT_FALSE(last->thumbnailsPending);
  while (!queue.Done()) {
    queue.TakeFinished();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    CLayerItem_Layer& row = *rows[i];
    EXPECT_FALSE(row.thumbnailsPending) << i;
    CLayerItemFactory factory;
    factory.Prepare(*jobs[i].document);
    CLayerItem_Layer inPlace;
    inPlace.ownRecord = row.ownRecord;
    ASSERT_TRUE(AttachThumbnails(factory, inPlace));
    EXPECT_EQ(row.layerThumbnail, inPlace.layerThumbnail) << i;
    EXPECT_EQ(row.maskThumbnails, inPlace.maskThumbnails) << i;
  }
}

}  // namespace
}  // namespace tandrel
