#include "views/row_scroller.h"

#include <algorithm>
#include <cstdlib>

namespace tandrel {

void CRowScroller::Update() {
  // The window scrolls itself too (a selection scrolled into view); its top
  // item is where the bar stands now.
  position_ = window_.TopIndex();
  const int32_t before = window_.ScrollBar().pos;
  if (page_ < count_) {
    position_ = std::min(position_, count_ - page_);
    window_.SetScrollBar({0, count_, page_, position_});
  } else {
    // The page is kept: the next count may need it.
    position_ = 0;
    window_.SetScrollBar({0, 0, 0, 0});
  }
  if (before != position_ || window_.TopIndex() != position_) window_.SetTopIndex(position_);
}

void CRowScroller::Scroll(int32_t code, int32_t track) {
  const int32_t top = window_.TopIndex();
  int64_t change;
  switch (code) {
    case kLineUp: change = -1; break;
    case kLineDown: change = 1; break;
    case kPageUp: change = -int64_t{page_}; break;
    case kPageDown: change = page_; break;
    case kThumbPosition:
    case kThumbTrack: change = int64_t{track} - top; break;
    default: return;
  }
  const int64_t target = std::clamp<int64_t>(top + change, 0, window_.Count());
  window_.SetTopIndex(static_cast<int32_t>(target));
  position_ = window_.TopIndex();
}

int32_t CRowScroller::Wheel(int32_t delta, uint32_t wheelLines) {
  const ScrollBarState& bar = window_.ScrollBar();
  if (bar.min == bar.max) return 0;
  if (wheelLines == kWheelPageScroll) {
    Scroll(delta <= 0 ? kPageDown : kPageUp, 0);
    return 1;
  }
  const int64_t notches = std::llabs(int64_t{delta}) / kWheelDelta;
  const int64_t lines = std::max<int64_t>(int64_t{wheelLines} * notches / 3, 1);
  for (int64_t i = 0; i < lines; ++i) {
    const int32_t before = window_.TopIndex();
    Scroll(delta <= 0 ? kLineDown : kLineUp, 0);
    if (window_.TopIndex() == before) break;  // at the end: further lines cannot move
  }
  return 1;
}

void CRowScroller::SetCount(int32_t count) {
  count_ = std::max(count, 0);
  Update();
}

void CRowScroller::SetPage(int32_t page) {
  page_ = std::max(page, 0);
  Update();
}

}  // namespace tandrel
