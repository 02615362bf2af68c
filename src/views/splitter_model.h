#pragma once
// Where the bar between the previews and the lists stands: a fraction of the
// parent's client height, kept between a minimum distance from the top and
// one from the bottom. The widget (CSplitter) forwards sizes and drags here.
#include <cstdint>

#include "psd/psd_rect.h"

namespace tandrel {

class CSplitterModel {
 public:
  // Distances used by the comparison view.
  static constexpr int32_t kViewMinimumTop = 156;
  static constexpr int32_t kViewMinimumBottom = 30;

  // A negative limit means none.
  void SetLimits(int32_t minimumTop, int32_t minimumBottom) {
    minimumTop_ = minimumTop;
    minimumBottom_ = minimumBottom;
  }
  void SetFraction(float fraction) {
    fraction_ = fraction;
    beforeRoom_ = -1.0f;
  }
  float Fraction() const { return fraction_; }
  int32_t Thickness() const { return thickness_; }

  // The bar's rectangle for the parent's client rectangle.
  PsdRect Reposition(const PsdRect& client) const;
  // A drag to parent y: the fraction follows the clamped position; returns
  // the bar's new rectangle.
  PsdRect DragTo(int32_t y, const PsdRect& client);

  // The previews' room in one move: the bar goes to two thirds of the height
  // and, asked again while it is still there, back to where it was.
  static constexpr float kRoomFraction = 2.0f / 3.0f;
  void ToggleRoom();

 private:
  float fraction_ = 0.5f;
  // The fraction before ToggleRoom gave the previews their room; a drag or
  // another fraction set forgets it.
  float beforeRoom_ = -1.0f;
  int32_t minimumTop_ = -1;
  int32_t minimumBottom_ = -1;
  int32_t thickness_ = 4;
};

}  // namespace tandrel
