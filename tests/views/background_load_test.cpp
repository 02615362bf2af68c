// Loading a pair away from the window and rendering its thumbnails in the
// background: what a load hands over, what a failed or cancelled one leaves,
// files whose planes are checked only as they are decoded, and thumbnails
// that arrive for every row, the rows asked for first.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "compare/composite_difference.h"
#include "fixtures/broken_planes.h"
#include "fixtures/psd_builder.h"
#include "fixtures/thread_counts.h"
#include "imaging/pixel_ops.h"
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

// Compressed planes, stored alike on both sides (never decoded by the
// comparison), stored differently (decoded by it) and in a layer of one side;
// one plane's PackBits rows unpack short.
DocumentSpec CompressedDesign(bool right, int brokenLayer = -1, int brokenId = -9, bool rle = false) {
  DocumentSpec spec;
  spec.width = 48;
  spec.height = 40;
  auto layer = [&](int index, const std::string& name, PsdRect rect, int seed) {
    const int broken = index == brokenLayer ? brokenId : -9;
    return rle && index == brokenLayer ? RleLayer(name, rect, seed, broken) : ZipLayer(name, rect, seed, broken);
  };
  // PackBits rows that unpack short: each row continues right after the last.
  LayerSpec shortRows = RleLayer("Short rows", {0, 0, 16, 12}, 6);
  std::vector<uint8_t> shortRle(12 * 2, 0);
  for (int row = 0; row < 12; ++row) shortRle[size_t(row) * 2 + 1] = 2;
  for (int row = 0; row < 12; ++row) shortRle.insert(shortRle.end(), {0xFE, uint8_t(row * 20)});
  shortRows.channels[1].encoded = shortRle;
  spec.layers = {layer(0, "Alike", {0, 0, 48, 40}, 1), RleLayer("Packed", {4, 4, 40, 30}, 2), shortRows,
                 layer(3, "Changed", {8, 0, 48, 36}, right ? 4 : 3)};
  if (right) spec.layers.push_back(layer(4, "Added", {0, 10, 30, 40}, 5));
  return spec;
}

// The document a load that checks every plane at once makes of `bytes`.
std::unique_ptr<CPSDDocument> CheckedAtLoad(const std::vector<uint8_t>& bytes) {
  auto document = std::make_unique<CPSDDocument>();
  document->LoadFromMemory(bytes.data(), bytes.size());
  return document;
}

// A layer row holds either the thumbnails a checked document gives its layer
// or, still pending, none.
void ExpectThumbnailsOfTheCheckedFile(const LayerItemList& rows, const CPSDDocument& checked, const char* side) {
  for (const auto& item : rows) {
    if (item->kind != CLayerItem::kKindLayer || !item->ownRecord) continue;
    const auto& row = static_cast<const CLayerItem_Layer&>(*item);
    SCOPED_TRACE(std::string(side) + " " + row.ownRecord->Name());
    if (row.thumbnailsPending) {
      EXPECT_TRUE(row.layerThumbnail.empty());
      continue;
    }
    const CPSDDocument& own = *row.ownRecord->document;
    size_t index = 0;
    while (index < own.layers.size() && own.layers[index].get() != row.ownRecord) ++index;
    ASSERT_LT(index, checked.layers.size());
    CLayerItemFactory factory;
    factory.Prepare(checked);
    CLayerItem_Layer reference;
    reference.ownRecord = checked.layers[index].get();
    ASSERT_TRUE(AttachThumbnails(factory, reference));
    EXPECT_EQ(row.layerThumbnail, reference.layerThumbnail);
    EXPECT_EQ(row.maskThumbnails, reference.maskThumbnails);
  }
}

// Files are read with their plane checks left to the comparison and the
// thumbnails: what the load hands over is what a load that checks all gives,
// every check done, and the decoded composites let go once converted.
TEST_F(BackgroundLoadTest, CompressedPlanesAreCheckedAsTheLoadDecodesThem) {
  const std::vector<uint8_t> bytes[2] = {BuildPsd(CompressedDesign(false)), BuildPsd(CompressedDesign(true))};
  WriteFile(left_, bytes[0]);
  WriteFile(right_, bytes[1]);
  CPairLoad load({LoadOf(left_), LoadOf(right_)});
  load.Run();
  ASSERT_TRUE(load.ChangesThePair() && load.RowsBuilt());
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const CPSDDocument& document = *load.ResultDocument(side);
    EXPECT_FALSE(document.ChecksPending());
    const std::unique_ptr<CPSDDocument> checked = CheckedAtLoad(bytes[side]);
    ExpectThumbnailsOfTheCheckedFile(load.Rows(side), *checked, side == 0 ? "left" : "right");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(CompositePixels(*checked, pixels));
    // The load hands the preview its pixels ready to paint: premultiplied.
    EXPECT_EQ(load.CompositeTranslucent(side), PremultiplyAlpha(pixels.data(), int64_t(pixels.size() / 4)));
    const CByteBlock& made = load.Composite(side);
    EXPECT_EQ(std::vector<uint8_t>(made.data(), made.data() + made.size()), pixels);
    EXPECT_EQ(document.CompositeData(), checked->CompositeData());  // decoded again when asked
  }
  // Only the right file has this layer: no comparison decodes it, its thumbnails checked it.
  const auto& added = static_cast<const CLayerItem_Layer&>(*load.Rows(1).front());
  ASSERT_EQ(added.ownRecord->Name(), "Added");
  EXPECT_FALSE(added.thumbnailsPending);
  // "Alike", "Packed" and "Short rows" are stored alike: rendered once for both lists.
  EXPECT_EQ(load.ThumbnailsShared(), 3);
}

// A plane broken where only decoding it finds the fault fails the file as a
// load that checks every plane does (same reason, offset and context), and
// the side keeps the document it had; a side that loaded still changes the
// pair, its lists made over the document kept.
TEST_F(BackgroundLoadTest, APlaneBrokenDeepInsideFailsTheFileAsACheckedLoadWould) {
  const std::vector<uint8_t> shownRight = BuildPsd(CompressedDesign(true));
  CPSDDocument current;
  ASSERT_TRUE(current.LoadFromMemory(shownRight.data(), shownRight.size()));
  WriteFile(left_, BuildPsd(CompressedDesign(false)));
  struct Case {
    const char* what;
    int layer, id;
    bool rle;
  };
  const Case cases[] = {
      {"ZIP broken deep, in a layer only this side has", 4, 1, false},
      {"ZIP broken deep, in a pair the comparison decodes", 3, -1, false},
      {"ZIP broken deep, in a pair otherwise the same", 0, 2, false},
      {"RLE row broken, in a layer only this side has", 4, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> broken = BuildPsd(CompressedDesign(true, c.layer, c.id, c.rle));
    const std::unique_ptr<CPSDDocument> checked = CheckedAtLoad(broken);
    ASSERT_FALSE(checked->LoadError().Empty());
    WriteFile(right_, broken);
    for (const bool leftLoads : {true, false}) {
      SCOPED_TRACE(leftLoads ? "left loads too" : "right alone");
      CPairLoad load({leftLoads ? LoadOf(left_) : SideRequest{}, LoadOf(right_, &current)});
      load.Run();
      EXPECT_FALSE(load.Side(1).changed);
      EXPECT_EQ(load.Side(1).document, nullptr);
      EXPECT_EQ(load.Side(1).error, checked->LoadError().ToString());
      EXPECT_EQ(load.ResultDocument(1), &current);
      EXPECT_EQ(load.ChangesThePair(), leftLoads);
      if (!leftLoads) continue;
      ASSERT_TRUE(load.RowsBuilt());
      EXPECT_FALSE(load.ResultDocument(0)->ChecksPending());
      for (const auto& row : load.Rows(1)) {
        if (!row->ownRecord) continue;
        EXPECT_EQ(row->ownRecord->document, &current);
      }
      ExpectThumbnailsOfTheCheckedFile(load.Rows(0), *CheckedAtLoad(BuildPsd(CompressedDesign(false))), "left");
    }
    // The same file on both sides: each layer's thumbnails are rendered
    // once, and the plane found broken fails both files.
    WriteFile(left_, broken);
    CPairLoad both({LoadOf(left_), LoadOf(right_)});
    both.Run();
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(both.Side(side).document, nullptr);
      EXPECT_EQ(both.Side(side).error, checked->LoadError().ToString());
    }
    EXPECT_FALSE(both.ChangesThePair());
    WriteFile(left_, BuildPsd(CompressedDesign(false)));
  }
}

// Cancelled at any stage, even between two bands of the composites, a load
// changes nothing; the stages it passed were all reached in order.
TEST_F(BackgroundLoadTest, ACancelAtAnyStageChangesNothing) {
  using Stage = CPairLoad::Stage;
  WriteFile(left_, BuildPsd(CompressedDesign(false)));
  WriteFile(right_, BuildPsd(CompressedDesign(true)));
  for (const Stage at : {Stage::kFilesRead, Stage::kRowsBuilt, Stage::kThumbnailsRendered, Stage::kCompositeBand}) {
    SCOPED_TRACE(int(at));
    CPairLoad load({LoadOf(left_), LoadOf(right_)});
    std::vector<Stage> reached;
    std::mutex lock;
    load.OnStage([&](Stage stage) {
      std::lock_guard<std::mutex> guard(lock);
      if (reached.empty() || reached.back() != stage) reached.push_back(stage);
      if (stage == at) load.Cancel();
    });
    load.Run();
    EXPECT_TRUE(load.Cancelled());
    EXPECT_FALSE(load.ChangesThePair());
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached.back(), at);
    EXPECT_EQ(reached.size(), size_t(at) + 1);
  }
  // Not cancelled, it passes every stage and hands the pair over.
  CPairLoad whole({LoadOf(left_), LoadOf(right_)});
  std::atomic<int> bands{0};
  whole.OnStage([&](Stage stage) { bands += stage == Stage::kCompositeBand; });
  whole.Run();
  EXPECT_TRUE(whole.ChangesThePair());
  EXPECT_GT(bands, 0);
  EXPECT_FALSE(whole.Composite(0).empty());
}

// An RLE composite of several bands, its rows varied, half transparent where
// `seed` says; the sides differ in size so that the canvas outgrows each.
DocumentSpec BandedComposite(int32_t width, int32_t height, int seed) {
  DocumentSpec spec;
  spec.channels = 4;
  spec.width = width;
  spec.height = height;
  spec.negativeLayerCount = true;
  spec.layers = {PlainLayer("Back", {0, 0, width, height}, 3, 0xE0)};
  spec.compositeCompression = 1;
  const size_t plane = size_t(width) * size_t(height);
  spec.composite.resize(plane * 4);
  for (size_t i = 0; i < plane * 3; ++i) spec.composite[i] = uint8_t((i / 7 + i % size_t(width)) * seed);
  for (size_t i = 0; i < plane; ++i) spec.composite[plane * 3 + i] = i % 3 == 0 ? 128 : 255;
  return spec;
}

// The load converts both composites, compares and premultiplies them a band
// at a time on the worker threads: the pixels and the difference are those
// of the whole composites converted and compared on their own.
TEST_F(BackgroundLoadTest, CompositesAndTheirDifferenceMadeInBandsAreThoseOfTheWholeImages) {
  const std::vector<uint8_t> bytes[2] = {BuildPsd(BandedComposite(70, 150, 3)), BuildPsd(BandedComposite(50, 200, 5))};
  WriteFile(left_, bytes[0]);
  WriteFile(right_, bytes[1]);
  std::vector<uint8_t> straight[2];
  BgraImage images[2];
  for (int side = 0; side < 2; ++side) {
    const std::unique_ptr<CPSDDocument> document = CheckedAtLoad(bytes[side]);
    ASSERT_TRUE(CompositePixels(*document, straight[side]));
    images[side] = {straight[side].data(), document->Width(), document->Height(), int64_t{document->Width()} * 4};
  }
  CCompositeDifference expected;
  ASSERT_TRUE(expected.Compute(images[0], images[1], 20));
  ASSERT_GT(expected.ChangedCount(), 0u);
  ASSERT_EQ(expected.Height(), 200);
  testing::ForEachThreadCount([&] {
    CPairLoad load({LoadOf(left_), LoadOf(right_)});
    load.SetDifferenceThreshold(20);
    load.Run();
    ASSERT_TRUE(load.ChangesThePair());
    for (int side = 0; side < 2; ++side) {
      std::vector<uint8_t> premultiplied = straight[side];
      EXPECT_TRUE(PremultiplyAlpha(premultiplied.data(), int64_t(premultiplied.size() / 4)));
      EXPECT_TRUE(load.CompositeTranslucent(side)) << side;
      const CByteBlock& made = load.Composite(side);
      EXPECT_EQ(std::vector<uint8_t>(made.data(), made.data() + made.size()), premultiplied) << side;
    }
    const CCompositeDifference& difference = load.Difference();
    ASSERT_EQ(difference.Width(), expected.Width());
    ASSERT_EQ(difference.Height(), expected.Height());
    EXPECT_EQ(difference.Threshold(), 20);
    EXPECT_EQ(difference.ChangedCount(), expected.ChangedCount());
    EXPECT_EQ(difference.Regions(), expected.Regions());
    const size_t canvas = size_t(expected.Width()) * size_t(expected.Height());
    EXPECT_TRUE(std::equal(difference.Magnitudes(), difference.Magnitudes() + canvas, expected.Magnitudes()));
  });
}

}  // namespace
}  // namespace tandrel
