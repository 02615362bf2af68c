/*
 * Tests for the layer list model and the window beneath it, driven through TwoLists, a linked left
 * and right list over two outline documents. The tests cover filter masks, folding groups and
 * effect rows by pressing fold triangles, scrolling by bar and wheel, and keys and mouse selection
 * carried over to the partner list. They also cover the marker strip that tracks markers, top,
 * last and selection, and swapping rows between the lists. Each test builds the lists first, at a
 * client height given to TwoLists, and then sends events and reads back Window(), Scroller() and
 * strip. The last test drives CListWindow alone to pin down its row geometry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "views/layers_list_model.h"
#include "views/marker_strip.h"
#include "psd/psd_layer.h"
#include "two_lists.h"

namespace tandrel {
namespace {

using testing_support::GiveDropShadowAndStroke;
using testing_support::Shown;
using testing_support::TestDocument;
using testing_support::TrianglePoint;
using testing_support::TwoLists;
using Labels = std::vector<std::string>;

// "L0 L1 ... L(n-1)": n layer rows of 31 pixels.
std::unique_ptr<TestDocument> Layers(int n) {
  // Each name gets a trailing space, so Layers(3) gives "L0 L1 L2 "; the fixtures later rely on
  // this to give exactly n top-level rows, for example 40 markers for Layers(40).
  std::string outline;
  for (int i = 0; i < n; ++i) outline += "L" + std::to_string(i) + " ";
  return TestDocument::FromOutline(outline);
}

// TrianglePoint gives the client coordinates of the fold triangle of a visible row. A press there
// folds or unfolds, while a press elsewhere on the row only selects it.
void PressTriangle(CLayersListModel& list, int32_t visibleIndex) {
  int32_t x, y;
  TrianglePoint(list, visibleIndex, x, y);
  list.OnMousePress(x, y);
}

// A document compared with itself gives only Same rows. The Differences mask therefore empties
// both lists, and the Matches mask brings every row back.
TEST(LayersListFilter, ComparisonWithoutDifferences) {
  auto doc = TestDocument::FromOutline("G(A B) C");
  TwoLists lists;
  lists.Build(doc.get(), doc.get());
  const Labels all = {"G/", "A", "B", "C"};
  EXPECT_EQ(Shown(lists.left), all);
  EXPECT_EQ(lists.strip.markers, std::vector<uint32_t>(4, kMarkerSameColor));

  lists.left.SetFilter(kFilterDifferences);
  lists.right.SetFilter(kFilterDifferences);
  EXPECT_EQ(Shown(lists.left), Labels{});
  EXPECT_EQ(Shown(lists.right), Labels{});
  EXPECT_EQ(lists.left.Window().Count(), 0);
  EXPECT_TRUE(lists.strip.markers.empty());
  // With no visible rows the strip reports -1 for both the top row and the selection, not 0.
  EXPECT_EQ(lists.strip.top, -1);
  EXPECT_EQ(lists.strip.selection, -1);

  lists.left.SetFilter(kFilterMatches);
  lists.right.SetFilter(kFilterMatches);
  EXPECT_EQ(Shown(lists.left), all);
  EXPECT_EQ(Shown(lists.right), all);
}

// Both sides start from the same outline, so the flags set below are the only source of
// differences.
TEST(LayersListFilter, OnlyMatchesHidesADifferingGroupWithItsEqualChildren) {
  auto left = TestDocument::FromOutline("G(A B) K(D E) C");
  auto right = TestDocument::FromOutline("G(A B) K(D E) C");
  // Only the group's own record changes; A and B stay equal, yet Matches hides them together with
  // G.
  right->Find("G")->flags |= 0x02;  // the group itself differs
  right->Find("E")->flags |= 0x02;  // a layer inside an equal group differs
  TwoLists lists;
  lists.Build(left.get(), right.get());
  // Order G A B K D E C: K has the differing marker because of its child E, although K's own
  // record is equal. That is why Matches still shows K with D, and Differences shows K as the
  // parent of E.
  EXPECT_EQ(lists.strip.markers, (std::vector<uint32_t>{kMarkerDiffersColor, kMarkerSameColor, kMarkerSameColor,
                                                        kMarkerDiffersColor, kMarkerSameColor, kMarkerDiffersColor,
                                                        kMarkerSameColor}));
  struct Case {
    uint32_t mask;
    Labels shown;
  } cases[] = {
      {kFilterMatches, {"K/", "D", "C"}},
      {kFilterDifferences, {"G/", "K/", "E"}},
      {kFilterAll, {"G/", "A", "B", "K/", "D", "E", "C"}},
  };
  for (const Case& c : cases) {
    lists.left.SetFilter(c.mask);
    lists.right.SetFilter(c.mask);
    EXPECT_EQ(Shown(lists.left), c.shown) << c.mask;
    EXPECT_EQ(Shown(lists.right), c.shown) << c.mask;
    // After every mask change the strip is rebuilt with one marker per row that is now visible.
    EXPECT_EQ(lists.strip.markers.size(), c.shown.size()) << c.mask;
  }
}

// The top row is set to 12, and the press at y = 31 + 5 falls in the second visible row of 31
// pixels, so row 13 is selected. Setting the mask it already has leaves both values alone. A new
// mask clears the selection to -1 and returns to the top.
TEST(LayersListFilter, SettingTheSameMaskKeepsSelectionAndTopRow) {
  auto doc = Layers(40);
  TwoLists lists(320);
  lists.Build(doc.get(), doc.get());
  lists.left.OnVerticalScroll(CRowScroller::kThumbTrack, 12);
  lists.left.OnMousePress(50, 31 + 5);
  ASSERT_EQ(lists.left.Window().CurSel(), 13);

  lists.left.SetFilter(kFilterAll);
  EXPECT_EQ(lists.left.Window().CurSel(), 13);
  EXPECT_EQ(lists.left.Window().TopIndex(), 12);

  lists.left.SetFilter(kFilterMatches);
  EXPECT_EQ(lists.left.Window().CurSel(), -1);
  EXPECT_EQ(lists.left.Window().TopIndex(), 0);
}

// Both lists are built from the same document so that their rows line up. The fold is then
// expected in both lists whether the link is on or off.
TEST(LayersListFolding, TriangleInTheRightListFoldsBothListsLinkedOrNot) {
  auto doc = TestDocument::FromOutline("G(A B) C");
  for (bool linked : {true, false}) {
    TwoLists lists;
    lists.Build(doc.get(), doc.get());
    lists.left.SetLinked(linked);
    lists.right.SetLinked(linked);

    PressTriangle(lists.right, 0);
    EXPECT_EQ(Shown(lists.right), (Labels{"G/", "C"})) << linked;
    EXPECT_EQ(Shown(lists.left), (Labels{"G/", "C"})) << linked;
    EXPECT_FALSE(lists.left.GetVisibleRow(0)->expanded);
    // Folding from the right list also selects the folded row on both sides, and the strip drops
    // to two markers.
    EXPECT_EQ(lists.left.Window().CurSel(), 0) << "the folded row is selected in both";
    EXPECT_EQ(lists.strip.markers.size(), 2u);

    PressTriangle(lists.right, 0);
    EXPECT_EQ(Shown(lists.left), (Labels{"G/", "A", "B", "C"})) << linked;
    EXPECT_EQ(Shown(lists.right), (Labels{"G/", "A", "B", "C"})) << linked;
  }
}

// A press 40 pixels to the right of the triangle selects row 0 in both lists and notifies once. A
// press below the last row changes nothing and does not notify again.
TEST(LayersListFolding, PressOutsideTheTriangleOnlySelects) {
  auto doc = TestDocument::FromOutline("G(A B) C");
  TwoLists lists;
  lists.Build(doc.get(), doc.get());
  int notified = 0;
  lists.left.onUserSelectionChange = [&] { ++notified; };
  int32_t x, y;
  TrianglePoint(lists.left, 0, x, y);
  lists.left.OnMousePress(x + 40, y);
  EXPECT_EQ(Shown(lists.left).size(), 4u);
  EXPECT_EQ(lists.left.Window().CurSel(), 0);
  EXPECT_EQ(lists.right.Window().CurSel(), 0);
  EXPECT_EQ(notified, 1);

  lists.left.OnMousePress(10, 900);  // below the last row
  EXPECT_EQ(lists.left.Window().CurSel(), 0);
  EXPECT_EQ(notified, 1);
}

// GiveDropShadowAndStroke gives A an Effects row with fx0 and fx9 beneath it. CollapseAll also
// folds that layer, so unfolding G alone shows A still folded.
TEST(LayersListFolding, CollapseAllThenUnfoldingALayerShowsItsEffects) {
  auto doc = TestDocument::FromOutline("G(A) B");
  GiveDropShadowAndStroke(*doc->Find("A"));
  TwoLists lists;
  lists.Build(doc.get(), doc.get());
  EXPECT_EQ(Shown(lists.left), (Labels{"G/", "A", "Effects", "fx0", "fx9", "B"}));

  lists.left.CollapseAll();
  lists.right.CollapseAll();
  EXPECT_EQ(Shown(lists.left), (Labels{"G/", "B"}));
  PressTriangle(lists.left, 0);
  EXPECT_EQ(Shown(lists.left), (Labels{"G/", "A", "B"}));
  PressTriangle(lists.left, 1);  // the layer's triangle at the right edge
  EXPECT_EQ(Shown(lists.left), (Labels{"G/", "A", "Effects", "fx0", "fx9", "B"}));
  EXPECT_EQ(Shown(lists.right), Shown(lists.left));

  lists.left.CollapseAll();
  // ExpandAll after CollapseAll brings back the effect rows of A as well as the group's children.
  lists.left.ExpandAll();
  EXPECT_EQ(Shown(lists.left), (Labels{"G/", "A", "Effects", "fx0", "fx9", "B"}));
}

// The outline has 16 rows: A to F, G, H I J, and K to P. Folding G (visible row 6) hides three
// rows and leaves 13. It keeps the top row at 3 and selects G, and 13 is past the last visible
// index, so that call fails.
TEST(LayersListFolding, SetExpandedKeepsTheTopRowAndSelectsTheRow) {
  auto doc = TestDocument::FromOutline("A B C D E F G(H I J) K L M N O P");
  TwoLists lists(200);
  lists.Build(doc.get(), doc.get());
  lists.left.OnVerticalScroll(CRowScroller::kThumbTrack, 3);
  ASSERT_EQ(lists.left.Window().TopIndex(), 3);
  ASSERT_TRUE(lists.left.SetExpanded(6, false));
  EXPECT_EQ(lists.left.Window().TopIndex(), 3);
  EXPECT_EQ(lists.left.Window().CurSel(), 6);
  EXPECT_EQ(lists.left.VisibleCount(), 13);
  EXPECT_EQ(lists.left.Scroller().Count(), 13);
  EXPECT_FALSE(lists.left.SetExpanded(13, true)) << "no such visible row";
}

// After CollapseAll the visible rows are A to J, K and Q, which makes 12.
TEST(LayersListFolding, RevealRowUnfoldsEveryFoldedAncestorAndScrollsToTheTopLevelOne) {
  auto doc = TestDocument::FromOutline("A B C D E F G H I J K(X(Y(Z)) W) Q");
  TwoLists lists(100);
  lists.Build(doc.get(), doc.get());
  lists.left.CollapseAll();
  lists.right.CollapseAll();
  ASSERT_EQ(Shown(lists.left).size(), 12u);
  // The index counts all rows, folded ones included: A to J are 0 to 9, then K 10, X 11, Y 12, Z
  // 13.
  const int32_t z = 13;  // K X Y Z
  ASSERT_EQ(testing_support::RowLabel(*lists.left.GetRow(z)), "Z");

  // RevealRow unfolds K, X and Y and puts K at the top. From there the groups K, X, Y (23 each)
  // and Z (31) total 100, which exactly fills the 100-pixel window. Selecting Z therefore does not
  // scroll.
  lists.left.RevealRow(z);
  EXPECT_EQ(Shown(lists.left), (Labels{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K/", "X/", "Y/", "Z",
                                       "W", "Q"}));
  EXPECT_EQ(lists.left.Window().TopIndex(), 10) << "K, the top-level ancestor, comes into view";
  EXPECT_EQ(lists.left.SelectRow(lists.left.GetRow(z)), 13);
  EXPECT_EQ(lists.strip.selection, 13);
  EXPECT_EQ(lists.left.Window().TopIndex(), 10) << "Z is already fully in view";
  EXPECT_EQ(lists.left.Scroller().Position(), lists.left.Window().TopIndex());
  // A null row cannot be selected and returns -1.
  EXPECT_EQ(lists.left.SelectRow(nullptr), -1);
  EXPECT_EQ(Shown(lists.right).size(), 12u) << "revealing is done per list";
}

// With 40 rows and ten fitting, the highest top row is 40 - 10 = 30.
TEST(LayersListScrolling, ScrollBarAndWheelMoveThePartnerByTheSameRows) {
  auto doc = Layers(40);
  TwoLists lists(320);  // ten rows of 31 pixels fit
  lists.Build(doc.get(), doc.get());
  EXPECT_EQ(lists.left.Scroller().Page(), 10);
  EXPECT_EQ(lists.left.Window().ScrollBar(), (ScrollBarState{0, 40, 10, 0}));

  // Wheel rows come to lines times notches divided by 3, and at least one. For example -240 with 6
  // lines is 2 notches, so 6 x 2 / 3 = 4 rows down, from 21 to 25. A negative delta scrolls down.
  // kWheelPageScroll moves a whole page of 10 rows.
  struct Step {
    bool wheel;
    int32_t code;   // scroll bar: code; wheel: delta
    int64_t track;  // scroll bar: track position; wheel: lines setting
    bool fromRight;
    int32_t top;
  } steps[] = {
      {false, CRowScroller::kLineDown, 0, false, 1},
      {false, CRowScroller::kPageDown, 0, false, 11},
      {false, CRowScroller::kThumbTrack, 25, true, 25},
      {false, CRowScroller::kLineUp, 0, false, 24},
      {false, CRowScroller::kPageUp, 0, true, 14},
      {false, CRowScroller::kThumbPosition, 100, false, 30},  // no further than the last rows fill the window
      {false, 9, 0, false, 30},                                 // unknown codes do nothing
      {false, CRowScroller::kThumbTrack, 20, false, 20},
      {true, -120, 3, false, 21},                               // three lines a notch: one row
      {true, -240, 6, true, 25},                                // 6 x 2 / 3
      {true, 120, 1, false, 24},                                // at least one row
      {true, 0, 3, false, 25},                                  // a zero delta scrolls down
      {true, 120, CRowScroller::kWheelPageScroll, true, 15},
      {true, -120, CRowScroller::kWheelPageScroll, false, 25},
      {true, INT32_MIN, 100, false, 30},  // an absurd wheel stops at the end
      {true, INT32_MAX, 100, true, 0},
  };
  // Each step acts on the named list only, yet both tops, the left scroll bar and the strip must
  // all agree afterwards.
  for (const Step& s : steps) {
    CLayersListModel& list = s.fromRight ? lists.right : lists.left;
    // OnMouseWheel returns 1 when the list handled the wheel; the next test shows it returns 0
    // when nothing can scroll.
    if (s.wheel)
      EXPECT_EQ(list.OnMouseWheel(s.code, static_cast<uint32_t>(s.track)), 1);
    else
      list.OnVerticalScroll(s.code, static_cast<int32_t>(s.track));
    EXPECT_EQ(lists.left.Window().TopIndex(), s.top) << s.code << " " << s.track;
    EXPECT_EQ(lists.right.Window().TopIndex(), s.top) << s.code << " " << s.track;
    EXPECT_EQ(lists.left.Window().ScrollBar().pos, s.top) << "the bar stands on the top row";
    EXPECT_EQ(lists.strip.top, s.top);
  }
  EXPECT_TRUE(lists.left.IsLinked() && lists.right.IsLinked()) << "the wheel restores the partner's link";

  // With the left list unlinked it scrolls from 3 to 4 alone, and the right list stays at 0.
  lists.left.SetLinked(false);
  lists.left.OnVerticalScroll(CRowScroller::kThumbTrack, 3);
  lists.left.OnMouseWheel(-120, 3);
  EXPECT_EQ(lists.left.Window().TopIndex(), 4);
  EXPECT_EQ(lists.right.Window().TopIndex(), 0) << "unlinked";
}

// Five rows of 31 take 155 pixels and fit in 400, so the bar range is all zero, the wheel is
// refused and LineDown does nothing. At 100 pixels three rows (93) fit, which gives a range of 5
// and a page of 3.
TEST(LayersListScrolling, RowsThatFitHaveNoScrollRangeAndIgnoreTheWheel) {
  auto doc = Layers(5);
  TwoLists lists(400);
  lists.Build(doc.get(), doc.get());
  EXPECT_EQ(lists.left.Window().ScrollBar(), (ScrollBarState{0, 0, 0, 0}));
  EXPECT_EQ(lists.left.OnMouseWheel(-120, 3), 0);
  lists.left.OnVerticalScroll(CRowScroller::kLineDown, 0);
  EXPECT_EQ(lists.left.Window().TopIndex(), 0);

  lists.left.OnSize(300, 100);  // now only three rows fit
  EXPECT_EQ(lists.left.Scroller().Page(), 3);
  EXPECT_EQ(lists.left.Window().ScrollBar(), (ScrollBarState{0, 5, 3, 0}));
  EXPECT_EQ(lists.left.OnMouseWheel(-120, 3), 1);
  EXPECT_EQ(lists.left.Window().TopIndex(), 1);
}

// The page is measured when the list is sized or filled, never while it
// scrolls: through rows of other heights the bar keeps its page and range.
TEST(LayersListScrolling, ThePageStaysWhileScrollingThroughRowsOfOtherHeights) {
  // Four nested groups of 23 pixels, then layers of 31: 4 rows fit 100 pixels at the top, 3 lower.
  auto doc = TestDocument::FromOutline("G(H(I(J(K)))) L1 L2 L3 L4 L5 L6 L7 L8");
  // From the top, the four groups take 4 x 23 = 92 of 100 pixels, so the first page is 4. Lower
  // down, three layers take 93.
  TwoLists lists(100);
  lists.Build(doc.get(), doc.get());
  const ScrollBarState first = lists.left.Window().ScrollBar();
  ASSERT_EQ(first.page, 4);
  // These moves cross from group rows into layer rows, but neither page nor max is measured again;
  // only pos follows the top row.
  for (const auto& [code, track] : {std::pair{CRowScroller::kThumbTrack, 6}, std::pair{CRowScroller::kLineDown, 0},
                                    std::pair{CRowScroller::kPageUp, 0}, std::pair{CRowScroller::kThumbPosition, 9}}) {
    lists.left.OnVerticalScroll(code, track);
    const ScrollBarState bar = lists.left.Window().ScrollBar();
    EXPECT_EQ(bar.page, first.page) << "top " << lists.left.Window().TopIndex();
    EXPECT_EQ(bar.max, first.max);
    EXPECT_EQ(bar.pos, lists.left.Window().TopIndex());
  }
  lists.left.OnSize(300, 100);  // sized again at a top row of layers: measured from there
  EXPECT_EQ(lists.left.Window().ScrollBar().page, 3);
}

// RowsPerPage counts rows from the top while their running total stays below h. So 23 gives 0 and
// 24 gives 1 (G). 55 = 23 + 31 + 1 gives 2, and 117 = 116 + 1 gives all 4. Sizing happens before
// the build so that every row is measured at 1000 pixels.
TEST(LayersListScrolling, RowsPerPageCountsWholeRowsFromTheTopRow) {
  auto doc = TestDocument::FromOutline("G(A B) C");  // heights 23, 31, 31, 31
  CLayersListModel list;
  list.OnSize(300, 1000);
  list.BuildComparison(&doc->doc, &doc->doc);
  const struct {
    int32_t h, rows;
  } cases[] = {{0, 0}, {22, 0}, {23, 0}, {24, 1}, {54, 1}, {55, 2}, {116, 3}, {117, 4}, {1000, 4}};
  for (const auto& c : cases) EXPECT_EQ(list.RowsPerPage(c.h), c.rows) << c.h;
  // At 60 pixels the four rows (116) overflow, so LineDown can move the top row to A.
  list.OnSize(300, 60);
  list.OnVerticalScroll(CRowScroller::kLineDown, 0);
  EXPECT_EQ(list.RowsPerPage(62), 1) << "from the top row A: 31 + 31 reaches 62";
}

// Both lists start unlinked so that the right one can scroll to 12 on its own. Linking it again
// pulls the left list to that top row.
TEST(LayersListLinking, SelectionInOneListSelectsTheSameRowInTheOther) {
  auto doc = Layers(40);
  TwoLists lists(320);
  lists.Build(doc.get(), doc.get());
  int leftNotes = 0, rightNotes = 0;
  lists.left.onUserSelectionChange = [&] { ++leftNotes; };
  lists.right.onUserSelectionChange = [&] { ++rightNotes; };

  // The right list scrolled alone, then linked: the left list takes its top row.
  lists.left.SetLinked(false);
  lists.right.SetLinked(false);
  lists.right.OnVerticalScroll(CRowScroller::kThumbTrack, 12);
  lists.right.SetLinked(true);
  EXPECT_EQ(lists.left.Window().TopIndex(), 12);
  lists.left.SetLinked(true);

  // y = 2 x 31 + 5 falls in the third visible row, 12 + 2 = 14.
  lists.right.OnMousePress(50, 2 * 31 + 5);
  EXPECT_EQ(lists.right.Window().CurSel(), 14);
  EXPECT_EQ(lists.left.Window().CurSel(), 14);
  EXPECT_EQ(lists.left.Window().TopIndex(), 12);
  EXPECT_EQ(lists.strip.selection, 14);
  EXPECT_EQ(rightNotes, 1);
  EXPECT_EQ(leftNotes, 0) << "the list that follows does not notify";

  // PageDown moves the selection by 9, one less than the page of 10, and puts it on the last fully
  // visible row: 14 to 23 with top 14. End goes to 39 with top 30 = 40 - 10. A key that does not
  // move the selection does not notify.
  struct {
    ListKey key;
    int32_t selection, top;
    bool notifies;
  } keys[] = {
      {ListKey::kDown, 15, 12, true},    {ListKey::kUp, 14, 12, true},      {ListKey::kPageDown, 23, 14, true},
      {ListKey::kPageDown, 32, 23, true}, {ListKey::kPageUp, 23, 23, true}, {ListKey::kEnd, 39, 30, true},
      {ListKey::kDown, 39, 30, false},   {ListKey::kHome, 0, 0, true},      {ListKey::kUp, 0, 0, false},
  };
  for (const auto& k : keys) {
    const int before = leftNotes;
    lists.left.OnKey(k.key);
    EXPECT_EQ(lists.left.Window().CurSel(), k.selection) << static_cast<int>(k.key);
    EXPECT_EQ(lists.left.Window().TopIndex(), k.top) << static_cast<int>(k.key);
    EXPECT_EQ(lists.right.Window().CurSel(), k.selection);
    EXPECT_EQ(lists.right.Window().TopIndex(), k.top);
    EXPECT_EQ(leftNotes - before, k.notifies ? 1 : 0) << static_cast<int>(k.key);
  }
  EXPECT_EQ(rightNotes, 1);
}

// Only L3 is marked as differing. In 320 pixels rows 0 to 9 fill 310, and row 10 shows its first
// 10 pixels, so last is 10.
TEST(LayersListLinking, MarkersFollowTopLastAndSelection) {
  auto left = Layers(40);
  auto right = Layers(40);
  right->Find("L3")->flags |= 0x02;
  TwoLists lists(320);
  lists.Build(left.get(), right.get());
  ASSERT_EQ(lists.strip.markers.size(), 40u);
  EXPECT_EQ(lists.strip.markers[3], kMarkerDiffersColor);
  EXPECT_EQ(lists.strip.markers[4], kMarkerSameColor);
  EXPECT_EQ(lists.strip.top, 0);
  EXPECT_EQ(lists.strip.last, 10) << "row 10 is cut off at the bottom but partly visible";
  EXPECT_EQ(lists.strip.selection, -1);

  lists.right.OnVerticalScroll(CRowScroller::kThumbTrack, 5);
  EXPECT_EQ(lists.strip.top, 5) << "the right list moves the left one, which updates its strip";
  lists.right.OnKey(ListKey::kHome);
  EXPECT_EQ(lists.strip.selection, 0);
  EXPECT_EQ(lists.strip.top, 0);
}

// Raw pointers of every row, folded ones included, in order. They let the swap test check that row
// objects change lists rather than being rebuilt.
std::vector<const CLayerItem*> RowObjects(const CLayersListModel& list) {
  std::vector<const CLayerItem*> rows;
  for (const auto& row : list.AllRows()) rows.push_back(row.get());
  return rows;
}

// Each row's status in AllRows order, folded ones included.
std::vector<RowStatus> Statuses(const CLayersListModel& list) {
  std::vector<RowStatus> statuses;
  for (const auto& row : list.AllRows()) statuses.push_back(row->status);
  return statuses;
}

// Swaps the rows with the link off and links again, as the view does.
void SwapLinked(TwoLists& lists) {
  // Both links go off before SwapRows, and both come back on afterwards.
  lists.left.SetLinked(false);
  lists.right.SetLinked(false);
  lists.left.SwapRows(lists.right);
  lists.left.SetLinked(true);
  lists.right.SetLinked(true);
}

// "N G(A B) K(D E) L0 ... L19" on the right; the left lacks N and E differs.
struct SwapPair {
  // Twenty plain layers make the lists long enough to scroll in 320 pixels. N appears only on the
  // right, so the left list gets a placeholder row opposite it.
  SwapPair() {
    std::string outline = "G(A B) K(D E)";
    for (int i = 0; i < 20; ++i) outline += " L" + std::to_string(i);
    left = TestDocument::FromOutline(outline);
    right = TestDocument::FromOutline("N " + outline);
    right->Find("E")->flags |= 0x02;
  }
  std::unique_ptr<TestDocument> left, right;
};

// G is folded, the top row is moved to 4 and row 6 is selected. After that, every observable piece
// of state is recorded before the swap.
TEST(LayersListSwap, RowsChangeListsWithStatusesFoldingAndPlace) {
  SwapPair pair;
  TwoLists lists(320);
  lists.Build(pair.left.get(), pair.right.get());
  const Labels shownRight = Shown(lists.right);
  // G's index is taken from the right list. The rows are aligned, so the same visible index folds
  // G in the left list as well.
  const int32_t group = static_cast<int32_t>(std::find(shownRight.begin(), shownRight.end(), "G/") - shownRight.begin());
  PressTriangle(lists.left, group);  // G folded in both lists
  lists.left.OnVerticalScroll(CRowScroller::kThumbTrack, 4);
  // The press at y = 5 selects row 4, the top row, and the two Down keys move the selection to 6.
  lists.left.OnMousePress(50, 5);
  lists.left.OnKey(ListKey::kDown);
  lists.left.OnKey(ListKey::kDown);
  ASSERT_EQ(lists.left.Window().TopIndex(), 4);
  ASSERT_EQ(lists.left.Window().CurSel(), 6);

  const auto leftRows = RowObjects(lists.left), rightRows = RowObjects(lists.right);
  const auto leftStatuses = Statuses(lists.left), rightStatuses = Statuses(lists.right);
  const Labels leftShown = Shown(lists.left), rightShown = Shown(lists.right);
  const std::vector<uint32_t> markers = lists.strip.markers;
  // The two lists must show different labels, and not every status may be Same. Otherwise the swap
  // checks below could not tell the lists apart.
  ASSERT_NE(leftShown, rightShown);
  ASSERT_NE(leftStatuses, std::vector<RowStatus>(leftStatuses.size(), RowStatus::Same));

  SwapLinked(lists);
  EXPECT_EQ(RowObjects(lists.left), rightRows) << "the same row objects, not a second comparison";
  EXPECT_EQ(RowObjects(lists.right), leftRows);
  EXPECT_EQ(Statuses(lists.left), rightStatuses);
  EXPECT_EQ(Statuses(lists.right), leftStatuses);
  EXPECT_EQ(Shown(lists.left), rightShown) << "G stays folded";
  EXPECT_EQ(Shown(lists.right), leftShown);
  EXPECT_FALSE(lists.left.GetVisibleRow(group)->expanded);
  EXPECT_EQ(lists.left.OwnDocument(), &pair.right->doc);
  EXPECT_EQ(lists.left.OtherDocument(), &pair.left->doc);
  EXPECT_EQ(lists.right.OwnDocument(), &pair.left->doc);
  for (const CLayersListModel* list : {&lists.left, &lists.right}) {
    EXPECT_EQ(list->Window().TopIndex(), 4);
    EXPECT_EQ(list->Window().CurSel(), 6);
    EXPECT_EQ(list->Window().Count(), list->VisibleCount());
    EXPECT_EQ(list->Window().ScrollBar().pos, 4);
  }
  EXPECT_EQ(lists.strip.markers, markers);
  EXPECT_EQ(lists.strip.top, 4);
  EXPECT_EQ(lists.strip.selection, 6);

  // A second swap must bring back the original row objects, folding, top row and selection.
  SwapLinked(lists);
  EXPECT_EQ(RowObjects(lists.left), leftRows);
  EXPECT_EQ(Shown(lists.left), leftShown);
  EXPECT_EQ(Shown(lists.right), rightShown);
  EXPECT_EQ(lists.left.Window().TopIndex(), 4);
  EXPECT_EQ(lists.right.Window().CurSel(), 6);
}

// The filter mask belongs to the list and does not travel with the rows: after the swap the left
// list applies Differences to the right list's rows. Its three rows give three differing markers.
TEST(LayersListSwap, FilteredRowsStayFilteredAndTheMaskStaysWithTheList) {
  SwapPair pair;
  TwoLists lists;
  lists.Build(pair.left.get(), pair.right.get());
  for (CLayersListModel* list : {&lists.left, &lists.right}) list->SetFilter(kFilterDifferences);
  const Labels rightDifferences = Shown(lists.right);
  ASSERT_EQ(rightDifferences, (Labels{"N", "K/", "E"}));

  SwapLinked(lists);
  EXPECT_EQ(Shown(lists.left), rightDifferences);
  EXPECT_EQ(lists.left.FilterMask(), kFilterDifferences);
  EXPECT_EQ(lists.strip.markers, std::vector<uint32_t>(3, kMarkerDiffersColor));
  for (CLayersListModel* list : {&lists.left, &lists.right}) list->SetFilter(kFilterAll);
  EXPECT_EQ(lists.left.VisibleCount(), static_cast<int32_t>(lists.left.AllRows().size()));
  EXPECT_EQ(Shown(lists.left)[0], "N");
}

// SetRows({}) empties the right list, and the swap moves that empty set to the left. The left
// window and strip must then show no rows, while the right window takes one item per row at that
// row's height.
TEST(LayersListSwap, WindowsFollowRowsOfAnotherLength) {
  // A list left empty (its build ran out of memory) beside a full one.
  SwapPair pair;
  TwoLists lists(320);
  lists.Build(pair.left.get(), pair.right.get());
  lists.right.SetRows({});
  const int32_t rows = lists.left.VisibleCount();
  ASSERT_GT(rows, 0);

  lists.left.SwapRows(lists.right);
  EXPECT_EQ(lists.left.Window().Count(), 0);
  EXPECT_TRUE(lists.strip.markers.empty());
  EXPECT_EQ(lists.strip.top, -1);
  EXPECT_EQ(lists.right.Window().Count(), rows);
  for (int32_t i = 0; i < rows; ++i)
    EXPECT_EQ(lists.right.Window().ItemHeight(i), lists.right.GetVisibleRow(i)->height) << i;
}

// CListWindow is used on its own at 100 x 100 pixels with rows of mixed heights. SetTopIndex(7) is
// clamped to 5 because rows 5 to 7 fill only 85 pixels and cannot make a full page from a higher
// start.
TEST(LayersListWindow, SelectionScrollsIntoViewAndTopStopsAtTheLastFullPage) {
  CListWindow window;
  window.SetClientSize(100, 100);
  for (int32_t h : {31, 23, 19, 19, 31, 31, 23, 31}) window.AddItem(h);
  window.SetTopIndex(7);
  EXPECT_EQ(window.TopIndex(), 5) << "31 + 23 + 31 fit; 31 more do not";
  window.SetCurSel(1);
  EXPECT_EQ(window.TopIndex(), 1);
  // Selecting a row scrolls only as far as needed: row 5 does not fit from top 1, since 23 + 19 +
  // 19 + 31 + 31 = 123, so the top moves to 2.
  window.SetCurSel(4);  // 23 + 19 + 19 + 31 = 92 fits from 1
  EXPECT_EQ(window.TopIndex(), 1);
  window.SetCurSel(5);  // needs 19 + 19 + 31 + 31 = 100 from 2
  EXPECT_EQ(window.TopIndex(), 2);
  // From top 2 the rows cover y 0 to 19, 19 to 38, 38 to 69 and 69 to 100, so y = 99 lies in row
  // 5. x = 100 lies past the client width and gives -1.
  EXPECT_EQ(window.ItemFromPoint(5, 0), 2);
  EXPECT_EQ(window.ItemFromPoint(5, 99), 5);
  EXPECT_EQ(window.ItemFromPoint(100, 5), -1);
  EXPECT_EQ(window.LastVisibleItem(), 5);
  PsdRect rect;
  ASSERT_TRUE(window.GetItemRect(4, rect));
  EXPECT_EQ(rect, (PsdRect{0, 38, 100, 69}));
  ASSERT_TRUE(window.GetItemRect(0, rect));
  // Rows above the top row get negative coordinates: row 1 covers -23 to 0, and row 0 sits above
  // it at -54 to -23.
  EXPECT_EQ(rect, (PsdRect{0, -54, 100, -23}));
  // A selection out of range clears it to -1.
  window.SetCurSel(99);
  EXPECT_EQ(window.CurSel(), -1);
  EXPECT_EQ(window.ScrollBar().pos, window.TopIndex());
}

}  // namespace
}  // namespace tandrel
