#include "views/layers_list_pair.h"

#include <utility>

#include "views/row_change_lines.h"
#include "views/row_signs.h"

namespace tandrel {

CLayersListPair::CLayersListPair() {
  left_.SetPartner(&right_);
  right_.SetPartner(&left_);
  right_.SetRightHand(true);
}

void CLayersListPair::SetLinked(bool on) {
  // The left list leads: turning it on first hands its rows' place to the right.
  left_.SetLinked(on);
  right_.SetLinked(on);
}

void CLayersListPair::ChangeBoth(const std::function<void(CLayersListModel&)>& change) {
  SetLinked(false);
  change(left_);
  change(right_);
  SetLinked(true);
}

void CLayersListPair::EnableDrawing(bool on) {
  left_.EnableDrawing(on);
  right_.EnableDrawing(on);
}

void CLayersListPair::SetComparison(const CPSDDocument* left, const CPSDDocument* right, LayerItemList leftRows,
                                    LayerItemList rightRows) {
  explained_.valid = false;
  SetLinked(false);
  left_.SetComparison(left, right, std::move(leftRows));
  right_.SetComparison(right, left, std::move(rightRows));
}

bool CLayersListPair::Shows(const CPSDDocument* left, const CPSDDocument* right) const {
  return left_.OwnDocument() == left && left_.OtherDocument() == right;
}

void CLayersListPair::SetComparisonOptions(const ComparisonOptions& options) {
  left_.SetComparisonOptions(options);
  right_.SetComparisonOptions(options);
}

int32_t CLayersListPair::SelectedVisibleRow() const {
  const int32_t selected = left_.Window().CurSel();
  return selected >= 0 ? selected : right_.Window().CurSel();
}

const std::string& CLayersListPair::SelectedRowChanges(const CPSDDocument* left, const CPSDDocument* right) {
  const int32_t selected = SelectedVisibleRow();
  const std::array<const void*, 4> key{left_.GetVisibleRow(selected), right_.GetVisibleRow(selected), left, right};
  if (explained_.valid && explained_.key == key) return explained_.text;
  // Between loading a file and the rebuild the rows still point into the
  // document it replaced.
  if (!Shows(left, right)) {
    explained_.valid = false;
    explained_.text.clear();
    return explained_.text;
  }
  explained_.valid = true;
  explained_.key = key;
  const CLayerItem* row = left_.GetVisibleRow(selected);
  // The status in words first, so that it reads without the row's colour.
  explained_.text = row == nullptr ? std::string()
                                   : StatusFirst(RowStatusWord(*row), JoinChangeLines(ExplainVisibleRow(left_, selected), "; "),
                                                 " \u2014 ");
  return explained_.text;
}

}  // namespace tandrel
