#pragma once
// The mouse wheel over the previews, without a window: wheel turns counted
// into whole steps, and the zoom as the status bar shows it.
#include <cstdint>
#include <optional>
#include <string>

namespace tandrel {

// One notch of a wheel, in the units of the window system's angle delta.
constexpr int32_t kWheelNotch = 120;
// View pixels the image moves for one notch of plain wheel.
constexpr int32_t kWheelScrollPixels = 48;

// Adds up wheel turns, which fine-grained wheels and touchpads deliver in
// parts of a notch, and hands out whole notches; a turn the other way
// drops what was left of the last direction.
class CWheelSteps {
 public:
  // Whole notches for this delta (positive: away from the user).
  int32_t Add(int32_t angleDelta);

 private:
  int32_t rest_ = 0;
};

// "50%", "12.5%", "1600%": the zoom in percent, to one decimal where it has one;
// below 1 % with two significant digits ("0.78%", "0.024%").
std::string ZoomPercentText(float zoom);

// The status bar's zoom: the left preview's and, when it differs, the right
// one's ("50% | 25%"); empty when neither side shows an image.
std::string ZoomStatusText(std::optional<float> left, std::optional<float> right);

}  // namespace tandrel
