// Every real file loads, or fails for a known reason that the message names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/document_name.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// Files that stay refused, each for a fault of the file that the message names.
const std::map<std::string, std::string> kExpectedFailures = {
    // The writer leaves the empty global layer mask info and two pad bytes out
    // of the layer and mask section's length, and stores the composite's RLE
    // row counts channel by channel (counts, rows, counts, rows) instead of
    // all counts first. Read at the section's end, the image data's first two
    // bytes say raw, and raw planes need more bytes than the file has.
    {"psd-tools/group-divider-blend-mode.psd", "image data: plane of 40000 bytes cannot be filled"},
};

TEST(CorpusTest, EveryRealFileLoadsOrFailsForAKnownReason) {
  const fs::path root = fs::path(TANDREL_CORPUS_DIR) / "files";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  int loaded = 0, failed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!IsLayeredDocumentName(entry.path().extension().string())) continue;
    const std::string name = fs::relative(entry.path(), root).generic_string();
    SCOPED_TRACE(name);
    CPSDDocument document;
    const bool ok = document.Load(entry.path().string());
    const auto expected = kExpectedFailures.find(name);
    if (ok) {
      ++loaded;
      EXPECT_EQ(expected, kExpectedFailures.end()) << "expected to fail";
      EXPECT_FALSE(document.layers.empty());
      EXPECT_GT(document.CountLayersWithoutGroupEnds(), 0);
    } else {
      ++failed;
      ASSERT_NE(expected, kExpectedFailures.end()) << document.LoadError().ToString();
      EXPECT_NE(document.LoadError().ToString().find(expected->second), std::string::npos)
          << document.LoadError().ToString();
      EXPECT_TRUE(document.layers.empty());
    }
  }
  std::printf("corpus: %d files load, %d fail for known reasons\n", loaded, failed);
  EXPECT_GT(loaded, 0);
}

// The large document format's real files: written by Photoshop, read with
// their layers and composite.
TEST(CorpusTest, LargeDocumentFilesLoad) {
  const fs::path root = fs::path(TANDREL_CORPUS_DIR) / "files";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  for (const char* name : {"psd.rb/example.psb", "TwelveMonkeys/test_original.psb"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(root / name));
    CPSDDocument document;
    ASSERT_TRUE(document.Load((root / name).string())) << document.LoadError().ToString();
    EXPECT_EQ(document.version, 2);
    EXPECT_GT(document.CountLayersWithoutGroupEnds(), 0);
    EXPECT_GT(document.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, nullptr), 0);
  }
}

}  // namespace
}  // namespace tandrel
