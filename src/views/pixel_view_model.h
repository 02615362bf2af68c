#pragma once
// How the previews show the two composites against each other, without a
// window: the mode (side by side, difference, swipe, onion skin, blink) and
// its settings, the swipe divider, the blink timing, stepping through the
// changed regions and the zoom that shows one, and the status text.
#include <cstdint>
#include <string>
#include <vector>

#include "psd/psd_rect.h"

namespace tandrel {

class CSettingsStore;

enum class PixelViewMode : int32_t {
  kSideBySide = 1,
  kDifference = 2,
  kSwipe = 3,
  kOnionSkin = 4,
  kBlink = 5,
};

// The settings value that remembers the mode.
inline constexpr const char* kSettingPixelViewMode = "PixelViewMode";
// The settings value that remembers whether Side by side outlines the changed regions.
inline constexpr const char* kSettingSideBySideOutlines = "SideBySideOutlines";

// Where a region is shown: its centre, at a zoom that makes it fill about
// half of the view.
struct RegionView {
  int32_t centerX = 0, centerY = 0;
  float zoom = 1.0f;
};

// The share of changed pixels in per cent, two decimals: "0.52 %"; a share
// too small to show is "< 0.01 %", so that it never reads as none.
std::string SharePercent(double share);

class CPixelViewModel {
 public:
  static constexpr int kDefaultOnionOpacity = 50;  // per cent of the right document
  static constexpr int kDefaultBlinkRate = 2;      // changes of side per second
  static constexpr int kMaxBlinkRate = 10;
  static constexpr float kMaxRegionZoom = 16.0f;

  // A mode from a number; anything unknown is side by side.
  static PixelViewMode ModeFrom(int64_t number);
  void SetMode(PixelViewMode mode) { mode_ = mode; }
  PixelViewMode Mode() const { return mode_; }
  // Swipe, onion skin and blink draw both documents in one preview.
  bool OnePreview() const { return mode_ == PixelViewMode::kSwipe || mode_ == PixelViewMode::kOnionSkin || mode_ == PixelViewMode::kBlink; }

  // The mode and the Side by side outlines, as remembered.
  void LoadMode(const CSettingsStore& store);
  bool SaveMode(CSettingsStore& store) const;

  // Whether the previews outline the changed regions: always in the modes
  // that compare pixels, in Side by side only when asked for (off by
  // default, so that the previews show the documents as they are).
  bool OutlinesRegions() const { return mode_ != PixelViewMode::kSideBySide || sideBySideOutlines_; }
  void SetSideBySideOutlines(bool on) { sideBySideOutlines_ = on; }
  bool SideBySideOutlines() const { return sideBySideOutlines_; }

  // Swipe: the divider as a share of the preview's width (0 .. 1).
  void SetSwipeShare(double share);
  double SwipeShare() const { return swipeShare_; }
  // The divider's column in a view `viewWidth` pixels wide, and the share
  // for a pointer at x while dragging it.
  int32_t SwipeColumn(int32_t viewWidth) const;
  void DragSwipeTo(int32_t x, int32_t viewWidth);
  // Whether a press at x grabs the divider (a few pixels either side).
  bool NearSwipeDivider(int32_t x, int32_t viewWidth) const;

  // Onion skin: the right document's opacity in per cent.
  void SetOnionOpacity(int percent);
  int OnionOpacity() const { return onionOpacity_; }

  // Blink: side changes per second, the timer's interval, the side shown
  // (0 left, 1 right) and its name.
  void SetBlinkRate(int perSecond);
  int BlinkRate() const { return blinkRate_; }
  int BlinkIntervalMs() const { return 1000 / blinkRate_; }
  void BlinkTick() { blinkSide_ = 1 - blinkSide_; }
  int BlinkSide() const { return blinkSide_; }
  const char* BlinkSideName() const { return blinkSide_ == 0 ? "Left" : "Right"; }

  // The changed regions, top to bottom, and the one last stepped to (-1:
  // none yet). New regions start again before the first.
  void SetRegions(std::vector<PsdRect> regions);
  const std::vector<PsdRect>& Regions() const { return regions_; }
  int CurrentRegion() const { return current_; }
  // Steps forwards (+1) or backwards (-1), wrapping around; false without regions.
  bool StepRegion(int step);
  // Where the current region is shown in a view of viewWidth x viewHeight.
  RegionView CurrentRegionView(int32_t viewWidth, int32_t viewHeight) const;

  // "Pixels identical", or "N regions, x.xx % of pixels differ", with the
  // threshold when it is not 0; empty when nothing was compared. Once a
  // region was stepped to (`current` from 0), the count reads "Region 2 of 5".
  static std::string StatusText(bool compared, uint64_t changed, double share, size_t regions, int threshold,
                                int current = -1);

 private:
  PixelViewMode mode_ = PixelViewMode::kSideBySide;
  bool sideBySideOutlines_ = false;
  double swipeShare_ = 0.5;
  int onionOpacity_ = kDefaultOnionOpacity;
  int blinkRate_ = kDefaultBlinkRate;
  int blinkSide_ = 0;
  std::vector<PsdRect> regions_;
  int current_ = -1;
};

}  // namespace tandrel
