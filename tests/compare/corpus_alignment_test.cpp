// Real files from other programs: every loadable file against itself gives
// only Same rows, and neighbouring files give two lists that correspond.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "compare/layer_alignment.h"
#include "fixtures/compare_test_support.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

TEST(CorpusAlignment, SelfComparisonIsSameAndNeighboursCorrespond) {
  const std::vector<fs::path> paths = testing_support::CorpusFiles();
  if (paths.empty()) GTEST_SKIP() << "no corpus at " << TANDREL_CORPUS_DIR;

  std::unique_ptr<CPSDDocument> previous;
  int compared = 0;
  for (const fs::path& path : paths) {
    auto document = std::make_unique<CPSDDocument>();
    if (!document->Load(path.string())) continue;
    SCOPED_TRACE(path.string());
    LayerItemList rows;
    ASSERT_TRUE(BuildComparison(document.get(), document.get(), false, rows));
    EXPECT_FALSE(rows.empty());
    for (const auto& row : rows) {
      EXPECT_EQ(row->status, RowStatus::Same);
      EXPECT_FALSE(row->IsPlaceholder());
    }
    if (previous) testing_support::CompareBoth(previous.get(), document.get());
    previous = std::move(document);
    ++compared;
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(compared, 50);
}

}  // namespace
}  // namespace tandrel
