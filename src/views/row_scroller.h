#pragma once
// The vertical scroll bar of a layers list counts rows, not pixels: its range
// is the number of visible rows, its page the rows that fit, its position the
// top row. The scroller keeps the bar and the window's top item in step.
#include <cstdint>

#include "views/list_window.h"

namespace tandrel {

class CRowScroller {
 public:
  // Scroll codes.
  enum : int32_t { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5 };
  // The wheel-lines setting that means a whole page per notch.
  static constexpr uint32_t kWheelPageScroll = 0xFFFFFFFFu;
  // Wheel delta of one notch.
  static constexpr int32_t kWheelDelta = 120;

  explicit CRowScroller(CListWindow& window) : window_(window) {}

  // Gives the bar the range 0 to count with the page when the rows do not
  // all fit, else an empty range, and moves the top item to the bar's
  // position when the two disagree.
  void Update();
  // Moves the top item: -1 or +1 row (line up, line down), minus or plus a
  // page, or to track (thumb position, thumb track). Other codes do nothing.
  void Scroll(int32_t code, int32_t track);
  // One wheel movement of delta (positive: away from the user, up);
  // wheelLines is the desktop's lines-per-notch setting. 0 when the rows all
  // fit and nothing moves, else 1.
  int32_t Wheel(int32_t delta, uint32_t wheelLines);
  void SetCount(int32_t count);
  void SetPage(int32_t page);

  int32_t Count() const { return count_; }
  int32_t Page() const { return page_; }
  int32_t Position() const { return position_; }

 private:
  CListWindow& window_;
  int32_t page_ = 0;
  int32_t count_ = 0;
  int32_t position_ = 0;
};

}  // namespace tandrel
