#include "views/preview_wheel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "views/preview_model.h"

namespace tandrel {

int32_t CWheelSteps::Add(int32_t angleDelta) {
  if ((angleDelta > 0 && rest_ < 0) || (angleDelta < 0 && rest_ > 0)) rest_ = 0;
  rest_ += angleDelta;
  const int32_t steps = rest_ / kWheelNotch;  // toward zero: the part keeps its sign
  rest_ -= steps * kWheelNotch;
  return steps;
}

std::string ZoomPercentText(float zoom) {
  const double percent = double(zoom) * 100.0;
  const double tenths = std::round(percent * 10.0);
  char text[64];
  if (tenths >= 10.0 || !(percent > 0.0)) {
    // From 1 % up: whole percents, one decimal where the zoom has one.
    if (std::fmod(tenths, 10.0) == 0.0)
      std::snprintf(text, sizeof text, "%.0f%%", tenths / 10.0);
    else
      std::snprintf(text, sizeof text, "%.1f%%", tenths / 10.0);
    return text;
  }
  // Below 1 %: two significant digits, however small the zoom, so that the
  // read-out never says 0 % while an image shows.
  const int decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(percent))), 1, 40);
  std::snprintf(text, sizeof text, "%.*f", decimals, percent);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown + "%";
}

std::string ZoomStatusText(std::optional<float> left, std::optional<float> right) {
  if (!left && !right) return {};
  if (!left) return ZoomPercentText(*right);
  const std::string text = ZoomPercentText(*left);
  if (!right) return text;
  const std::string other = ZoomPercentText(*right);
  return other == text ? text : text + " | " + other;
}

// CPreviewModel's wheel gestures.

PreviewReaction CPreviewModel::ZoomAbout(int32_t x, int32_t y, bool in) {
  PreviewReaction r;
  if (!ToolActive()) return r;
  // The exact image point under x, y, not only its pixel, so that turning
  // the wheel in and out returns to the same place.
  const double ix = (double(x) - offsetX_) / zoom_;
  const double iy = (double(y) - offsetY_) / zoom_;
  SetZoom(in ? NextZoomIn(zoom_) : NextZoomOut(zoom_));
  UpdateScrollBarsForZoom();
  SetOffset(std::llround(x - ix * zoom_), std::llround(y - iy * zoom_));
  SyncScrollPositions();
  r.repaint = r.notify = true;
  return r;
}

PreviewReaction CPreviewModel::ScrollBy(int32_t dx, int32_t dy) {
  PreviewReaction r;
  if (!ToolActive() || (dx == 0 && dy == 0)) return r;
  // Moving the view right moves the image left.
  SetOffset(int64_t{offsetX_} - dx, int64_t{offsetY_} - dy);
  SyncScrollPositions();
  r.repaint = r.notify = true;
  return r;
}

}  // namespace tandrel
