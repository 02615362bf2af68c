// Real files from other programs: a file loaded twice has no changes at all,
// and in every pair of neighbouring files a row differs exactly when one of
// its changes counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "compare/row_changes.h"
#include "fixtures/compare_test_support.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// Checks every row of the pair; returns how many changes were listed.
size_t CheckPair(const CPSDDocument& left, const CPSDDocument& right) {
  LayerItemList leftRows, rightRows;
  EXPECT_TRUE(BuildComparison(&left, &right, false, leftRows));
  EXPECT_TRUE(BuildComparison(&right, &left, true, rightRows));
  if (leftRows.size() != rightRows.size()) {
    ADD_FAILURE() << "row counts differ";
    return 0;
  }
  CRowExplainer explainer(&left, &right);
  size_t listed = 0;
  for (size_t k = 0; k < leftRows.size(); ++k) {
    const RowChanges changes = explainer.Explain(*leftRows[k], *rightRows[k]);
    const bool counted = std::any_of(changes.begin(), changes.end(), [](const RowChange& c) { return c.counts; });
    EXPECT_EQ(counted, !leftRows[k]->IsSame()) << "row " << k;
    listed += changes.size();
  }
  return listed;
}

TEST(CorpusRowChanges, CountedChangesMatchStatuses) {
  const std::vector<fs::path> paths = testing_support::CorpusFiles();
  if (paths.empty()) GTEST_SKIP() << "no corpus at " << TANDREL_CORPUS_DIR;

  std::unique_ptr<CPSDDocument> previous;
  size_t neighbourChanges = 0;
  for (const fs::path& path : paths) {
    auto document = std::make_unique<CPSDDocument>();
    auto again = std::make_unique<CPSDDocument>();
    if (!document->Load(path.string()) || !again->Load(path.string())) continue;
    SCOPED_TRACE(path.string());
    EXPECT_EQ(CheckPair(*document, *again), 0u);
    if (previous) neighbourChanges += CheckPair(*previous, *document);
    previous = std::move(document);
  }
  EXPECT_GT(neighbourChanges, 0u);
}

}  // namespace
}  // namespace tandrel
