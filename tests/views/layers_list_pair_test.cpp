// The window's two lists as one: changes made to both with the link off end
// with the right list in step, the options reach both, and the selected
// row's explanation is given only for the documents the rows came from.
#include "views/layers_list_pair.h"

#include <gtest/gtest.h>

#include "fixtures/compare_test_support.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using testing_support::TestDocument;

TEST(LayersListPair, KeepsBothListsInStepAndExplainsOnlyItsOwnDocuments) {
  const auto leftDoc = TestDocument::FromOutline("A G(B C)");
  const auto rightDoc = TestDocument::FromOutline("A G(B C)");
  rightDoc->Find("C")->flags |= 0x02;  // C hidden on the right
  CLayersListPair pair;
  ComparisonOptions options;
  options.countAppearance = true;
  pair.SetComparisonOptions(options);
  for (int side = 0; side < 2; ++side) {
    EXPECT_TRUE(pair.List(side).ComparisonOptionsSet().countAppearance) << side;
    pair.List(side).OnSize(300, 1000);
  }
  pair.List(0).BuildComparison(&leftDoc->doc, &rightDoc->doc);
  pair.List(1).BuildComparison(&rightDoc->doc, &leftDoc->doc);
  pair.SetLinked(true);
  EXPECT_TRUE(pair.ComparisonOptionsInUse().countAppearance);
  EXPECT_TRUE(pair.Shows(&leftDoc->doc, &rightDoc->doc));
  EXPECT_FALSE(pair.Shows(&rightDoc->doc, &leftDoc->doc));

  pair.ChangeBoth([](CLayersListModel& list) { list.CollapseAll(); });
  EXPECT_EQ(pair.List(0).VisibleCount(), pair.List(1).VisibleCount());
  EXPECT_EQ(pair.SelectedVisibleRow(), -1);
  EXPECT_EQ(pair.SelectedRowChanges(&leftDoc->doc, &rightDoc->doc), "");

  // The left list leads: the right one takes its selection when they link again.
  const CPSDLayer* c = leftDoc->Find("C");
  int32_t shown = -1;
  pair.ChangeBoth([&](CLayersListModel& list) {
    list.ExpandAll();
    for (int32_t k = 0; !list.IsRightHand() && k < static_cast<int32_t>(list.AllRows().size()); ++k)
      if (list.GetRow(k)->ownRecord == c) shown = list.SelectRow(list.GetRow(k));
  });
  ASSERT_GE(shown, 0);
  EXPECT_EQ(pair.List(1).Window().CurSel(), shown);
  EXPECT_EQ(pair.SelectedVisibleRow(), shown);
  const std::string explained = pair.SelectedRowChanges(&leftDoc->doc, &rightDoc->doc);
  EXPECT_NE(explained.find("visib"), std::string::npos) << explained;
  EXPECT_EQ(pair.SelectedRowChanges(&rightDoc->doc, &leftDoc->doc), "") << "rows made from other documents";
  EXPECT_EQ(pair.SelectedRowChanges(&leftDoc->doc, &rightDoc->doc), explained);
}

}  // namespace
}  // namespace tandrel
