// Real files: planes read row by row match the whole decoded planes, and the
// rows' statuses and thumbnails come out the same on one thread and on several.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/document_name.h"
#include "compare/layer_alignment.h"
#include "views/layer_row_thumbnails.h"
#include "platform/worker_pool.h"
#include "psd/channel_decoders.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// CorpusFiles collects, at any depth under the corpus "files" directory, every path whose
// extension IsLayeredDocumentName accepts. It returns an empty list when the directory is missing,
// and each test turns that into a skip.
std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  const fs::path root = fs::path(TANDREL_CORPUS_DIR) / "files";
  if (!fs::is_directory(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (IsLayeredDocumentName(entry.path().extension().string())) files.push_back(entry.path());
  return files;
}

// The plane is decoded twice: once whole by DecodeStoredPlane, and once row by row through
// CPlaneRowReader with rowBytes per row appended. The two byte sequences must be equal. When the
// reader refuses the plane, the whole decode must have produced nothing as well.
void ExpectRowsMatchPlane(const StoredPlane& plane) {
  std::vector<uint8_t> whole, rows;
  DecodeStoredPlane(plane, whole);
  CPlaneRowReader reader;
  if (!reader.Open(plane)) {
    EXPECT_TRUE(whole.empty());
    return;
  }
  while (const uint8_t* row = reader.NextRow()) rows.insert(rows.end(), row, row + plane.rowBytes);
  EXPECT_EQ(rows, whole);
}

TEST(CorpusStoredPlanes, RowsMatchTheWholePlane) {
  const std::vector<fs::path> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int planes = 0;
  for (const fs::path& path : files) {
    CPSDDocument doc;
    if (!doc.Load(path.string())) continue;
    SCOPED_TRACE(path.filename().string());
    for (const auto& layer : doc.layers) {
      // The counter advances with each colour or alpha channel only, so layer masks, read at the
      // document's depth, are checked but not counted.
      for (size_t k = 0; k < layer->channels.size(); ++k, ++planes) ExpectRowsMatchPlane(layer->ChannelPlane(k));
      if (layer->layerMask) ExpectRowsMatchPlane(layer->layerMask->Plane(doc.depth));
    }
  }
  EXPECT_GT(planes, 0);
}

// The same document is built with thumbnails on one worker thread and on three, and the layer rows
// must carry identical layer and mask thumbnails. The count is set to 0 after the builds, before
// any comparison can stop the test.
TEST(CorpusStoredPlanes, ThumbnailsAreTheSameOnOneThreadAndSeveral) {
  const std::vector<fs::path> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  for (const fs::path& path : files) {
    CPSDDocument doc;
    if (!doc.Load(path.string())) continue;
    SCOPED_TRACE(path.filename().string());
    LayerItemList single, several;
    SetWorkerThreadCount(1);
    ASSERT_TRUE(BuildComparisonWithThumbnails(&doc, nullptr, false, single));
    SetWorkerThreadCount(3);
    ASSERT_TRUE(BuildComparisonWithThumbnails(&doc, nullptr, false, several));
    SetWorkerThreadCount(0);
    // The sizes must match before several[i] is indexed by the position taken from single.
    ASSERT_EQ(single.size(), several.size());
    for (size_t i = 0; i < single.size(); ++i) {
      // The cast relies on kind, and the row at the same position in several is treated as the
      // same kind, since rows are compared by position.
      if (single[i]->kind != CLayerItem::kKindLayer) continue;
      const auto& a = static_cast<const CLayerItem_Layer&>(*single[i]);
      const auto& b = static_cast<const CLayerItem_Layer&>(*several[i]);
      EXPECT_EQ(a.layerThumbnail, b.layerThumbnail) << i;
      EXPECT_EQ(a.maskThumbnails, b.maskThumbnails) << i;
    }
  }
}

// Each file against itself loaded again and against the next file: on
// several threads the matched pairs are decided before the rows are made.
TEST(CorpusStoredPlanes, RowsAreTheSameOnOneThreadAndSeveral) {
  const std::vector<fs::path> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  // describe reduces each row to its status and differenceDepth, so only these two must agree
  // between the one-thread and three-thread builds.
  auto describe = [](const LayerItemList& rows) {
    std::vector<std::pair<RowStatus, uint32_t>> out;
    for (const auto& row : rows) out.emplace_back(row->status, row->differenceDepth);
    return out;
  };
  // previous holds the last document that loaded, so from the second file on each file is also
  // compared with the one before it. For the first file previous is null and is skipped.
  std::unique_ptr<CPSDDocument> previous;
  int differing = 0;
  for (const fs::path& path : files) {
    auto doc = std::make_unique<CPSDDocument>(), again = std::make_unique<CPSDDocument>();
    // A file must load twice to take part. If it doesn't, previous is left pointing at the last
    // file that did.
    if (!doc->Load(path.string()) || !again->Load(path.string())) continue;
    SCOPED_TRACE(path.filename().string());
    for (const CPSDDocument* other : {again.get(), previous.get()}) {
      if (!other) continue;
      for (bool rightHand : {false, true}) {
        LayerItemList single, several;
        SetWorkerThreadCount(1);
        ASSERT_TRUE(BuildComparison(doc.get(), other, rightHand, single));
        SetWorkerThreadCount(3);
        ASSERT_TRUE(BuildComparison(doc.get(), other, rightHand, several));
        SetWorkerThreadCount(0);
        EXPECT_EQ(describe(single), describe(several));
        // Differs rows are counted from the one-thread build across the whole corpus. At least one
        // is required, so the check covers differing rows and not just identical pairs.
        for (const auto& row : single) differing += row->status == RowStatus::Differs;
      }
    }
    // Only doc moves into previous. again is released at the end of the iteration.
    previous = std::move(doc);
  }
  EXPECT_GT(differing, 0);
}

}  // namespace
}  // namespace tandrel
