/*
 * Builds layer documents by hand for the comparison tests and turns comparison results into lines
 * of text. TestDocument wraps a 4 x 4 RGB CPSDDocument; AddLayer and AddGroup create records in
 * it, and FromOutline drives them from a short outline string. CompareBoth runs BuildComparison
 * from both sides in indexed and linear search, checks that the row lists correspond, and returns
 * the DescribeRows lines that tests compare with their expectations. CorpusFiles lists the real
 * files the tests can read from disk.
 */
#include "compare_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "psd/psd_layer.h"

namespace tandrel::testing_support {

// Every test document starts as a 4 x 4, three-channel RGB canvas; only the bit depth is chosen.
TestDocument::TestDocument(uint16_t depth) {
  doc.depth = depth;
  doc.colorMode = kColorModeRGB;
  doc.channelCount = 3;
  doc.width = 4;
  doc.height = 4;
}

void MakeGroup(CPSDLayer& layer) {
  CPSDInfoBlock block;
  // The "lsct" key is what marks this record as a group folder.
  std::memcpy(block.key, "lsct", 4);
  block.data = {0, 0, 0, 1};
  layer.infoBlocks.push_back(block);
}

CPSDLayer* TestDocument::AddLayer(const std::string& name, CPSDLayer* parent) {
  // doc.layers owns the records; the raw pointers handed out stay valid as long as the
  // TestDocument lives, even when the vector grows.
  doc.layers.push_back(std::make_unique<CPSDLayer>(&doc));
  CPSDLayer* layer = doc.layers.back().get();
  layer->SetName(name.data(), static_cast<uint32_t>(name.size()));
  // A record with a parent joins it through SetParent; any other record is pushed onto rootLayers
  // in the order it is created.
  if (parent)
    layer->SetParent(parent);
  else
    doc.rootLayers.Push(layer);
  return layer;
}

CPSDLayer* TestDocument::AddGroup(const std::string& name, CPSDLayer* parent) {
  CPSDLayer* group = AddLayer(name, parent);
  MakeGroup(*group);
  return group;
}

CPSDLayer* TestDocument::Find(const std::string& name) const {
  for (const auto& layer : doc.layers)
    if (layer->name == name) return layer.get();
  return nullptr;
}

std::unique_ptr<TestDocument> TestDocument::FromOutline(const std::string& outline) {
  auto result = std::make_unique<TestDocument>();
  std::vector<CPSDLayer*> groups;
  std::string name;
  // Turns the name gathered so far into a record under the innermost open group; an empty name,
  // such as from two spaces in a row or a space after ')', creates nothing.
  auto flush = [&](bool group) {
    if (name.empty()) return;
    CPSDLayer* parent = groups.empty() ? nullptr : groups.back();
    CPSDLayer* record = group ? result->AddGroup(name, parent) : result->AddLayer(name, parent);
    // A new group becomes the parent of the following names until its ')' removes it from the
    // stack.
    if (group) groups.push_back(record);
    name.clear();
  };
  for (char c : outline) {
    if (c == ' ') {
      flush(false);
    } else if (c == '(') {
      flush(true);
    } else if (c == ')') {
      // For "G(C D) E": '(' makes G a group, C and D become its children, ')' adds D and closes G,
      // and E goes back to the top level.
      flush(false);
      // A ')' with no open group is ignored.
      if (!groups.empty()) groups.pop_back();
    } else {
      name += c;
    }
  }
  // Adds the last name, which has no separator after it.
  flush(false);
  return result;
}

std::string RowLabel(const CLayerItem& row) {
  if (row.IsPlaceholder()) return "-";
  switch (row.kind) {
    case CLayerItem::kKindLayer: return row.ownRecord->name;
    case CLayerItem::kKindFolder: return row.ownRecord->name + "/";
    case CLayerItem::kKindEffects: return "Effects";
    // Every kind other than layer, folder and effects is read as a single effect row and labelled
    // by its slot.
    default: return "fx" + std::to_string(static_cast<const CLayerItem_Effect&>(row).slot);
  }
}

namespace {

int32_t IndexOf(const LayerItemList& rows, const CLayerItem* row) {
  for (size_t k = 0; k < rows.size(); ++k)
    if (rows[k].get() == row) return static_cast<int32_t>(k);
  return -1;
}

// Same shape and statuses; the labels may differ.
void ExpectCorrespond(const LayerItemList& a, const LayerItemList& b, const char* what) {
  // A size mismatch stops only this helper, since comparing row by row would run past the shorter
  // list.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t k = 0; k < a.size(); ++k) {
    const CLayerItem& x = *a[k];
    const CLayerItem& y = *b[k];
    EXPECT_EQ(x.kind, y.kind) << what << " row " << k;
    EXPECT_EQ(x.depth, y.depth) << what << " row " << k;
    EXPECT_EQ(x.height, y.height) << what << " row " << k;
    EXPECT_EQ(x.status, y.status) << what << " row " << k;
    EXPECT_EQ(x.differenceDepth, y.differenceDepth) << what << " row " << k;
    EXPECT_EQ(IndexOf(a, x.parent), IndexOf(b, y.parent)) << what << " row " << k;
    EXPECT_EQ(x.children.Count(), y.children.Count()) << what << " row " << k;
    // Every row must be expanded in both lists.
    EXPECT_TRUE(x.expanded && y.expanded) << what << " row " << k;
  }
}

}  // namespace

std::vector<std::string> DescribeRows(const LayerItemList& left, const LayerItemList& right) {
  std::vector<std::string> lines;
  // Pairs rows only up to the shorter list; the status shown is that of the left row.
  for (size_t k = 0; k < left.size() && k < right.size(); ++k) {
    const CLayerItem& row = *left[k];
    lines.push_back(std::string(static_cast<size_t>(row.depth) * 2, ' ') + RowLabel(row) + " " + RowLabel(*right[k]) + " " +
                    RowStatusName(row.status));
  }
  return lines;
}

std::vector<std::string> CompareBoth(const CPSDDocument* left, const CPSDDocument* right) {
  using Mode = CChildListIndex::Mode;
  LayerItemList leftRows, rightRows, leftLinear, rightLinear;
  EXPECT_TRUE(BuildComparison(left, right, false, leftRows));
  // Builds the other side by swapping the documents and setting the flag, so each list is seen
  // from its own side.
  EXPECT_TRUE(BuildComparison(right, left, true, rightRows));
  EXPECT_TRUE(BuildComparison(left, right, false, leftLinear, {}, Mode::Linear));
  // The same two calls in Mode::Linear, with an empty fifth argument.
  EXPECT_TRUE(BuildComparison(right, left, true, rightLinear, {}, Mode::Linear));
  ExpectCorrespond(leftRows, rightRows, "left/right");
  ExpectCorrespond(leftRows, leftLinear, "indexed/linear");
  const std::vector<std::string> lines = DescribeRows(leftRows, rightRows);
  // Indexed and linear search must give the same description, not just the same shape.
  EXPECT_EQ(lines, DescribeRows(leftLinear, rightLinear));
  return lines;
}

std::vector<std::filesystem::path> CorpusFiles() {
  namespace fs = std::filesystem;
  std::vector<fs::path> paths;
  const fs::path root = fs::path(TANDREL_CORPUS_DIR) / "files";
  // Returns an empty list when the corpus folder is absent, so tests that depend on it can do
  // nothing.
  if (!fs::is_directory(root)) return paths;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().extension() == ".psd") paths.push_back(entry.path());
  // Sorting gives the same order on every run, whatever order the directory walk returns.
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace tandrel::testing_support
