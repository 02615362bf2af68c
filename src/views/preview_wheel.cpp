#include "views/preview_wheel.h"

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
  const double tenths = std::round(double(zoom) * 1000.0);
  char text[32];
  if (std::fmod(tenths, 10.0) == 0.0)
    std::snprintf(text, sizeof text, "%.0f%%", tenths / 10.0);
  else
    std::snprintf(text, sizeof text, "%.1f%%", tenths / 10.0);
  return text;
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
