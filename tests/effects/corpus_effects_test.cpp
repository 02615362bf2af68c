// Real files from other programs that carry effects blocks: each must load
// with its effects, or fail with a reason that names the effects block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "effects/psd_layer_effects.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

// One manifest row; each flag is true when its cell holds anything other than "0", so an empty
// cell or "yes" also counts as set.
struct CorpusEntry {
  std::string path;
  bool hasLfx2 = false;
  bool hasLrFX = false;
};

// Reads a tab-separated manifest whose first line is a header. The path, has_lfx2 and has_lrFX
// columns are found by name, so their order does not matter. Each later row is split on tabs, and
// only rows that flag at least one effects block are kept.
std::vector<CorpusEntry> EffectsFilesOfManifest(const std::filesystem::path& manifest) {
  std::ifstream in(manifest);
  std::vector<CorpusEntry> entries;
  std::string line;
  std::vector<std::string> header;
  int pathColumn = -1, lfx2Column = -1, lrFXColumn = -1;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    if (header.empty()) {
      header = cells;
      for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "path") pathColumn = static_cast<int>(i);
        if (header[i] == "has_lfx2") lfx2Column = static_cast<int>(i);
        if (header[i] == "has_lrFX") lrFXColumn = static_cast<int>(i);
      }
      // A header missing any of the three columns yields an empty list, which the test's assertion
      // turns into a failure. An unopenable file yields no lines and the same empty list.
      if (pathColumn < 0 || lfx2Column < 0 || lrFXColumn < 0) return {};
      continue;
    }
    // A row is skipped when it has too few cells to reach the highest needed column. For example,
    // with columns 0, 3 and 5 a row needs at least 6 cells.
    if (static_cast<int>(cells.size()) <= std::max({pathColumn, lfx2Column, lrFXColumn})) continue;
    CorpusEntry entry{cells[static_cast<size_t>(pathColumn)], cells[static_cast<size_t>(lfx2Column)] != "0",
                      cells[static_cast<size_t>(lrFXColumn)] != "0"};
    if (entry.hasLfx2 || entry.hasLrFX) entries.push_back(entry);
  }
  return entries;
}

TEST(CorpusEffects, FilesWithEffectsBlocksLoadWithEffectsOrNameTheBlock) {
  const std::filesystem::path corpus = TANDREL_CORPUS_DIR;
  const std::filesystem::path manifest = corpus / "manifest.tsv";
  // Without a manifest the test is skipped rather than failed, so builds without the corpus still
  // pass.
  if (!std::filesystem::exists(manifest)) GTEST_SKIP() << "no corpus at " << corpus;
  const std::vector<CorpusEntry> entries = EffectsFilesOfManifest(manifest);
  ASSERT_FALSE(entries.empty()) << "manifest lists no file with lfx2 or lrFX";

  int loaded = 0, loadedWithEffects = 0, failed = 0, layersWithEffects = 0, effectCount = 0;
  for (const CorpusEntry& entry : entries) {
    SCOPED_TRACE(entry.path);
    CPSDDocument document;
    if (!document.Load((corpus / entry.path).string())) {
      ++failed;
      const std::string reason = document.LoadError().ToString();
      std::cout << "[ corpus  ] fails: " << entry.path << ": " << reason << "\n";
      // A failed load is accepted only when its reason quotes one of the two block keys in single
      // quotes.
      EXPECT_TRUE(reason.find("'lfx2'") != std::string::npos || reason.find("'lrFX'") != std::string::npos)
          << reason;
      continue;
    }
    ++loaded;
    int withEffects = 0;
    for (const auto& layer : document.layers) {
      if (!layer->effects) continue;
      ++withEffects;
      // Every kind index is tried, and GetEffect answers null for kinds the set does not hold.
      for (int32_t kind = 0; kind < kEffectKindCount; ++kind) {
        const CPSDEffect* effect = layer->effects->GetEffect(kind);
        if (!effect) continue;
        ++effectCount;
        // An effect found in a slot must report that slot's kind and must compare equal to itself.
        EXPECT_EQ(effect->kind, kind);
        EXPECT_TRUE(effect->IsEqual(effect));
      }
    }
    layersWithEffects += withEffects;
    if (withEffects > 0) ++loadedWithEffects;
    // The manifest says the file carries an effects block, so a successful load must leave at
    // least one layer with an effects set.
    EXPECT_GT(withEffects, 0) << "loaded without any effects set";
  }
  std::cout << "[ corpus  ] " << entries.size() << " files with lfx2/lrFX: " << loaded << " loaded ("
            << loadedWithEffects << " with effects, " << layersWithEffects << " layers with effects, " << effectCount
            << " effects), " << failed << " failed\n";
}

}  // namespace
}  // namespace tandrel
