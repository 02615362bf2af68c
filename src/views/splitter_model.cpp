/*
 * Turns a stored fraction into the bar's rectangle, and a drag back into a fraction, using the
 * same clamps in the same order. Example: client 0 to 404 with thickness 4 gives span 400, so
 * fraction 0.5 puts the bar at y 200. ToggleRoom swaps the fraction with a saved one.
 */
#include "views/splitter_model.h"

#include <algorithm>
#include <cmath>

namespace tandrel {

PsdRect CSplitterModel::Reposition(const PsdRect& client) const {
  const int32_t t = client.top;
  const int32_t b = client.bottom;
  const double span = double(b) - thickness_ - t;
  const double raw = span * fraction_;
  // The clamp before the cast keeps an infinite or huge product from overflowing the int
  // conversion; NaN gives 0.
  int32_t p = std::isfinite(raw) ? static_cast<int32_t>(std::clamp(raw, -1e9, 1e9)) : 0;
  if (minimumTop_ >= 0 && p < minimumTop_) p = minimumTop_;
  if (minimumBottom_ >= 0 && b - p < minimumBottom_) p = b - minimumBottom_;
  // Applied after the minimums so that the bar still fits inside the client. The top edge is
  // enforced last and wins.
  if (p > b - thickness_) p = b - thickness_;
  const int32_t y = std::max(p, t);
  return {client.left, y, client.right, y + thickness_};
}

PsdRect CSplitterModel::DragTo(int32_t y, const PsdRect& client) {
  const int32_t t = client.top;
  const int32_t b = client.bottom;
  if (minimumTop_ >= 0 && y < minimumTop_) y = minimumTop_;
  if (minimumBottom_ >= 0 && b - y < minimumBottom_) y = b - minimumBottom_;
  if (y > b - thickness_) y = b - thickness_;
  if (y < t) y = t;
  // The b > t test avoids dividing by zero for an empty client.
  if (b > t) fraction_ = static_cast<float>(y) / static_cast<float>(b - t);
  beforeRoom_ = -1.0f;
  return {client.left, y, client.right, y + thickness_};
}

void CSplitterModel::ToggleRoom() {
  // Restores only while the fraction is still exactly the room value; otherwise it saves the
  // current fraction again.
  if (beforeRoom_ >= 0.0f && fraction_ == kRoomFraction) {
    fraction_ = beforeRoom_;
    beforeRoom_ = -1.0f;
    return;
  }
  beforeRoom_ = fraction_;
  fraction_ = kRoomFraction;
}

}  // namespace tandrel
