/*
 * Keeps the comparison view's mode, swipe share, onion opacity, blink state and a cursor over the
 * changed regions, without a window. LoadMode and SaveMode persist only the mode and the Side by
 * side outlines flag. The setters clamp their inputs, so SwipeColumn and BlinkIntervalMs can rely
 * on the ranges.
 */
#include "views/pixel_view_model.h"

#include <algorithm>
#include <cstdio>

#include "platform/settings_store.h"

namespace tandrel {

namespace {

// Pixels either side of the swipe divider that still grab it.
constexpr int32_t kDividerGrab = 4;

}  // namespace

std::string SharePercent(double share) {
  const double percent = share * 100.0;
  // Without this, a tiny non-zero share would print as 0.00 %.
  if (percent > 0 && percent < 0.005) return "< 0.01 %";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", percent);
  return text;
}

PixelViewMode CPixelViewModel::ModeFrom(int64_t number) {
  // Values outside 1 .. 5, 0 among them, give side by side.
  if (number < int64_t(PixelViewMode::kSideBySide) || number > int64_t(PixelViewMode::kBlink))
    return PixelViewMode::kSideBySide;
  return PixelViewMode(number);
}

void CPixelViewModel::LoadMode(const CSettingsStore& store) {
  uint32_t number = 0;
  mode_ = store.ReadDWord(kSettingPixelViewMode, number) ? ModeFrom(number) : PixelViewMode::kSideBySide;
  uint32_t outlines = 0;
  // Only a stored 1 turns the outlines on.
  sideBySideOutlines_ = store.ReadDWord(kSettingSideBySideOutlines, outlines) && outlines == 1;
}

bool CPixelViewModel::SaveMode(CSettingsStore& store) const {
  const CSettingsStore::Batch batch(store);
  const bool mode = store.WriteDWord(kSettingPixelViewMode, uint32_t(mode_));
  // Both writes are made while batch lives, and the result is true only when both succeed.
  return store.WriteDWord(kSettingSideBySideOutlines, sideBySideOutlines_ ? 1 : 0) && mode;
}

void CPixelViewModel::SetSwipeShare(double share) {
  // NaN fails share == share and resets to the middle.
  swipeShare_ = share == share ? std::clamp(share, 0.0, 1.0) : 0.5;
}

int32_t CPixelViewModel::SwipeColumn(int32_t viewWidth) const {
  // Rounds to the nearest column: share 0.5 of width 801 gives 401. A negative width counts as 0.
  return int32_t(swipeShare_ * std::max(viewWidth, 0) + 0.5);
}

void CPixelViewModel::DragSwipeTo(int32_t x, int32_t viewWidth) {
  // A width of 0 or less is ignored, which avoids a division by zero.
  if (viewWidth > 0) SetSwipeShare(double(x) / viewWidth);
}

bool CPixelViewModel::NearSwipeDivider(int32_t x, int32_t viewWidth) const {
  const int32_t column = SwipeColumn(viewWidth);
  return x >= column - kDividerGrab && x <= column + kDividerGrab;
}

void CPixelViewModel::SetOnionOpacity(int percent) { onionOpacity_ = std::clamp(percent, 0, 100); }

// The rate is at least 1, so BlinkIntervalMs never divides by zero; a rate of 2 gives 500 ms.
void CPixelViewModel::SetBlinkRate(int perSecond) { blinkRate_ = std::clamp(perSecond, 1, kMaxBlinkRate); }

void CPixelViewModel::SetRegions(std::vector<PsdRect> regions) {
  regions_ = std::move(regions);
  current_ = -1;
}

bool CPixelViewModel::StepRegion(int step) {
  const int count = int(regions_.size());
  if (count == 0) return false;
  // The first step goes to the first region forwards or the last backwards. Later steps move by
  // one whatever their size: back from 0 of 3 gives (-1 % 3 + 3) % 3 = 2.
  if (current_ < 0)
    current_ = step >= 0 ? 0 : count - 1;
  else
    current_ = ((current_ + (step >= 0 ? 1 : -1)) % count + count) % count;
  return true;
}

RegionView CPixelViewModel::CurrentRegionView(int32_t viewWidth, int32_t viewHeight) const {
  RegionView view;
  if (current_ < 0 || current_ >= int(regions_.size())) return view;
  const PsdRect& r = regions_[size_t(current_)];
  view.centerX = int32_t((int64_t{r.left} + r.right) / 2);
  view.centerY = int32_t((int64_t{r.top} + r.bottom) / 2);
  // Half the view in the direction the region fills first.
  const double zx = 0.5 * std::max(viewWidth, 1) / double(std::max<int64_t>(r.Width(), 1));
  const double zy = 0.5 * std::max(viewHeight, 1) / double(std::max<int64_t>(r.Height(), 1));
  // A 100 x 50 region in an 800 x 600 view gives zx 4 and zy 6, so the zoom is 4.
  view.zoom = float(std::min({zx, zy, double(kMaxRegionZoom)}));
  return view;
}

std::string CPixelViewModel::StatusText(bool compared, uint64_t changed, double share, size_t regions, int threshold,
                                        int current) {
  if (!compared) return {};
  std::string text;
  if (changed == 0) {
    text = "Pixels identical";
  } else {
    if (current >= 0 && size_t(current) < regions)
      text = "Region " + std::to_string(current + 1) + " of " + std::to_string(regions) + ", ";
    else
      text = std::to_string(regions) + (regions == 1 ? " region, " : " regions, ");
    text += SharePercent(share) + " of pixels differ";
  }
  if (threshold != 0) text += " (threshold " + std::to_string(threshold) + ")";
  return text;
}

}  // namespace tandrel
