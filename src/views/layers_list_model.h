#pragma once
// One layers list without its window: the rows of a comparison, the rows it
// shows (folding and the filter), its list window and scroll bar, and the
// link that keeps it in step with the list beside it. The two lists always
// show the same number of rows in corresponding order, so one index names
// the same aligned place in both.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "compare/layer_alignment.h"
#include "views/list_window.h"
#include "views/marker_strip_feed.h"
#include "views/row_filter.h"
#include "views/row_scroller.h"

namespace tandrel {

class CPSDDocument;

class CLayersListModel {
 public:
  CLayersListModel() : scroller_(window_) {}
  CLayersListModel(const CLayersListModel&) = delete;
  CLayersListModel& operator=(const CLayersListModel&) = delete;

  // Wiring, done once by whoever creates the two lists.
  void SetPartner(CLayersListModel* partner) { partner_ = partner; }
  CLayersListModel* Partner() const { return partner_; }
  void SetMarkerStrip(IMarkerStripFeed* strip) { markerStrip_ = strip; }
  void SetRightHand(bool rightHand) { rightHand_ = rightHand; }
  bool IsRightHand() const { return rightHand_; }

  // Called whenever what the window shows (rows, top item, selection, scroll
  // bar, highlights) may have changed.
  std::function<void()> onChanged;
  // Called when the user changed the selection (mouse or keys), after the
  // partner has followed.
  std::function<void()> onUserSelectionChange;
  // Called when the window was filled with another set of rows (built,
  // filtered, folded, unfolded, swapped): what depends on the rows, such as
  // the next and previous difference, is out of date.
  std::function<void()> onRowsChanged;

  // Replaces the rows by the comparison of own with other (thumbnails
  // rendered), applies the filter and fills the window. False when memory
  // runs out; the list is then empty.
  bool BuildComparison(const CPSDDocument* own, const CPSDDocument* other,
                       const std::function<void()>& stepProgress = {});
  // Replaces the rows by rows built elsewhere, as BuildComparison does, with
  // the options set.
  void SetRows(LayerItemList rows);
  // SetRows with the comparison of own with other, made elsewhere.
  void SetComparison(const CPSDDocument* own, const CPSDDocument* other, LayerItemList rows);
  // Exchanges this list's rows with other's without comparing again: all
  // rows and visible rows (with their statuses, folding, filter flags and
  // highlights) and the documents they point into. Each list keeps its window
  // (top row and selection), filter mask, side, partner and marker strip.
  void SwapRows(CLayersListModel& other);
  const CPSDDocument* OwnDocument() const { return ownDocument_; }
  const CPSDDocument* OtherDocument() const { return otherDocument_; }
  // What the next BuildComparison counts; rows already built keep theirs.
  void SetComparisonOptions(const ComparisonOptions& options) { options_ = options; }
  const ComparisonOptions& ComparisonOptionsSet() const { return options_; }
  // The options of the rows shown (after a build: the ones set before it).
  const ComparisonOptions& RowsComparisonOptions() const { return rowsOptions_; }

  // 31 all rows, 30 only differences, 1 only matches. Setting the mask the
  // list already has keeps selection and top row; any other loses them.
  void SetFilter(uint32_t mask);
  uint32_t FilterMask() const { return filterMask_; }
  // Folds or unfolds visible row i, keeping the top row and selecting i.
  bool SetExpanded(int32_t visibleIndex, bool expanded);
  void ExpandAll();
  // Folds every row but the effects headers, so unfolding a layer later shows
  // its effects at once.
  void CollapseAll();
  // Turning the link on gives the partner this list's top row and selection.
  void SetLinked(bool on);
  bool IsLinked() const { return linked_; }
  // Switches the link off without passing anything to the partner; returns
  // the previous state for RestoreLink.
  bool SuspendLink() { return std::exchange(linked_, false); }
  void RestoreLink(bool linked) { linked_ = linked; }
  // The view switches painting off while it changes both lists.
  void EnableDrawing(bool on);
  bool DrawingEnabled() const { return drawingEnabled_; }

  // Unfolds the folded ancestors of all-rows[k] and scrolls its top-level
  // ancestor into view when it lies outside the window.
  void RevealRow(int32_t k);
  // Selects the visible row `row` (no notification); its visible index, or
  // -1 when the row is not shown.
  int32_t SelectRow(const CLayerItem* row);
  // Repaints the rows, e.g. after a highlight changed.
  void Repaint();
  void UpdateMarkers();
  // Whole rows that fit a window of height h from the top row on; a row cut
  // off or ending exactly at the bottom edge does not count.
  int32_t RowsPerPage(int32_t h) const;

  // Events of the window.
  void OnSize(int32_t width, int32_t height);
  // A left button press at a client point: selects the row there (and
  // notifies), then folds or unfolds it in both lists when the point lies on
  // its triangle, linked or not.
  void OnMousePress(int32_t x, int32_t y);
  void OnKey(ListKey key);
  // A scroll-bar action (CRowScroller's codes) with the bar's track position.
  void OnVerticalScroll(int32_t code, int32_t track);
  // 0 when nothing could scroll, else 1.
  int32_t OnMouseWheel(int32_t delta, uint32_t wheelLines);

  // Rows.
  const LayerItemList& AllRows() const { return rows_; }
  CLayerItem* GetRow(int32_t k) const;
  int32_t VisibleCount() const { return static_cast<int32_t>(visible_.size()); }
  // Visible row i, none outside; what a row asks for the row below it.
  CLayerItem* GetVisibleRow(int32_t i) const;
  // All-rows index of visible row i, -1 outside.
  int32_t AllRowsIndex(int32_t visibleIndex) const;
  // Visible index of all-rows[k], -1 when not shown.
  int32_t VisibleIndexOf(int32_t k) const;
  // All-rows index of the selected row, -1 without selection.
  int32_t SelectedRowIndex() const { return AllRowsIndex(window_.CurSel()); }

  const CListWindow& Window() const { return window_; }
  const CRowScroller& Scroller() const { return scroller_; }

 private:
  void ResetWindow();
  // Appends the visible rows from all-rows index k on.
  void RebuildVisibleRows(int32_t k);
  // Cuts the visible rows back to n entries.
  void CutVisibleRows(int32_t n);
  void FillListWindow();
  void ShowAllRowsAgain();
  // Fills the window again from the visible rows, keeping top row and selection.
  void RefillKeepingPlace();
  // Puts the scroll bar in step with the window's top item; the page stays.
  void SyncScroller();
  void OnSelectionChange();
  void FollowPartner(const CLayersListModel& leader);
  void Changed();

  LayerItemList rows_;
  std::vector<int32_t> visible_;  // all-rows indexes of the rows shown, ascending
  bool rightHand_ = false;
  bool linked_ = false;
  const CPSDDocument* ownDocument_ = nullptr;
  const CPSDDocument* otherDocument_ = nullptr;
  ComparisonOptions options_;
  ComparisonOptions rowsOptions_;
  CLayersListModel* partner_ = nullptr;
  IMarkerStripFeed* markerStrip_ = nullptr;
  uint32_t filterMask_ = kFilterAll;
  bool drawingEnabled_ = true;
  CListWindow window_;
  CRowScroller scroller_;
};

}  // namespace tandrel
