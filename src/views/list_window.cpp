/*
 * Keeps one height per item, a top item and a selection, and works out every position by summing
 * heights from the top item in 64 bits. SetTopIndex clamps against MaxTopIndex, which
 * FirstOfLastFitting finds by walking back from the last item. SetCurSel and MoveSelection both go
 * through ScrollIntoView, which ends in SetTopIndex, so the scroll bar's position always follows
 * the top item. SetClientSize clamps the top item again because the window's height decides how
 * far down it may go.
 */
#include "views/list_window.h"

#include <algorithm>
#include <new>

namespace tandrel {

void CListWindow::ResetContent() {
  heights_.clear();
  top_ = 0;
  selection_ = -1;
  bar_.pos = 0;
}

bool CListWindow::AddItem(int32_t height) {
  try {
    // A negative height is stored as 0, so running sums of heights never shrink.
    heights_.push_back(std::max(height, 0));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int32_t CListWindow::ItemHeight(int32_t index) const {
  // An index out of range reads as height 0 rather than failing.
  return index < 0 || index >= Count() ? 0 : heights_[static_cast<size_t>(index)];
}

void CListWindow::SetClientSize(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  SetTopIndex(top_);  // a taller window may show more of the last items
}

int32_t CListWindow::MaxTopIndex() const {
  if (heights_.empty()) return 0;
  // Heights 10, 20, 30 in a window 45 high: the walk starts at item 2 (30 used), adding 20 would
  // make 50, so it stops and the top may go to 2. In a window 60 high it reaches 0.
  return FirstOfLastFitting(Count() - 1);
}

int32_t CListWindow::FirstOfLastFitting(int32_t last) const {
  int32_t first = last;
  int64_t used = heights_[static_cast<size_t>(last)];
  // The last item always counts, even when it alone is taller than the window.
  while (first > 0 && used + heights_[static_cast<size_t>(first - 1)] <= height_) {
    --first;
    used += heights_[static_cast<size_t>(first)];
  }
  return first;
}

void CListWindow::SetTopIndex(int32_t index) {
  top_ = std::clamp(index, 0, MaxTopIndex());
  bar_.pos = top_;
}

void CListWindow::SetCurSel(int32_t index) {
  // Any index out of range clears the selection.
  selection_ = index >= 0 && index < Count() ? index : -1;
  if (selection_ >= 0) ScrollIntoView(selection_);
}

void CListWindow::ScrollIntoView(int32_t index) {
  if (index < top_) {
    SetTopIndex(index);
    return;
  }
  int64_t bottom = 0;
  // This sums heights from the top item through index inclusive, giving the item's bottom edge.
  for (int32_t i = top_; i <= index; ++i) bottom += heights_[static_cast<size_t>(i)];
  if (bottom <= height_) return;
  // Make the item the last one that is fully visible (or the top one when
  // it is taller than the window).
  const int32_t first = FirstOfLastFitting(index);
  SetTopIndex(first);
}

bool CListWindow::GetItemRect(int32_t index, PsdRect& rect) const {
  if (index < 0 || index >= Count()) return false;
  int64_t y = 0;
  if (index >= top_) {
    for (int32_t i = top_; i < index; ++i) y += heights_[static_cast<size_t>(i)];
  } else {
    // An item above the top item gets a negative y.
    for (int32_t i = index; i < top_; ++i) y -= heights_[static_cast<size_t>(i)];
  }
  // y is clamped into half the int32 range before it is narrowed.
  const int64_t clamped = std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2);
  rect = {0, static_cast<int32_t>(clamped), width_,
          static_cast<int32_t>(clamped + heights_[static_cast<size_t>(index)])};
  return true;
}

int32_t CListWindow::ItemFromPoint(int32_t x, int32_t y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return -1;
  int64_t bottom = 0;
  for (int32_t i = top_; i < Count(); ++i) {
    bottom += heights_[static_cast<size_t>(i)];
    if (y < bottom) return i;
  }
  return -1;
}

int32_t CListWindow::LastVisibleItem() const {
  if (heights_.empty()) return -1;
  // The probe lies 2 pixels above the client bottom, or at 0 in an empty window.
  const int64_t y = std::max(height_ - 2, 0);
  int64_t bottom = 0;
  for (int32_t i = top_; i < Count(); ++i) {
    bottom += heights_[static_cast<size_t>(i)];
    if (y < bottom) return i;
  }
  return Count() - 1;
}

int32_t CListWindow::FullyVisibleCount() const {
  int64_t used = 0;
  int32_t n = 0;
  for (int32_t i = top_; i < Count(); ++i) {
    used += heights_[static_cast<size_t>(i)];
    if (used > height_) break;
    ++n;
  }
  // This returns at least 1, even when the top item is taller than the window.
  return std::max(n, 1);
}

bool CListWindow::MoveSelection(ListKey key) {
  if (heights_.empty()) return false;
  const int32_t last = Count() - 1;
  int32_t target;
  if (selection_ < 0) {
    // With nothing selected, End picks the last item and every other key the first.
    target = key == ListKey::kEnd ? last : 0;
  } else {
    const int32_t page = FullyVisibleCount();
    switch (key) {
      case ListKey::kUp: target = selection_ - 1; break;
      case ListKey::kDown: target = selection_ + 1; break;
      // A page moves by page - 1: with 5 items fitting, PageDown from 10 goes to 14.
      case ListKey::kPageUp: target = selection_ - (page - 1); break;
      case ListKey::kPageDown: target = selection_ + (page - 1); break;
      case ListKey::kHome: target = 0; break;
      case ListKey::kEnd: target = last; break;
      default: return false;
    }
    // A page of one item still moves by one.
    if (page == 1 && key == ListKey::kPageUp) target = selection_ - 1;
    if (page == 1 && key == ListKey::kPageDown) target = selection_ + 1;
    target = std::clamp(target, 0, last);
  }
  // The selection stays put but is still scrolled into view, and no change is reported.
  if (target == selection_) {
    ScrollIntoView(target);
    return false;
  }
  SetCurSel(target);
  return true;
}

}  // namespace tandrel
