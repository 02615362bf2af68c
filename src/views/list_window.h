#pragma once
// The window part of a layers list: a single-selection list of items of
// varying heights, with a top item, a selection that scrolls into view and
// keyboard movement, as an owner-drawn list box behaves. It knows nothing of
// rows; the list model fills it with one item per visible row.
#include <cstdint>
#include <vector>

#include "psd/psd_rect.h"

namespace tandrel {

// The vertical scroll bar: range min to max, page and position, in items.
struct ScrollBarState {
  int32_t min = 0;
  int32_t max = 0;
  int32_t page = 0;
  int32_t pos = 0;
  bool operator==(const ScrollBarState&) const = default;
};

// The keys that move the selection.
enum class ListKey { kUp, kDown, kPageUp, kPageDown, kHome, kEnd };

class CListWindow {
 public:
  int32_t Count() const { return static_cast<int32_t>(heights_.size()); }
  // Removes every item; the top item becomes 0 and nothing is selected.
  void ResetContent();
  // Appends an item; false when memory runs out.
  bool AddItem(int32_t height);
  int32_t ItemHeight(int32_t index) const;

  void SetClientSize(int32_t width, int32_t height);
  int32_t ClientWidth() const { return width_; }
  int32_t ClientHeight() const { return height_; }

  int32_t TopIndex() const { return top_; }
  // Never further down than the item from which the remaining items fit the
  // window, so no space is wasted below the last item. Keeps the scroll bar's
  // position on the top item.
  void SetTopIndex(int32_t index);

  // The selected item, -1 for none.
  int32_t CurSel() const { return selection_; }
  // Selects index (an index out of range selects nothing) and scrolls it
  // fully into view. Sends no notification: callers that act for the user
  // notify themselves.
  void SetCurSel(int32_t index);

  // The item's rectangle in client coordinates (items above the top item lie
  // above 0); false for an index out of range.
  bool GetItemRect(int32_t index, PsdRect& rect) const;
  // The item under a client point, -1 when there is none (left or right of
  // the window, above it, or below the last item).
  int32_t ItemFromPoint(int32_t x, int32_t y) const;
  // The last item at least partly visible: the one at (2, client bottom - 2),
  // or the last item when that point lies below all items; -1 when empty.
  int32_t LastVisibleItem() const;
  // Items from the top item that fit the window completely, at least 1.
  int32_t FullyVisibleCount() const;

  // Moves the selection as the key asks, scrolling it into view. Without a
  // selection every key but End selects the first item. True when the
  // selection changed (the list then notifies).
  bool MoveSelection(ListKey key);

  const ScrollBarState& ScrollBar() const { return bar_; }
  void SetScrollBar(const ScrollBarState& bar) { bar_ = bar; }

 private:
  int32_t MaxTopIndex() const;
  // The first item of the longest run ending at last that fits the window
  // (last itself when it alone does not fit).
  int32_t FirstOfLastFitting(int32_t last) const;
  void ScrollIntoView(int32_t index);

  std::vector<int32_t> heights_;
  int32_t top_ = 0;
  int32_t selection_ = -1;
  int32_t width_ = 0;
  int32_t height_ = 0;
  ScrollBarState bar_;
};

}  // namespace tandrel
