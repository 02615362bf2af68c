/*
 * Tests the comparison rows as the list shows them: which rows a filter mask leaves visible, how
 * folding hides a subtree, what a freshly made row of each kind holds, and the bounds SetHighlight
 * keeps on the name range. Rows come from BuildComparison over two outline documents, and
 * VisibleNames reads them back after ApplyFilter.
 */
#include <gtest/gtest.h>

#include "compare/layer_item.h"
#include "views/row_filter.h"
#include "fixtures/compare_test_support.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using testing_support::TestDocument;

// Reapplies the mask on every call because ApplyFilter changes the rows in place; rows without
// their own record are listed as "-".
std::vector<std::string> VisibleNames(LayerItemList& rows, uint32_t mask) {
  ApplyFilter(rows, mask);
  std::vector<std::string> names;
  for (int32_t k : VisibleRowIndices(rows)) {
    const CLayerItem& row = *rows[static_cast<size_t>(k)];
    names.push_back(row.ownRecord ? row.ownRecord->name : "-");
  }
  return names;
}

// Rows: G (same, difference below), A same, B onlyLeft, H differs (hidden
// on one side) with its child C same, D same.
TEST(RowFilter, AllDifferencesAndMatches) {
  auto left = TestDocument::FromOutline("G(A B) H(C) D");
  auto right = TestDocument::FromOutline("G(A) H(C) D");
  right->Find("H")->flags |= 0x02;
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&left->doc, &right->doc, false, rows));
  using Names = std::vector<std::string>;
  EXPECT_EQ(VisibleNames(rows, kFilterAll), (Names{"G", "A", "B", "H", "C", "D"}));
  EXPECT_EQ(VisibleNames(rows, kFilterDifferences), (Names{"G", "B", "H"}));
  // A group that holds a difference stays; a row that differs hides its subtree.
  EXPECT_EQ(VisibleNames(rows, kFilterMatches), (Names{"G", "A", "D"}));
  EXPECT_EQ(VisibleNames(rows, 7), VisibleNames(rows, kFilterAll)) << "unknown masks show everything";
}

TEST(RowFilter, FoldedRowsHideTheirSubtree) {
  auto doc = TestDocument::FromOutline("G(A H(B)) C");
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&doc->doc, &doc->doc, false, rows));
  // Rows run G, A, H, B, C, so index 2 is H; folding it drops B while C, outside it, stays.
  rows[2]->expanded = false;  // H
  EXPECT_EQ(VisibleNames(rows, kFilterAll), (std::vector<std::string>{"G", "A", "H", "C"}));
}

TEST(RowModel, NewRowsStartClear) {
  const CLayerItem_Layer layer;
  const CLayerItem_Folder folder;
  const CLayerItem_Effects effects;
  const CLayerItem_Effect effect;
  const CLayerItem* rows[] = {&layer, &folder, &effects, &effect};
  for (int k = 0; k < 4; ++k) {
    // Kinds are numbered 1 to 4 in the order layer, folder, effects, effect.
    EXPECT_EQ(rows[k]->kind, k + 1);
    EXPECT_EQ(rows[k]->parent, nullptr);
    EXPECT_EQ(rows[k]->depth, 0);
    EXPECT_FALSE(rows[k]->expanded || rows[k]->passesFilter || rows[k]->shown);
    EXPECT_TRUE(rows[k]->IsPlaceholder());
  }
  EXPECT_EQ(layer.bitsPerPixel, 32);
  EXPECT_EQ(layer.highlight.start, -1);
  EXPECT_EQ(folder.highlight.start, -1);
}

TEST(RowModel, HighlightStaysInsideTheFirst128BytesOfTheName) {
  TestDocument doc;
  CPSDLayer* shortName = doc.AddLayer("Layer 1");
  CPSDLayer* longName = doc.AddLayer(std::string(200, 'x'));
  CLayerItem_Layer row;
  CLayerItem_Folder group;
  // Without an own record a range that sets a highlight is refused, while start -1 clears whatever
  // length is passed.
  EXPECT_FALSE(row.SetHighlight(0, 1)) << "placeholder";
  EXPECT_TRUE(row.SetHighlight(-1, 5)) << "clearing always works";

  row.ownRecord = shortName;
  struct Case {
    int32_t start, length;
    bool ok;
  } cases[] = {{0, 7, true}, {6, 1, true}, {7, 0, true}, {6, 2, false}, {0, 8, false}, {2, -1, false},
               {INT32_MAX, 1, false}};
  // For the 7-byte "Layer 1" a range is accepted while start plus length stays within 7: {7, 0} is
  // an empty range at the end, {6, 2} reaches byte 8, a negative length fails, and INT32_MAX plus
  // 1 is refused too.
  for (const Case& c : cases) {
    row.highlight = NameHighlight{3, 1};
    EXPECT_EQ(row.SetHighlight(c.start, c.length), c.ok) << c.start << "+" << c.length;
    EXPECT_EQ(row.highlight.start, c.ok ? c.start : 3) << "refused calls keep the highlight";
  }
  group.ownRecord = longName;
  // The 200-byte name can only be marked in its first 128 bytes: 120 + 8 = 128 fits, 120 + 9 = 129
  // is refused and leaves the earlier range.
  EXPECT_TRUE(group.SetHighlight(120, 8));
  EXPECT_FALSE(group.SetHighlight(120, 9));
  EXPECT_EQ(group.highlight.start, 120);
  EXPECT_EQ(group.highlight.length, 8);
  EXPECT_TRUE(group.SetHighlight(-1, 0));
  EXPECT_EQ(group.highlight.start, -1);
  EXPECT_EQ(group.highlight.length, 0);
}

}  // namespace
}  // namespace tandrel
