// The window's lists with "Count appearance changes" off and on: a layer
// whose opacity alone changed is marked and skipped by Next difference
// while the option is off, and is a difference like any other when it is on.
#include <gtest/gtest.h>

#include "psd/psd_layer.h"
#include "views/layers_navigator.h"
#include "views/row_change_lines.h"
#include "two_lists.h"

namespace tandrel {
namespace {

using testing_support::TestDocument;
using testing_support::TwoLists;

// Two equal A B C outlines, except that the right side's B has opacity 51, which the tooltips show
// as 20 %, 51 of 255.
struct AppearanceOpacityPair {
  AppearanceOpacityPair() : left(TestDocument::FromOutline("A B C")), right(TestDocument::FromOutline("A B C")) {
    right->Find("B")->opacity = 51;
  }
  // Sets the same options on both lists, rebuilds them from the documents, then recomputes the
  // navigator's neighbours. The neighbours must follow the rebuild so the steps see the new rows.
  void Build(bool countAppearance) {
    ComparisonOptions options;
    options.countAppearance = countAppearance;
    lists.left.SetComparisonOptions(options);
    lists.right.SetComparisonOptions(options);
    lists.Build(left.get(), right.get());
    nav.UpdateDifferenceNeighbours();
  }
  std::unique_ptr<TestDocument> left, right;
  TwoLists lists;
  // nav is built from references to lists.left and lists.right, and members are built in
  // declaration order, so lists must stay declared before nav.
  CLayersNavigator nav{lists.left, lists.right};
};

TEST(CountAppearanceView, OffMarksTheRowAndNavigationPassesIt) {
  AppearanceOpacityPair pair;
  pair.Build(false);
  // Row 1 is B: counted as the same yet flagged with uncounted changes on both sides, while row 0,
  // A, has none.
  for (const CLayersListModel* list : {&pair.lists.left, &pair.lists.right}) {
    ASSERT_NE(list->GetVisibleRow(1), nullptr);
    EXPECT_TRUE(list->GetVisibleRow(1)->IsSame());
    EXPECT_TRUE(list->GetVisibleRow(1)->uncountedChanges);
    EXPECT_FALSE(list->GetVisibleRow(0)->uncountedChanges);
  }
  EXPECT_EQ(pair.nav.FindDifference(0, 1), -1);
  EXPECT_EQ(pair.nav.NextDifference(), -1);
  const std::string tooltip = RowTooltipText(pair.lists.left, 1);
  EXPECT_EQ(tooltip.rfind("\u25C6 Counted as the same", 0), 0u) << tooltip;
  EXPECT_NE(tooltip.find("\nopacity: 100% \u2192 20% (not counted)"), std::string::npos) << tooltip;
  EXPECT_EQ(RowTooltipText(pair.lists.left, 0), "") << "an unchanged row has no tooltip";
}

TEST(CountAppearanceView, OnMakesTheRowADifference) {
  AppearanceOpacityPair pair;
  pair.Build(false);
  // The markers are copied before the option is switched on, so the rebuild's effect on B's marker
  // can be compared.
  const std::vector<uint32_t> markersOff = pair.lists.strip.markers;
  pair.Build(true);
  EXPECT_FALSE(pair.lists.left.GetVisibleRow(1)->IsSame());
  EXPECT_FALSE(pair.lists.right.GetVisibleRow(1)->uncountedChanges);
  EXPECT_EQ(pair.nav.NextDifference(), 1);
  // Going to the difference selects row 1 in both lists.
  pair.nav.GoToDifference(1);
  EXPECT_EQ(pair.lists.left.SelectedRowIndex(), 1);
  EXPECT_EQ(pair.lists.right.SelectedRowIndex(), 1);
  EXPECT_EQ(RowTooltipText(pair.lists.left, 1), "Changed\nopacity: 100% \u2192 20%");
  ASSERT_EQ(pair.lists.strip.markers.size(), markersOff.size());
  EXPECT_NE(pair.lists.strip.markers[1], markersOff[1]) << "the marker strip shows the row's new status";
  EXPECT_EQ(pair.lists.strip.markers[0], markersOff[0]);
}

}  // namespace
}  // namespace tandrel
