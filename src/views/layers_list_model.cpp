/*
 * Keeps a comparison's rows and the ascending all-rows indexes that folding and the filter leave
 * shown, and drives a list window and scroll bar that display those shown rows. A change to the
 * rows goes through ResetWindow, a rebuild of visible_, and FillListWindow, which adds one window
 * item and marker per shown row and then notifies. SyncScroller and UpdateMarkers follow to bring
 * the bar and the marker strip in step. Selection, scrolling and folding can be passed to the
 * partner list, which takes the same visible indexes.
 */
#include "views/layers_list_model.h"
#include "views/row_drawing.h"

#include <algorithm>

#include "views/marker_strip.h"
#include "views/layer_row_thumbnails.h"

namespace tandrel {

bool CLayersListModel::BuildComparison(const CPSDDocument* own, const CPSDDocument* other,
                                       const std::function<void()>& stepProgress) {
  // The old rows point into documents the caller may be replacing: the
  // window stops showing them before the new rows are made.
  ResetWindow();
  visible_.clear();
  ownDocument_ = own;
  otherDocument_ = other;
  LayerItemList rows;
  const bool built = BuildComparisonWithThumbnails(own, other, rightHand_, rows, stepProgress, options_);
  // On failure the list is still set, to no rows, so it never keeps rows of the documents it
  // showed before.
  SetRows(built ? std::move(rows) : LayerItemList{});
  return built;
}

void CLayersListModel::SetComparison(const CPSDDocument* own, const CPSDDocument* other, LayerItemList rows) {
  ResetWindow();
  visible_.clear();
  ownDocument_ = own;
  otherDocument_ = other;
  SetRows(std::move(rows));
}

void CLayersListModel::SetRows(LayerItemList rows) {
  // The window lets go of the old rows before they go.
  ResetWindow();
  rows_ = std::move(rows);
  // Records the options set now as the rows' options, even for rows built elsewhere.
  rowsOptions_ = options_;
  ApplyFilter(rows_, filterMask_);
  ShowAllRowsAgain();
}

void CLayersListModel::SwapRows(CLayersListModel& other) {
  if (&other == this) return;
  rows_.swap(other.rows_);
  visible_.swap(other.visible_);
  // The rows point into these documents: they travel together.
  std::swap(ownDocument_, other.ownDocument_);
  std::swap(otherDocument_, other.otherDocument_);
  std::swap(rowsOptions_, other.rowsOptions_);
  RefillKeepingPlace();
  other.RefillKeepingPlace();
}

void CLayersListModel::RefillKeepingPlace() {
  // Aligned rows have the same heights and difference depths, so this
  // normally rebuilds the same items and markers; it also keeps the window
  // true to the rows when the two lists were not of one length.
  const int32_t top = window_.TopIndex();
  // Top and selection are read before ResetWindow clears the window.
  const int32_t selection = window_.CurSel();
  ResetWindow();
  FillListWindow();
  window_.SetCurSel(selection);
  window_.SetTopIndex(top);
  SyncScroller();
  UpdateMarkers();
}

CLayerItem* CLayersListModel::GetRow(int32_t k) const {
  // Any k outside the rows, negative included, gives null.
  return k < 0 || static_cast<size_t>(k) >= rows_.size() ? nullptr : rows_[static_cast<size_t>(k)].get();
}

CLayerItem* CLayersListModel::GetVisibleRow(int32_t i) const { return GetRow(AllRowsIndex(i)); }

int32_t CLayersListModel::AllRowsIndex(int32_t visibleIndex) const {
  return visibleIndex < 0 || visibleIndex >= VisibleCount() ? -1 : visible_[static_cast<size_t>(visibleIndex)];
}

int32_t CLayersListModel::VisibleIndexOf(int32_t k) const {
  // Binary search, relying on visible_ being ascending: with {0, 2, 5}, k = 5 gives 2 and k = 3
  // gives -1.
  const auto it = std::lower_bound(visible_.begin(), visible_.end(), k);
  return it != visible_.end() && *it == k ? static_cast<int32_t>(it - visible_.begin()) : -1;
}

void CLayersListModel::ResetWindow() {
  window_.ResetContent();
  if (markerStrip_) markerStrip_->ClearMarkers();
}

void CLayersListModel::RebuildVisibleRows(int32_t k) {
  // Appends after the present end: callers first cut visible_ back to where the rows from k begin,
  // or entries would repeat.
  const std::vector<int32_t> more = VisibleRowIndices(rows_, k);
  visible_.insert(visible_.end(), more.begin(), more.end());
}

void CLayersListModel::CutVisibleRows(int32_t n) {
  // A negative n, or one not below the count, leaves the list as it is.
  if (n >= 0 && n < VisibleCount()) visible_.resize(static_cast<size_t>(n));
}

void CLayersListModel::FillListWindow() {
  for (int32_t k : visible_) {
    const CLayerItem& row = *rows_[static_cast<size_t>(k)];
    // Stops at the first row the window refuses, so the window and strip can hold fewer items than
    // visible_; the bar counts the window's items.
    if (!window_.AddItem(row.height)) break;
    if (markerStrip_) markerStrip_->AppendMarker(MarkerColor(row));
  }
  scroller_.SetCount(window_.Count());
  // New rows: the page is measured again, as on a resize.
  scroller_.SetPage(RowsPerPage(window_.ClientHeight()));
  Changed();
  if (onRowsChanged) onRowsChanged();
}

void CLayersListModel::SyncScroller() {
  // The page stays as the last resize or refill measured it: scrolling
  // through rows of other heights must not change the bar's page or range.
  scroller_.Update();
  Changed();
}

void CLayersListModel::Changed() {
  if (onChanged) onChanged();
}

void CLayersListModel::Repaint() { Changed(); }

int32_t CLayersListModel::RowsPerPage(int32_t h) const {
  if (h <= 0) return 0;
  int64_t sum = 0;
  int32_t count = 0;
  // Sums heights from the top row: heights 20, 20, 20 with h = 50 reach 60 at the third row and
  // give 2; with h = 40 the second reaches 40 and gives 1. Running out of rows gives all counted.
  for (int32_t i = window_.TopIndex(); i < VisibleCount(); ++i) {
    sum += rows_[static_cast<size_t>(visible_[static_cast<size_t>(i)])]->height;
    ++count;
    if (sum >= h) return count - 1;
  }
  return count;
}

void CLayersListModel::SetFilter(uint32_t mask) {
  if (mask == filterMask_) return;
  filterMask_ = mask;
  ApplyFilter(rows_, filterMask_);
  ShowAllRowsAgain();
}

bool CLayersListModel::SetExpanded(int32_t visibleIndex, bool expanded) {
  CLayerItem* row = GetVisibleRow(visibleIndex);
  if (!row) return false;
  const int32_t top = window_.TopIndex();
  ResetWindow();
  row->expanded = expanded;
  // Read before CutVisibleRows, which removes this entry from visible_.
  const int32_t k = AllRowsIndex(visibleIndex);
  CutVisibleRows(visibleIndex);
  // The row itself and all after it are worked out again under its new folding.
  RebuildVisibleRows(k);
  FillListWindow();
  window_.SetTopIndex(top);
  window_.SetCurSel(visibleIndex);
  SyncScroller();
  UpdateMarkers();
  return true;
}

void CLayersListModel::ShowAllRowsAgain() {
  ResetWindow();
  visible_.clear();
  RebuildVisibleRows(0);
  FillListWindow();
  UpdateMarkers();
}

void CLayersListModel::ExpandAll() {
  for (const auto& row : rows_) row->expanded = true;
  ShowAllRowsAgain();
}

void CLayersListModel::CollapseAll() {
  // Effects headers stay expanded.
  for (const auto& row : rows_) row->expanded = row->kind == CLayerItem::kKindEffects;
  ShowAllRowsAgain();
}

void CLayersListModel::EnableDrawing(bool on) {
  drawingEnabled_ = on;
  if (on) Changed();
}

void CLayersListModel::SetLinked(bool on) {
  if (on == linked_) return;
  linked_ = on;
  // Turning the link on makes the partner follow this list here.
  OnSelectionChange();
}

void CLayersListModel::FollowPartner(const CLayersListModel& leader) {
  window_.SetTopIndex(leader.window_.TopIndex());
  SyncScroller();
  // Selecting can scroll the window, so the bar is synced again after it.
  window_.SetCurSel(leader.window_.CurSel());
  SyncScroller();
  UpdateMarkers();
}

void CLayersListModel::OnSelectionChange() {
  if (linked_ && partner_) partner_->FollowPartner(*this);
  UpdateMarkers();
}

void CLayersListModel::UpdateMarkers() {
  if (!markerStrip_) return;
  if (window_.Count() > 0)
    markerStrip_->SetIndexes(window_.TopIndex(), window_.LastVisibleItem(), window_.CurSel());
  else
    markerStrip_->SetIndexes(-1, -1, -1);
}

void CLayersListModel::RevealRow(int32_t k) {
  const CLayerItem* row = GetRow(k);
  if (!row) return;
  int32_t depth = row->depth;
  int32_t i = k;
  int32_t topmostUnfolded = -1;
  // Walks upward; each row of smaller depth is the next ancestor. A row at depth 2 under a folded
  // depth-1 parent under a folded top-level row unfolds both, and topmostUnfolded ends as the
  // top-level one.
  while (depth > 0 && i > 0) {
    CLayerItem& above = *rows_[static_cast<size_t>(--i)];
    if (above.depth >= depth) continue;
    depth = above.depth;
    if (!above.expanded) {
      above.expanded = true;
      topmostUnfolded = i;
    }
  }
  if (topmostUnfolded >= 0) {
    const int32_t p = VisibleIndexOf(topmostUnfolded);
    // When that ancestor is not shown, the visible rows are not rebuilt.
    if (p >= 0) {
      ResetWindow();
      CutVisibleRows(p);
      RebuildVisibleRows(topmostUnfolded);
      FillListWindow();
    }
  }
  // i is the top-level ancestor, or the row itself at the top level.
  const int32_t q = VisibleIndexOf(i);
  if (q >= 0 && (q < window_.TopIndex() || q > window_.LastVisibleItem())) window_.SetTopIndex(q);
  SyncScroller();
  UpdateMarkers();
}

int32_t CLayersListModel::SelectRow(const CLayerItem* row) {
  if (!row) return -1;
  // Linear scan comparing row pointers.
  for (int32_t q = 0; q < VisibleCount(); ++q) {
    if (GetVisibleRow(q) != row) continue;
    window_.SetCurSel(q);
    SyncScroller();
    UpdateMarkers();
    return q;
  }
  return -1;
}

void CLayersListModel::OnSize(int32_t width, int32_t height) {
  window_.SetClientSize(width, height);
  UpdateMarkers();
  // The page is measured again for the new height.
  scroller_.SetPage(RowsPerPage(window_.ClientHeight()));
  Changed();
}

void CLayersListModel::OnMousePress(int32_t x, int32_t y) {
  const int32_t item = window_.ItemFromPoint(x, y);
  PsdRect rect;
  if (item < 0 || !window_.GetItemRect(item, rect)) return;
  // The rectangle where the user saw the row: selecting a row cut off at the
  // bottom scrolls it into view.
  window_.SetCurSel(item);
  SyncScroller();
  OnSelectionChange();
  if (onUserSelectionChange) onUserSelectionChange();

  const CLayerItem* row = GetVisibleRow(item);
  if (!row) return;
  // The rectangle moved to the origin, with the point offset to match, gives RowTriangleHit
  // row-local coordinates; 1 means the triangle.
  const PsdRect atOrigin{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  if (RowTriangleHit(*row, atOrigin, x - rect.left, y - rect.top) != 1) return;
  const bool expanded = !row->expanded;
  SetExpanded(item, expanded);
  // The partner folds at the same visible index, as the lists are aligned.
  if (partner_) partner_->SetExpanded(item, expanded);
}

void CLayersListModel::OnKey(ListKey key) {
  const bool changed = window_.MoveSelection(key);
  // Synced before the check, so the bar follows the window even when the selection did not move.
  SyncScroller();
  if (!changed) return;
  OnSelectionChange();
  if (onUserSelectionChange) onUserSelectionChange();
}

void CLayersListModel::OnVerticalScroll(int32_t code, int32_t track) {
  scroller_.Scroll(code, track);
  SyncScroller();
  UpdateMarkers();
  if (!linked_ || !partner_) return;
  // The partner gets the same code and track, not this list's resulting position.
  partner_->scroller_.Scroll(code, track);
  partner_->SyncScroller();
  partner_->UpdateMarkers();
}

int32_t CLayersListModel::OnMouseWheel(int32_t delta, uint32_t wheelLines) {
  const int32_t result = scroller_.Wheel(delta, wheelLines);
  SyncScroller();
  UpdateMarkers();
  if (linked_ && partner_) {
    // The partner's link is switched off while it scrolls and then restored as it was; only this
    // list's result is returned.
    const bool partnerLinked = partner_->SuspendLink();
    partner_->scroller_.Wheel(delta, wheelLines);
    partner_->SyncScroller();
    partner_->UpdateMarkers();
    partner_->RestoreLink(partnerLinked);
  }
  return result;
}

}  // namespace tandrel
