/*
 * Tests how BuildComparison aligns two layer trees into one list of rows, mostly through
 * CompareBoth, which renders each row as an indented "left right status" line.
 * TestDocument::FromOutline builds trees from outlines in which "G(…)" is a group, shown as "G/"
 * in the rows. A parameterised table covers moves, inserts, removals, duplicates, letter case and
 * a group against a layer of the same name. Further tests check one or no document, zero bytes in
 * names, how differenceDepth spreads upward, the shown flag, the progress and row-creation
 * callbacks, tree links, a random cross-check and very deep nesting.
 */
#include <gtest/gtest.h>

#include <random>

#include "compare/layer_alignment.h"
#include "fixtures/compare_test_support.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using testing_support::CompareBoth;
using testing_support::TestDocument;
using Lines = std::vector<std::string>;

struct AlignmentCase {
  const char* what;
  const char* left;
  const char* right;
  // The indent is two spaces for each level of depth.
  Lines rows;  // "<indent><left label> <right label> <status>", "-" a placeholder
};

// gtest prints a failing parameter through this overload, so failures show the case description
// instead of raw bytes.
void PrintTo(const AlignmentCase& c, std::ostream* os) { *os << c.what; }

class AlignmentTable : public ::testing::TestWithParam<AlignmentCase> {};

TEST_P(AlignmentTable, BothBoxesGiveTheseRows) {
  const AlignmentCase& c = GetParam();
  auto left = TestDocument::FromOutline(c.left);
  auto right = TestDocument::FromOutline(c.right);
  EXPECT_EQ(CompareBoth(&left->doc, &right->doc), c.rows);
}

// A moved item appears twice: once where the left tree has it, with a right placeholder, and once
// where the right tree has it, with a left placeholder.
const AlignmentCase kAlignmentCases[] = {
    {"rotated", "A B C", "B C A", {"A - moved", "B B same", "C C same", "- A moved"}},
    {"swapped", "A B", "B A", {"- B moved", "A A same", "B - moved"}},
    {"inserted", "A C", "A B C", {"A A same", "- B onlyRight", "C C same"}},
    {"removed", "A B C", "A C", {"A A same", "B - onlyLeft", "C C same"}},
    {"nothing in common", "A B", "C D", {"- C onlyRight", "- D onlyRight", "A - onlyLeft", "B - onlyLeft"}},
    {"first duplicate at the cursor is the partner", "A A B", "A B A",
     {"A A same", "- B moved", "A A same", "B - moved"}},
    {"extra duplicate counts as moved", "A", "A A", {"A A same", "- A moved"}},
    {"letter case differs", "a B", "A B", {"- A onlyRight", "a - onlyLeft", "B B same"}},
    {"layer and group of one name", "X", "X()", {"- X/ onlyRight", "X - onlyLeft"}},
    {"group on the left only", "G(A H(B)) C", "C",
     {"G/ - onlyLeft", "  A - onlyLeft", "  H/ - onlyLeft", "    B - onlyLeft", "C C same"}},
    {"group on the right only", "C", "C G(A)", {"C C same", "- G/ onlyRight", "  - A onlyRight"}},
    {"group with a child less", "G(A B) C", "G(A) C", {"G/ G/ same", "  A A same", "  B - onlyLeft", "C C same"}},
    {"moved group walks its children one-sided", "G(A) B C", "B C G(A)",
     {"G/ - moved", "  A - onlyLeft", "B B same", "C C same", "- G/ moved", "  - A onlyRight"}},
    {"child moved between groups is not moved", "G(A) H()", "G() H(A)",
     {"G/ G/ same", "  A - onlyLeft", "H/ H/ same", "  - A onlyRight"}},
    {"empty against layers", "", "A B", {"- A onlyRight", "- B onlyRight"}},
    {"identical nested trees", "G(A H(B C)) D", "G(A H(B C)) D",
     {"G/ G/ same", "  A A same", "  H/ H/ same", "    B B same", "    C C same", "D D same"}},
};

INSTANTIATE_TEST_SUITE_P(Examples, AlignmentTable, ::testing::ValuesIn(kAlignmentCases),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(Alignment, OneDocumentGivesSameRowsOppositePlaceholders) {
  auto doc = TestDocument::FromOutline("A G(B) C");
  const Lines expected = {"A - same", "G/ - same", "  B - same", "C - same"};
  EXPECT_EQ(CompareBoth(&doc->doc, nullptr), expected);
  const Lines mirrored = {"- A same", "- G/ same", "  - B same", "- C same"};
  EXPECT_EQ(CompareBoth(nullptr, &doc->doc), mirrored);
}

TEST(Alignment, NoDocumentsNoRows) {
  EXPECT_TRUE(CompareBoth(nullptr, nullptr).empty());
  LayerItemList rows;
  // Fills the list with a leftover row first, to show that the call clears it even when there is
  // nothing to compare.
  rows.push_back(std::make_unique<CLayerItem_Layer>());
  EXPECT_TRUE(BuildComparison(nullptr, nullptr, false, rows));
  EXPECT_TRUE(rows.empty()) << "a rebuild replaces the previous rows";
}

TEST(Alignment, NamesCompareUpToTheFirstZeroByte) {
  TestDocument left, right;
  // Passing the length of 3 keeps the embedded zero byte. The names match because the comparison
  // stops at the first zero, so the result is a single row.
  left.AddLayer(std::string("A\0x", 3));
  right.AddLayer(std::string("A\0y", 3));
  EXPECT_EQ(CompareBoth(&left.doc, &right.doc).size(), 1u);
  EXPECT_TRUE(RecordsMatch(*left.doc.rootLayers.Get(0), *right.doc.rootLayers.Get(0)));
}

TEST(Alignment, DifferenceDepthIsTheShallowestDifferenceBelow) {
  auto left = TestDocument::FromOutline("G(H(A B) C) D E(F)");
  auto right = TestDocument::FromOutline("G(H(A) C) D E(F)");
  right->Find("F")->flags |= 0x02;  // hidden: differs
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&left->doc, &right->doc, false, rows));
  constexpr uint32_t kNone = CLayerItem::kNoDifference;
  // G H A B C D E F
  const std::vector<uint32_t> expected = {2, 2, kNone, 2, kNone, kNone, 1, 1};
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k]->differenceDepth, expected[k]) << "row " << k;
  EXPECT_EQ(rows[7]->status, RowStatus::Differs);
}

TEST(Alignment, TopLevelDifferenceHasDepthZero) {
  auto left = TestDocument::FromOutline("A");
  auto right = TestDocument::FromOutline("A");
  // A difference at the top level gives depth 0, which is distinct from kNoDifference.
  right->Find("A")->rect = PsdRect{0, 0, 1, 1};
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&left->doc, &right->doc, false, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->status, RowStatus::Differs);
  EXPECT_EQ(rows[0]->differenceDepth, 0u);
}

TEST(Alignment, ShownFollowsTheAncestorsVisibility) {
  auto doc = TestDocument::FromOutline("G(A H(B)) C");
  doc->Find("H")->flags |= 0x02;  // hidden group
  doc->Find("C")->flags |= 0x02;  // a hidden layer is itself still shown
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&doc->doc, &doc->doc, false, rows));
  // G A H B C
  const std::vector<bool> shown = {true, true, true, false, true};
  ASSERT_EQ(rows.size(), shown.size());
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k]->shown, shown[k]) << "row " << k;
}

TEST(Alignment, RowsUnderAPlaceholderAreNotShown) {
  auto left = TestDocument::FromOutline("B");
  auto right = TestDocument::FromOutline("G(A) B");
  LayerItemList leftRows, rightRows;
  ASSERT_TRUE(BuildComparison(&left->doc, &right->doc, false, leftRows));
  // This call swaps the documents and passes true, building the rows for the other box.
  ASSERT_TRUE(BuildComparison(&right->doc, &left->doc, true, rightRows));
  ASSERT_EQ(leftRows.size(), 3u);
  EXPECT_TRUE(leftRows[0]->shown);
  // In the left box, A sits under a placeholder for G, so it is not shown. The placeholder row
  // itself is shown.
  EXPECT_FALSE(leftRows[1]->shown);
  EXPECT_TRUE(rightRows[1]->shown);
}

TEST(Alignment, ProgressStepsOncePerOwnLayerOrGroup) {
  auto left = TestDocument::FromOutline("G(A B) C");
  auto right = TestDocument::FromOutline("C D");
  int leftSteps = 0, rightSteps = 0;
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&left->doc, &right->doc, false, rows, {[&] { ++leftSteps; }, nullptr}));
  ASSERT_TRUE(BuildComparison(&right->doc, &left->doc, true, rows, {[&] { ++rightSteps; }, nullptr}));
  // Placeholder rows do not count. The left tree steps for G, A, B and C, the right tree for C and
  // D.
  EXPECT_EQ(leftSteps, 4);
  EXPECT_EQ(rightSteps, 2);
}

TEST(Alignment, RowFieldsAndTreeLinks) {
  auto doc = TestDocument::FromOutline("G(A) B");
  LayerItemList rows;
  int made = 0;
  // The second callback runs once for each layer row. In "G(A) B" that is A and B, but not the
  // group G.
  ASSERT_TRUE(BuildComparison(&doc->doc, nullptr, false, rows, {nullptr, [&](CLayerItem_Layer& row) {
                                                                   ++made;
                                                                   EXPECT_TRUE(row.ownRecord != nullptr);
                                                                 }}));
  EXPECT_EQ(made, 2);
  ASSERT_EQ(rows.size(), 3u);
  const CLayerItem& g = *rows[0];
  EXPECT_EQ(g.kind, CLayerItem::kKindFolder);
  // Folder rows are 23 high, layer rows 31.
  EXPECT_EQ(g.height, 23);
  EXPECT_EQ(g.ownRecord, doc->Find("G"));
  ASSERT_EQ(g.children.Count(), 1);
  EXPECT_EQ(g.children.Get(0), rows[1].get());
  EXPECT_EQ(rows[1]->parent, &g);
  EXPECT_EQ(rows[1]->depth, 1);
  EXPECT_EQ(rows[1]->kind, CLayerItem::kKindLayer);
  EXPECT_EQ(rows[1]->height, 31);
  EXPECT_EQ(rows[2]->parent, nullptr);
  EXPECT_EQ(rows[2]->depth, 0);
}

// Random trees with duplicate names, groups and one-letter alphabets so that
// moves, duplicates and one-sided items all occur: the indexed search must
// give exactly the rows of the linear search, and both boxes must agree.
TEST(Alignment, IndexedSearchMatchesLinearSearchOnRandomTrees) {
  // The fixed seed makes every run produce the same 300 trees.
  std::mt19937 random(12345);
  auto outline = [&random]() {
    std::string text;
    int open = 0;
    // Each outline has 1 to 14 tokens. A pick of 0 closes an open group, and a pick of 1 opens a
    // group named by the letter. Only five letters are used, so duplicate names are frequent.
    const int count = 1 + static_cast<int>(random() % 14);
    for (int k = 0; k < count; ++k) {
      const unsigned pick = random() % 10;
      if (pick == 0 && open > 0) {
        text += ") ";
        --open;
        continue;
      }
      text += static_cast<char>('A' + random() % 5);
      if (pick == 1) {
        text += "(";
        ++open;
      } else {
        text += " ";
      }
    }
    return text;
  };
  for (int round = 0; round < 300; ++round) {
    auto left = TestDocument::FromOutline(outline());
    auto right = TestDocument::FromOutline(outline());
    // The comparison of both boxes and both searches happens inside CompareBoth. Its returned
    // lines are not needed here.
    CompareBoth(&left->doc, &right->doc);
    // Stops at the first failing round and records its number, so one bad tree does not flood the
    // output.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "round " << round;
      return;
    }
  }
}

// A file can nest groups thousands deep; the walk must not use the call stack for it.
TEST(Alignment, DeeplyNestedGroupsDoNotExhaustTheStack) {
  TestDocument left, right;
  CPSDLayer* l = nullptr;
  CPSDLayer* r = nullptr;
  // Both trees nest 20000 groups named G, so every group row matches.
  constexpr int kDepth = 20000;
  for (int k = 0; k < kDepth; ++k) {
    l = left.AddGroup("G", l);
    r = right.AddGroup("G", r);
  }
  left.AddLayer("A", l);
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&left.doc, &right.doc, false, rows));
  // There are 20000 group rows plus A. A exists only on the left at depth 20000, and the root row
  // inherits that depth.
  ASSERT_EQ(rows.size(), static_cast<size_t>(kDepth + 1));
  EXPECT_EQ(rows.back()->status, RowStatus::OnlyLeft);
  EXPECT_EQ(rows.front()->differenceDepth, static_cast<uint32_t>(kDepth));
}

}  // namespace
}  // namespace tandrel
