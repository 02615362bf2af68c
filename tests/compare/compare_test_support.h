#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compare/layer_alignment.h"
#include "psd/psd_document.h"

namespace tandrel::testing_support {

// A document built by hand, without the reader.
class TestDocument {
 public:
  explicit TestDocument(uint16_t depth = 8);
  // Parses "A B G(C D) E": names separated by spaces, "Name(" opens a group
  // whose children follow up to ")". Lists are top-most first.
  static std::unique_ptr<TestDocument> FromOutline(const std::string& outline);

  CPSDLayer* AddLayer(const std::string& name, CPSDLayer* parent = nullptr);
  CPSDLayer* AddGroup(const std::string& name, CPSDLayer* parent = nullptr);
  // First record of that name anywhere in the tree.
  CPSDLayer* Find(const std::string& name) const;

  CPSDDocument doc;
};

// Marks a record as a group folder ("lsct" type 1).
void MakeGroup(CPSDLayer& layer);

// "-" for a placeholder, else the layer name, the group name followed by
// "/", "Effects", or the effect's slot as "fx<n>".
std::string RowLabel(const CLayerItem& row);

// One line per row: indentation by depth, this box's label, the partner
// box's label ("-" for a placeholder) and the status, e.g. "  B - moved".
// Labels: the layer name, the group name followed by "/", "Effects", or the
// effect's slot as "fx<n>".
std::vector<std::string> DescribeRows(const LayerItemList& left, const LayerItemList& right);

// Builds both boxes for (left, right) in indexed and linear search, checks
// that they correspond row by row (kind, depth, height, status, difference
// depth, tree shape) and that both searches give the same rows, and returns
// the description. Failures are reported through GoogleTest.
std::vector<std::string> CompareBoth(const CPSDDocument* left, const CPSDDocument* right);

// The PSD files of the corpus of real files, sorted; empty when there is no corpus.
std::vector<std::filesystem::path> CorpusFiles();

}  // namespace tandrel::testing_support
