// Every real file loads, or fails for a known reason that the message names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "psd/psd_document.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// Files that other programs wrote in forms this reader rejects, and why.
const std::map<std::string, std::string> kExpectedFailures = {
    // Mask data with the optional mask parameters (lengths other than 0, 20, 36).
    {"OpenImageIO/layer-mask.psd", "mask data length 28"},
    {"psd-tools/layer_mask_data.psd", "mask data length 28"},
    {"ag-psd/read-write__masks__src.psd", "mask data length 28"},
    {"psd-tools/mask-density-layervectormask.psd", "mask data length 40"},
    {"PhotoshopAPI/Masks_8bit.psd", "mask data length 48"},
    {"psd-tools/mask_parameters.psd", "mask data length 56"},
    // A layer whose right edge lies left of its left edge.
    {"psd-tools/vector-mask2.psd", "layer rectangle has right below left"},
    // The layer and mask section's length leaves out the global mask info:
    // the composite is read 4 bytes early and runs past the end.
    {"psd-tools/group-divider-blend-mode.psd", "image data: plane of 40000 bytes cannot be filled"},
};

TEST(CorpusTest, EveryRealFileLoadsOrFailsForAKnownReason) {
  const fs::path root = fs::path(TANDREL_CORPUS_DIR) / "files";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  int loaded = 0, failed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".psd") continue;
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

}  // namespace
}  // namespace tandrel
