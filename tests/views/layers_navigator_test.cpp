/*
 * Tests for CLayersNavigator, which works over two linked lists. It searches row names for text
 * and steps between differing rows, selecting and highlighting the match in both lists. The
 * Comparison fixture builds two outline documents and the TwoLists over them, plus a navigator
 * bound to those lists; Build must run before any search. A TextMatch is written as row, byte
 * position and two flags. The second flag is false when the opposite row is a placeholder. The
 * commands return a NavigationResult: kIdle, kNone, kMoved, kWrapped or kStayed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/layers_navigator.h"
#include "effects/psd_effect.h"
#include "effects/psd_layer_effects.h"
#include "psd/psd_layer.h"
#include "two_lists.h"

namespace tandrel {
namespace {

using testing_support::GiveDropShadowAndStroke;
using testing_support::Shown;
using testing_support::TestDocument;
using testing_support::TwoLists;

// Highlight of a layer or group row as (start, length); start -1: none.
std::pair<int32_t, int32_t> HighlightOf(const CLayersListModel& list, int32_t k) {
  // Folder rows and layer rows each keep their own highlight, so the row's kind decides which one
  // is read.
  const CLayerItem& row = *list.GetRow(k);
  const NameHighlight& h = row.kind == CLayerItem::kKindFolder
                               ? static_cast<const CLayerItem_Folder&>(row).highlight
                               : static_cast<const CLayerItem_Layer&>(row).highlight;
  return {h.start, h.length};
}

// Two lists over a pair of documents with a navigator, linked.
struct Comparison {
  Comparison(const std::string& leftOutline, const std::string& rightOutline)
      : leftDoc(TestDocument::FromOutline(leftOutline)), rightDoc(TestDocument::FromOutline(rightOutline)) {}
  void Build() { lists.Build(leftDoc.get(), rightDoc.get()); }
  int32_t LeftSelected() const { return lists.left.SelectedRowIndex(); }
  int32_t RightSelected() const { return lists.right.SelectedRowIndex(); }

  std::unique_ptr<TestDocument> leftDoc, rightDoc;
  TwoLists lists;
  // Members are built in the order they are declared, so lists exists before nav takes references
  // to its two lists.
  CLayersNavigator nav{lists.left, lists.right};
};

// In "Treee" the text "ee" overlaps itself and is found at byte 2 and at byte 3 of row 1. Both of
// these count as separate matches.
TEST(FindText, StepsThroughEveryMatchInOneName) {
  Comparison c("A Treee B", "A Treee B");
  c.Build();
  const std::pair<int32_t, int32_t> none{-1, 0};

  c.nav.FindTextChanged("ee");
  EXPECT_EQ(c.nav.CurrentMatch(), (TextMatch{1, 2, true, true}));
  // With only two matches, the previous and the next match are the same one, reached by wrapping.
  EXPECT_EQ(c.nav.PreviousMatch(), (TextMatch{1, 3, true, true})) << "before the first: the last";
  EXPECT_EQ(c.nav.NextMatch(), (TextMatch{1, 3, true, true}));
  EXPECT_EQ(HighlightOf(c.lists.left, 1), std::make_pair(2, 2));
  EXPECT_EQ(HighlightOf(c.lists.right, 1), std::make_pair(2, 2));
  EXPECT_EQ(c.LeftSelected(), 1);
  EXPECT_EQ(c.RightSelected(), 1);

  c.nav.FindNext();
  EXPECT_EQ(c.nav.CurrentMatch(), (TextMatch{1, 3, true, true}));
  EXPECT_EQ(HighlightOf(c.lists.left, 1), std::make_pair(3, 2));
  EXPECT_EQ(HighlightOf(c.lists.right, 1), std::make_pair(3, 2));
  EXPECT_EQ(c.nav.NextMatch(), (TextMatch{1, 2, true, true}));
  // From the last match, FindNext wraps to byte 2, reports kWrapped and moves the highlight back.
  EXPECT_EQ(c.nav.FindNext(), NavigationResult::kWrapped);
  EXPECT_EQ(c.nav.CurrentMatch().position, 2);
  EXPECT_EQ(HighlightOf(c.lists.left, 1), std::make_pair(2, 2));

  EXPECT_EQ(c.nav.FindPrevious(), NavigationResult::kWrapped);
  EXPECT_EQ(c.nav.CurrentMatch(), (TextMatch{1, 3, true, true}));
  EXPECT_EQ(c.nav.FindPrevious(), NavigationResult::kMoved);
  EXPECT_EQ(c.nav.CurrentMatch(), (TextMatch{1, 2, true, true}));
  EXPECT_EQ(HighlightOf(c.lists.left, 1), std::make_pair(2, 2));

  // Empty text clears the match and both highlights, but leaves the selection on row 1.
  c.nav.FindTextChanged("");
  EXPECT_TRUE(c.nav.CurrentMatch().IsNone());
  EXPECT_EQ(HighlightOf(c.lists.left, 1), none);
  EXPECT_EQ(HighlightOf(c.lists.right, 1), none);
  EXPECT_EQ(c.LeftSelected(), 1) << "clearing leaves the selection";
}

// Names are searched only up to byte 128, with case counting. Row 1's "yz" covers bytes 126 to 128
// and is found. Row 2's "yz" would end at 129, so it is never found.
TEST(FindText, ByteWiseCaseSensitiveWithinTheFirst128Bytes) {
  const std::string fits = std::string(126, 'x') + "yz";     // ends at byte 128
  const std::string beyond = std::string(127, 'x') + "yz";   // ends at byte 129
  Comparison c("Tree " + fits + " " + beyond, "Tree " + fits + " " + beyond);
  c.Build();
  struct Case {
    const char* text;
    TextMatch first;
  } cases[] = {
      {"tree", {}},
      {"Tree", {0, 0, true, true}},
      {"yz", {1, 126, true, true}},
  };
  for (const Case& k : cases) {
    c.nav.FindTextChanged(k.text);
    EXPECT_EQ(c.nav.CurrentMatch(), k.first) << k.text;
    EXPECT_TRUE(c.nav.NextMatch().IsNone()) << k.text << ": the name cut at 128 bytes has no match";
  }
  EXPECT_EQ(HighlightOf(c.lists.left, 1), std::make_pair(126, 2));
  // FindText does not wrap: forward from row 2 finds nothing. Backward from a large offset in row
  // 2 skips to row 1's match.
  EXPECT_TRUE(c.nav.FindText(2, 0, +1, "yz").IsNone());
  EXPECT_EQ(c.nav.FindText(2, 65535, -1, "yz"), (TextMatch{1, 126, true, true}));
  // In row 2, "xy" covers bytes 126 to 128 and is found even though the "yz" after it is not.
  EXPECT_EQ(c.nav.FindText(2, 65535, -1, "xy"), (TextMatch{2, 126, true, true}));
}

// "Tree" exists only on the left, so only the left row is highlighted, while the placeholder
// opposite is still selected.
TEST(FindText, OneSidedLayerIsHighlightedInItsOwnListOnly) {
  Comparison c("A Tree", "A");
  c.Build();
  c.nav.FindTextChanged("ee");
  EXPECT_EQ(c.nav.CurrentMatch(), (TextMatch{1, 2, true, false}));
  EXPECT_EQ(HighlightOf(c.lists.left, 1), std::make_pair(2, 2));
  EXPECT_TRUE(c.lists.right.GetRow(1)->IsPlaceholder());
  EXPECT_EQ(HighlightOf(c.lists.right, 1), std::make_pair(-1, 0));
  EXPECT_EQ(c.RightSelected(), 1) << "the placeholder opposite is selected";
}

// "xAxxA" has A at bytes 1 and 4, and the start offset counts in both directions. Backward from 0
// or -1 in row 1 goes on to row 0's "A". Forward from row -1 starts at row 0, so its offset 9 does
// not apply there. Backward from row 0 at -1 finds nothing.
TEST(FindText, BackwardTakesTheLaterOffsetAndForwardTheEarlier) {
  Comparison c("A xAxxA", "A xAxxA");
  c.Build();
  EXPECT_EQ(c.nav.FindText(1, 0, +1, "A"), (TextMatch{1, 1, true, true}));
  EXPECT_EQ(c.nav.FindText(1, 4, -1, "A"), (TextMatch{1, 4, true, true}));
  EXPECT_EQ(c.nav.FindText(1, 3, -1, "A"), (TextMatch{1, 1, true, true})) << "a match after a is not taken";
  EXPECT_EQ(c.nav.FindText(1, 0, -1, "A"), (TextMatch{0, 0, true, true}));
  EXPECT_EQ(c.nav.FindText(1, -1, -1, "A"), (TextMatch{0, 0, true, true}));
  EXPECT_EQ(c.nav.FindText(-1, 9, +1, "A"), (TextMatch{0, 0, true, true}));
  EXPECT_TRUE(c.nav.FindText(0, -1, -1, "A").IsNone());
}

// Typing starts at the selected row. With Dog (row 2) selected, "Cat" finds Cat2 in row 3 first
// and wraps to row 0 for both neighbours.
TEST(FindText, TypingStartsAtTheSelectedRowOrWraps) {
  Comparison c("Cat A Dog Cat2", "Cat A Dog Cat2");
  c.Build();
  c.nav.SelectAligned(2);
  c.nav.FindTextChanged("Cat");
  EXPECT_EQ(c.nav.CurrentMatch().row, 3);
  EXPECT_EQ(c.nav.PreviousMatch().row, 0);
  EXPECT_EQ(c.nav.NextMatch().row, 0) << "after the last: the first";
  EXPECT_EQ(c.LeftSelected(), 3);

  // "Dog" is not found from row 3 onwards, so the search wraps to row 2 and reports kWrapped.
  EXPECT_EQ(c.nav.FindTextChanged("Dog"), NavigationResult::kWrapped);  // nothing at or below row 3
  EXPECT_EQ(c.nav.CurrentMatch().row, 2);
  EXPECT_TRUE(c.nav.PreviousMatch().IsNone());
  EXPECT_EQ(c.LeftSelected(), 2);
  EXPECT_EQ(HighlightOf(c.lists.left, 3), std::make_pair(-1, 0)) << "the old match loses its highlight";

  // "Ca" also starts at the selected row 3. FindAgain then finds nothing after it and goes round
  // to row 0, the first match of all.
  c.nav.FindTextChanged("Ca");
  EXPECT_EQ(c.nav.CurrentMatch().row, 3);
  c.nav.FindAgain();  // no next match, a previous one: back to the first of all
  EXPECT_EQ(c.nav.CurrentMatch().row, 0);
  EXPECT_EQ(c.nav.NextMatch().row, 3);
  c.nav.FindAgain();
  EXPECT_EQ(c.nav.CurrentMatch().row, 3);
  EXPECT_EQ(c.LeftSelected(), 3);
}

// A row is searched when it passes the filter itself: one hidden only
// because a group above it is filtered out is found (and highlighted, though
// it cannot be selected); one that fails the filter itself is not.
TEST(FindText, SearchesTheRowsThatPassTheFilterThemselves) {
  // Under Matches, Apple in row 1 is hidden only because its group G differs, so it is still
  // searched. Apple3 differs itself and is not searched.
  Comparison c("G(Apple) Apple2 Apple3", "G(Apple) Apple2 Apple3");
  c.rightDoc->Find("G")->flags |= 0x02;       // G differs: Only matches hides it with Apple
  c.rightDoc->Find("Apple3")->flags |= 0x02;  // Apple3 differs: Only matches hides it
  c.Build();
  c.lists.left.SetFilter(kFilterMatches);
  c.lists.right.SetFilter(kFilterMatches);
  c.nav.FindTextChanged("Apple");
  EXPECT_EQ(c.nav.CurrentMatch().row, 1);
  EXPECT_EQ(HighlightOf(c.lists.left, 1), std::make_pair(0, 5));
  EXPECT_EQ(c.LeftSelected(), -1) << "a row the filter hides cannot be selected";
  EXPECT_EQ(c.nav.NextMatch().row, 2);
  // From row 1, both directions reach Apple2 in row 2: going back wraps past the rows above and
  // skips Apple3.
  EXPECT_EQ(c.nav.PreviousMatch().row, 2) << "Apple3 is not searched";
  EXPECT_EQ(c.nav.FindNext(), NavigationResult::kMoved);
  EXPECT_EQ(c.LeftSelected(), 2);
  EXPECT_EQ(c.RightSelected(), 2);

  c.lists.left.SetFilter(kFilterAll);
  c.lists.right.SetFilter(kFilterAll);
  c.lists.left.CollapseAll();
  c.lists.right.CollapseAll();
  // With the filter off and the groups folded, the match inside G unfolds the group in both lists
  // and is selected.
  c.nav.FindTextChanged("Apple");  // rows inside folded groups are searched and revealed
  EXPECT_EQ(c.nav.CurrentMatch().row, 1);
  EXPECT_EQ(Shown(c.lists.right), (std::vector<std::string>{"G/", "Apple", "Apple2", "Apple3"}));
  EXPECT_EQ(c.RightSelected(), 1);
}

// With no search text, or no rows to step through, the commands do nothing
// and say nothing.
TEST(Navigation, WithoutTextOrRowsNothingHappens) {
  using R = NavigationResult;
  // B differs here, so a difference exists, yet with no search text the find commands stay idle
  // and select nothing.
  Comparison c("A B", "A B");
  c.rightDoc->Find("B")->flags |= 0x02;
  c.Build();
  EXPECT_EQ(c.nav.FindTextChanged(""), R::kIdle);
  for (const auto step : {&CLayersNavigator::FindNext, &CLayersNavigator::FindPrevious, &CLayersNavigator::FindAgain}) {
    EXPECT_EQ((c.nav.*step)(), R::kIdle);
    EXPECT_EQ(c.LeftSelected(), -1);
  }
  // Two empty documents give no rows, so stepping to a difference is idle in both directions.
  Comparison empty("", "");
  empty.Build();
  for (const int32_t step : {+1, -1}) EXPECT_EQ(empty.nav.GoToDifference(step), R::kIdle);
  // Only kIdle gives an empty note; kNone becomes "Not found".
  EXPECT_EQ(NavigationNote(R::kIdle, +1, true), "");
  EXPECT_EQ(NavigationNote(R::kIdle, +1, false), "");
  EXPECT_EQ(NavigationNote(R::kNone, +1, true), "Not found") << "text that matches nothing is said";
}

TEST(GoToDifference, WrapsPastEitherEnd) {
  // B and D differ, at rows 1 and 3.
  Comparison c("A B C D", "A B C D");
  c.rightDoc->Find("B")->flags |= 0x02;
  c.rightDoc->Find("D")->flags |= 0x02;
  c.Build();
  // The neighbours are computed with nothing selected: back goes to the last difference, 3, and
  // forward to the first, 1.
  c.nav.UpdateDifferenceNeighbours();
  EXPECT_EQ(c.nav.PreviousDifference(), 3) << "nothing selected: back goes to the last";
  EXPECT_EQ(c.nav.NextDifference(), 1);

  using R = NavigationResult;
  struct Step {
    int32_t step;
    R result;
    int32_t selected, previous, next;
  } steps[] = {
      {+1, R::kMoved, 1, 3, 3},
      {+1, R::kMoved, 3, 1, 1},
      {+1, R::kWrapped, 1, 3, 3},  // after the last difference: the first
      {-1, R::kWrapped, 3, 1, 1},  // before the first: the last
      {-1, R::kMoved, 1, 3, 3},
  };
  // With two differences each step lands on the other one. Only a step that passes an end is
  // reported as kWrapped.
  for (const Step& s : steps) {
    EXPECT_EQ(c.nav.GoToDifference(s.step), s.result);
    EXPECT_EQ(c.LeftSelected(), s.selected);
    EXPECT_EQ(c.RightSelected(), s.selected);
    EXPECT_EQ(c.nav.PreviousDifference(), s.previous);
    EXPECT_EQ(c.nav.NextDifference(), s.next);
  }
  // FindDifference from 99 backward gives the last difference and from -5 forward the first.
  // Backward from -1 it finds nothing and gives -1 rather than wrapping.
  EXPECT_EQ(c.nav.FindDifference(99, -1), 3);
  EXPECT_EQ(c.nav.FindDifference(-5, +1), 1);
  EXPECT_EQ(c.nav.FindDifference(-1, -1), -1);
}

TEST(Navigation, SaysWhenThereIsNothingElseToGoTo) {
  using R = NavigationResult;
  // B, row 1, is the only difference.
  Comparison one("A B C", "A B C");
  one.rightDoc->Find("B")->flags |= 0x02;
  one.Build();
  // With no selection, going back reaches the last difference without counting as a wrap.
  EXPECT_EQ(one.nav.GoToDifference(-1), R::kMoved) << "from no selection back is no wrap";
  EXPECT_EQ(one.LeftSelected(), 1);
  for (const int32_t step : {+1, -1}) {
    // With the only difference already selected, neither direction has anywhere to go, so the
    // result is kStayed.
    EXPECT_EQ(one.nav.GoToDifference(step), R::kStayed);
    EXPECT_EQ(one.LeftSelected(), 1);
    EXPECT_EQ(one.nav.NextDifference(), -1) << "the only difference is selected";
  }
  EXPECT_EQ(one.nav.FindTextChanged("C"), R::kMoved);
  EXPECT_EQ(one.nav.FindNext(), R::kStayed);
  EXPECT_EQ(one.nav.FindPrevious(), R::kStayed);
  // Text that matches nothing gives kNone, and so do the find commands that follow it.
  EXPECT_EQ(one.nav.FindTextChanged("zebra"), R::kNone);
  EXPECT_EQ(one.nav.FindNext(), R::kNone);
  EXPECT_EQ(one.nav.FindAgain(), R::kNone);

  // With no differences, GoToDifference gives kNone and leaves the selection empty.
  Comparison none("A B", "A B");
  none.Build();
  EXPECT_EQ(none.nav.GoToDifference(+1), R::kNone);
  EXPECT_EQ(none.LeftSelected(), -1);
}

// C differs inside G. After CollapseAll only A, G and D show, and going to the difference unfolds
// G in both lists so that C at row 3 can be selected.
TEST(GoToDifference, UnfoldsAFoldedGroupInBothLists) {
  Comparison c("A G(B C) D", "A G(B C) D");
  c.rightDoc->Find("C")->flags |= 0x02;
  c.Build();
  c.lists.left.CollapseAll();
  c.lists.right.CollapseAll();
  ASSERT_EQ(Shown(c.lists.left), (std::vector<std::string>{"A", "G/", "D"}));
  c.nav.GoToDifference(+1);
  EXPECT_EQ(Shown(c.lists.left), (std::vector<std::string>{"A", "G/", "B", "C", "D"}));
  EXPECT_EQ(Shown(c.lists.right), Shown(c.lists.left));
  EXPECT_EQ(c.LeftSelected(), 3);
  EXPECT_EQ(c.RightSelected(), 3);
  EXPECT_EQ(c.lists.left.Window().CurSel(), 3);
}

// A differs, and B's stroke size differs between sides, so the stroke row fx9 at row 4 differs.
// Selecting row 4 searches from B: back gives A (0) and forward gives the stroke row.
TEST(GoToDifference, AnEffectRowCountsAsItsLayer) {
  Comparison c("A B", "A B");
  c.rightDoc->Find("A")->flags |= 0x02;
  GiveDropShadowAndStroke(*c.leftDoc->Find("B"));
  GiveDropShadowAndStroke(*c.rightDoc->Find("B"));
  static_cast<CPSDEffectOutFill&>(*c.rightDoc->Find("B")->effects->GetEffect(Stroke)).size = 3 << 16;
  c.Build();  // A, B, Effects, fx0, fx9 (differs)
  ASSERT_EQ(c.lists.left.SelectRow(c.lists.left.GetRow(4)), 4);
  c.nav.UpdateDifferenceNeighbours();
  EXPECT_EQ(c.nav.PreviousDifference(), 0);
  EXPECT_EQ(c.nav.NextDifference(), 4) << "searched from B, the stroke row itself comes next";
}

// B differs, and SetFilter with a new mask clears the selection, so row 0 is selected again after
// the filter change.
TEST(GoToDifference, TargetsTheFilterHidesAreSkipped) {
  Comparison c("A B C", "A B C");
  c.rightDoc->Find("B")->flags |= 0x02;
  c.Build();
  c.nav.SelectAligned(0);
  c.lists.left.SetFilter(kFilterMatches);
  c.lists.right.SetFilter(kFilterMatches);
  c.nav.SelectAligned(0);
  EXPECT_EQ(c.nav.FindDifference(0, +1), 1) << "every row counts in FindDifference itself";
  // Matches hides B, so going to the next difference does nothing and the selection stays on row
  // 0. Asking twice checks that a repeated attempt changes nothing either.
  for (int i = 0; i < 2; ++i) {
    c.nav.GoToDifference(+1);
    EXPECT_EQ(c.LeftSelected(), 0);
    EXPECT_EQ(c.nav.NextDifference(), -1) << "no reachable difference: the command stays off";
  }
}

}  // namespace
}  // namespace tandrel
