// Row statuses told without colour: the sign and word of each status, the
// count of changes a folded group hides, the moved row's partner and the
// legend that lists them all (in the window and in the manual).
#include "views/row_signs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "compare/layer_item.h"
#include "psd/psd_layer.h"
#include "views/row_change_lines.h"
#include "two_lists.h"

namespace tandrel {
namespace {

using testing_support::Shown;
using testing_support::TestDocument;
using testing_support::TwoLists;

// Left "A B C G(D E)", right "B A G(D E) F" with E hidden on the right: A or
// B moved, C removed, F added, E changed, G changed inside, D the same.
struct StatusPair {
  StatusPair() : left(TestDocument::FromOutline("A B C G(D E)")), right(TestDocument::FromOutline("B A G(D E) F")) {
    right->Find("E")->flags |= 0x02;
    lists.Build(left.get(), right.get());
  }
  // The visible row of the list that shows `label` on its own side.
  int32_t RowOf(const CLayersListModel& list, const std::string& label) const {
    const std::vector<std::string> shown = Shown(list);
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i] == label) return static_cast<int32_t>(i);
    return -1;
  }
  std::unique_ptr<TestDocument> left, right;
  TwoLists lists;
};

TEST(RowSigns, EachStatusHasItsSignAndWord) {
  StatusPair pair;
  const struct {
    const CLayersListModel* list;
    const char* label;
    RowSign sign;
    const char* word;
  } cases[] = {
      {&pair.lists.left, "C", RowSign::kRemoved, "removed"},
      {&pair.lists.right, "F", RowSign::kAdded, "added"},
      {&pair.lists.left, "E", RowSign::kChanged, "changed"},
      {&pair.lists.left, "G/", RowSign::kChangedInside, "changed inside"},
      {&pair.lists.left, "D", RowSign::kNone, ""},
  };
  std::set<std::string> glyphs;
  for (const auto& c : cases) {
    const int32_t i = pair.RowOf(*c.list, c.label);
    ASSERT_GE(i, 0) << c.label;
    // Both lists show the row's status alike, the gap on the other side too.
    for (const CLayersListModel* list : {&pair.lists.left, &pair.lists.right}) {
      EXPECT_EQ(RowSignOf(*list->GetVisibleRow(i)), c.sign) << c.label;
      EXPECT_STREQ(RowSignWord(RowSignOf(*list->GetVisibleRow(i))), c.word) << c.label;
    }
    glyphs.insert(RowSignGlyph(c.sign));
  }
  int32_t moved = 0;
  for (int32_t i = 0; i < pair.lists.left.VisibleCount(); ++i)
    moved += RowSignOf(*pair.lists.left.GetVisibleRow(i)) == RowSign::kMoved;
  EXPECT_EQ(moved, 2) << "a moved record: a row where it was and one where it is";
  glyphs.insert(RowSignGlyph(RowSign::kMoved));
  EXPECT_EQ(glyphs.size(), 6u) << "every sign differs from the others (and kNone is empty)";
  EXPECT_STREQ(RowSignGlyph(RowSign::kNone), "");
}

// The tooltip and the status bar start with the word; a folded group counts
// the changed rows it hides.
TEST(RowSigns, TheTooltipSaysTheStatusAndAFoldedGroupCountsItsChanges) {
  StatusPair pair;
  const int32_t g = pair.RowOf(pair.lists.left, "G/");
  ASSERT_GE(g, 0);
  EXPECT_EQ(RowTooltipText(pair.lists.left, g), "Changed inside");
  EXPECT_EQ(RowTooltipText(pair.lists.left, pair.RowOf(pair.lists.left, "C")).rfind("Removed\n", 0), 0u);
  EXPECT_EQ(RowTooltipText(pair.lists.right, pair.RowOf(pair.lists.right, "F")).rfind("Added\n", 0), 0u);
  EXPECT_EQ(RowTooltipText(pair.lists.left, pair.RowOf(pair.lists.left, "D")), "") << "the same: no tooltip";
  pair.lists.left.CollapseAll();
  pair.lists.right.CollapseAll();
  const int32_t folded = pair.RowOf(pair.lists.left, "G/");
  EXPECT_EQ(RowTooltipText(pair.lists.left, folded), "Changed inside: 1 changed row inside");

  // Two levels deep, every changed row is counted once.
  auto left = TestDocument::FromOutline("G(H(A B) C)");
  auto right = TestDocument::FromOutline("G(H(A B) C)");
  for (const char* name : {"A", "B", "C"}) right->Find(name)->flags |= 0x02;
  TwoLists deep;
  deep.Build(left.get(), right.get());
  deep.left.CollapseAll();
  EXPECT_EQ(RowStatusText(*deep.left.GetVisibleRow(0)), "Changed inside: 3 changed rows inside");
  EXPECT_EQ(StatusFirst("Changed", "", "; "), "Changed");
  EXPECT_EQ(StatusFirst("", "opacity", "; "), "opacity");
  EXPECT_EQ(StatusFirst("Changed", "opacity", " - "), "Changed - opacity");
}

TEST(RowSigns, AMovedRowsPartnerIsTheRowWhereTheRecordStandsOnTheOtherSide) {
  StatusPair pair;
  std::vector<int32_t> moved;
  for (int32_t i = 0; i < pair.lists.left.VisibleCount(); ++i)
    if (RowSignOf(*pair.lists.left.GetVisibleRow(i)) == RowSign::kMoved) moved.push_back(i);
  ASSERT_EQ(moved.size(), 2u);
  for (const CLayersListModel* list : {&pair.lists.left, &pair.lists.right}) {
    EXPECT_EQ(MovedPartnerRow(*list, moved[0]), moved[1]);
    EXPECT_EQ(MovedPartnerRow(*list, moved[1]), moved[0]);
  }
  // One side holds the record at each of the two rows, and it is the same name.
  const CLayerItem* first = pair.lists.left.GetVisibleRow(moved[0])->IsPlaceholder()
                                ? pair.lists.right.GetVisibleRow(moved[0])
                                : pair.lists.left.GetVisibleRow(moved[0]);
  const CLayerItem* second = pair.lists.left.GetVisibleRow(moved[1])->IsPlaceholder()
                                 ? pair.lists.right.GetVisibleRow(moved[1])
                                 : pair.lists.left.GetVisibleRow(moved[1]);
  EXPECT_EQ(first->ownRecord->name, second->ownRecord->name);
  EXPECT_EQ(MovedPartnerRow(pair.lists.left, pair.RowOf(pair.lists.left, "C")), -1) << "not moved";
  EXPECT_EQ(MovedPartnerRow(pair.lists.left, -1), -1) << "no selection";
}

std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(TANDREL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The legend names every status with its sign, and the manual says the same.
TEST(RowSigns, TheLegendAndTheManualListEverySignAndWord) {
  const std::string manual = ReadSourceFile("docs/manual.html");
  ASSERT_FALSE(manual.empty());
  std::set<std::string> words;
  for (const LegendEntry& entry : RowLegend()) {
    words.insert(entry.word);
    EXPECT_NE(manual.find(entry.word), std::string::npos) << entry.word;
    if (*entry.glyph != '\0') {
      EXPECT_NE(manual.find(entry.glyph), std::string::npos) << entry.word;
    }
  }
  for (const RowSign sign : {RowSign::kAdded, RowSign::kRemoved, RowSign::kMoved, RowSign::kChanged,
                             RowSign::kChangedInside})
    EXPECT_TRUE(words.count(RowSignWord(sign))) << RowSignWord(sign);
}

}  // namespace
}  // namespace tandrel
