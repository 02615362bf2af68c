#pragma once
// The comparison window's two layers lists as one: both list models (the
// left one leading, the right one right-handed), the link that keeps them in
// step, the navigator over them, the comparison options their next build
// counts, and the explanation of the selected row, worked out once for each
// selection.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "compare/comparison_options.h"
#include "views/layers_list_model.h"
#include "views/layers_navigator.h"

namespace tandrel {

class CPSDDocument;
class IMarkerStripFeed;

class CLayersListPair {
 public:
  CLayersListPair();
  CLayersListPair(const CLayersListPair&) = delete;
  CLayersListPair& operator=(const CLayersListPair&) = delete;

  CLayersListModel& List(int side) { return side == 0 ? left_ : right_; }
  const CLayersListModel& List(int side) const { return side == 0 ? left_ : right_; }
  CLayersNavigator& Navigator() { return navigator_; }
  const CLayersNavigator& Navigator() const { return navigator_; }
  // The strip that marks the differences beside the left list.
  void SetMarkerStrip(IMarkerStripFeed* strip) { left_.SetMarkerStrip(strip); }

  // Runs change on the left list and then the right one with the link off,
  // then links them again: the right list takes the left one's top row and
  // selection.
  void ChangeBoth(const std::function<void(CLayersListModel&)>& change);
  void SetLinked(bool on);
  void EnableDrawing(bool on);

  // Shows the rows of a comparison made elsewhere (unlinked until Link).
  void SetComparison(const CPSDDocument* left, const CPSDDocument* right, LayerItemList leftRows,
                     LayerItemList rightRows);
  // The lists trade their rows as they are (Swap sides: no new comparison).
  void SwapRows() { left_.SwapRows(right_); }
  // Whether the rows were made from this pair of documents.
  bool Shows(const CPSDDocument* left, const CPSDDocument* right) const;

  // What the next build counts (given to both lists), and what the rows
  // shown counted.
  void SetComparisonOptions(const ComparisonOptions& options);
  const ComparisonOptions& ComparisonOptionsToBuild() const { return left_.ComparisonOptionsSet(); }
  const ComparisonOptions& ComparisonOptionsInUse() const { return left_.RowsComparisonOptions(); }

  // The selected visible row: the left list's, else the right one's; -1 for none.
  int32_t SelectedVisibleRow() const;
  // The selected row's changes on one line ("rect: moved +1, 0; ..."), the
  // counted ones first; empty without a selection, without changes, or while
  // the rows were made from other documents than these. Worked out only
  // when the selected rows or the documents are others than last time.
  const std::string& SelectedRowChanges(const CPSDDocument* left, const CPSDDocument* right);
  // The rows change: the next explanation is worked out anew.
  void ForgetExplanation() { explained_.valid = false; }

 private:
  CLayersListModel left_;
  CLayersListModel right_;
  CLayersNavigator navigator_{left_, right_};
  // What SelectedRowChanges last explained: the two rows and documents.
  struct Explained {
    bool valid = false;
    std::array<const void*, 4> key{};
    std::string text;
  } explained_;
};

}  // namespace tandrel
