#pragma once
// How the two previews stay comparable, and how a preview's scroll bar
// gestures become scroll requests of its model.
#include <array>
#include <cstdint>
#include <optional>

#include "views/preview_model.h"

namespace tandrel {

// Scale factors that give both previews the same scale relative to the
// larger of the two fit zooms: with both sides loaded the side whose image
// fits at the smaller zoom gets lo / hi, the other 1; a lone loaded side gets
// 1; an unloaded side keeps its factor (none).
std::array<std::optional<float>, 2> PairedScaleFactors(const std::array<bool, 2>& loaded,
                                                       const std::array<float, 2>& fitZoom);

// A scroll bar's gesture, as the window system reports it.
enum class SliderAction { kStepAdd, kStepSub, kPageAdd, kPageSub, kToMinimum, kToMaximum, kMove, kOther };

struct PreviewScrollRequest {
  PreviewScroll code = PreviewScroll::kThumbTrack;
  int32_t thumb = 0;  // the thumb position the request carries
};

// The model's request for a gesture on a bar whose slider stands at
// `sliderPosition` of 0 .. maximum; none for gestures the model ignores.
std::optional<PreviewScrollRequest> ScrollRequestFor(SliderAction action, int32_t sliderPosition, int32_t maximum);

}  // namespace tandrel
