/*
 * Turns which previews hold an image, and their fit zooms, into a scale factor for each side. It
 * also turns a scroll bar's slider gesture into the code and thumb that the preview model's Scroll
 * takes.
 */
#include "views/preview_pairing.h"

#include <algorithm>

namespace tandrel {

std::array<std::optional<float>, 2> PairedScaleFactors(const std::array<bool, 2>& loaded,
                                                       const std::array<float, 2>& fitZoom) {
  std::array<std::optional<float>, 2> factors;
  // Example: fit zooms 0.5 and 2 give side 0 the factor 0.5 / 2 = 0.25 and side 1 the factor 1.
  // Equal fit zooms give side 0 the factor 1. A non-positive larger fit zoom gives 1 instead of a
  // division by it.
  if (loaded[0] && loaded[1]) {
    const int smaller = fitZoom[0] <= fitZoom[1] ? 0 : 1;
    const float lo = std::min(fitZoom[0], fitZoom[1]);
    const float hi = std::max(fitZoom[0], fitZoom[1]);
    factors[smaller] = hi > 0 ? lo / hi : 1.0f;
    factors[1 - smaller] = 1.0f;
    return factors;
  }
  for (int side = 0; side < 2; ++side)
    if (loaded[side]) factors[side] = 1.0f;
  return factors;
}

std::optional<PreviewScrollRequest> ScrollRequestFor(SliderAction action, int32_t sliderPosition, int32_t maximum) {
  switch (action) {
    case SliderAction::kStepAdd: return PreviewScrollRequest{PreviewScroll::kLineForward, sliderPosition};
    case SliderAction::kStepSub: return PreviewScrollRequest{PreviewScroll::kLineBack, sliderPosition};
    case SliderAction::kPageAdd: return PreviewScrollRequest{PreviewScroll::kPageForward, sliderPosition};
    case SliderAction::kPageSub: return PreviewScrollRequest{PreviewScroll::kPageBack, sliderPosition};
    // Jumps to either end become thumb tracks to 0 or to maximum, so they move the view the way a
    // drag of the thumb does.
    case SliderAction::kToMinimum: return PreviewScrollRequest{PreviewScroll::kThumbTrack, 0};
    case SliderAction::kToMaximum: return PreviewScrollRequest{PreviewScroll::kThumbTrack, maximum};
    case SliderAction::kMove: return PreviewScrollRequest{PreviewScroll::kThumbTrack, sliderPosition};
    case SliderAction::kOther: break;
  }
  return std::nullopt;
}

}  // namespace tandrel
