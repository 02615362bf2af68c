/*
 * Models one preview pane: the image size, the zoom, the offset of the image's top-left in view
 * coordinates, the window, border and scroll bar sizes, and the tool. Mouse, key, scroll and
 * resize events change that state and return a PreviewReaction telling the caller to repaint,
 * capture, release, notify or take focus. Zoom changes run SetZoom, then UpdateScrollBarsForZoom,
 * then SetOffset or CenterOn, then SyncScrollPositions. That order matters because SetOffset
 * clamps against viewWidth_ and viewHeight_, which UpdateScrollBars sets. GetViewState and
 * ApplyViewState pass zoom relative to scaleFactor_ and the scroll proportion.
 */
#include "views/preview_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tandrel {

namespace {

// Truncation toward zero that saturates instead of overflowing.
int32_t Trunc(double v) {
  // NaN gives 0, and values past the int32 range stop at its ends, so the cast below never
  // overflows.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// One axis of SetOffset: centred when the image fits, else kept from
// leaving a gap at either edge.
int32_t AxisOffset(int64_t wanted, int64_t shown, int64_t view) {
  // Shown 200 in view 500 centres at 150. Shown 1000 in view 500 with wanted -700 would leave a
  // gap, so -500 aligns the right edges instead. A wanted 20 becomes 0.
  if (shown <= view) return Clamp32((view - shown) / 2);
  if (wanted + shown < view) return Clamp32(view - shown);
  return Clamp32(std::min<int64_t>(wanted, 0));
}

}  // namespace

// NaN restarts at 1. Examples: 0.1 goes to 0.2, 0.3 to 0.5, 1 to 2, and 2.4 to 3.
float CPreviewModel::NextZoomIn(float z) {
  if (!(z == z)) return 1.0f;
  if (z >= kMaxZoom) return std::max(z, kMaxZoom);  // a step in never zooms out
  if (z >= 1.0f) return std::floor(z) + 1.0f;
  if (z >= 0.25f) {
    for (float step : {0.5f, 0.75f, 1.0f})
      if (step > z) return step;
  }
  return std::max(z * 2.0f, kMinZoom);
}

float CPreviewModel::NextZoomOut(float z) {
  if (!(z == z)) return 1.0f;
  // Above 1, steps to the whole number below, never above kMaxZoom - 1: 2.4 goes to 2 and 3 to 2.
  // A zoom of 1 gives 0.75, and 0.25 halves to 0.125.
  if (z > 1.0f) return std::min(std::ceil(z) - 1.0f, kMaxZoom - 1.0f);
  if (z > 0.25f) {
    for (float step : {0.75f, 0.5f, 0.25f})
      if (step < z) return step;
  }
  return std::max(z / 2.0f, kMinZoom);
}

void CPreviewModel::SetWindowSize(int32_t width, int32_t height) {
  windowWidth_ = width;
  windowHeight_ = height;
}

void CPreviewModel::SetScrollBarExtent(int32_t horizontalBarHeight, int32_t verticalBarWidth) {
  hBarHeight_ = horizontalBarHeight;
  vBarWidth_ = verticalBarWidth;
}

void CPreviewModel::SetBorder(int32_t x, int32_t y) {
  borderX_ = x;
  borderY_ = y;
}

void CPreviewModel::SetZoom(float zoom) {
  if (!(zoom == zoom)) zoom = 1.0f;
  // NaN becomes 1. The upper bound here is kMaxExactZoom, while ZoomTo and the zoom area cap at
  // kMaxZoom.
  zoom_ = std::clamp(zoom, kMinZoom, kMaxExactZoom);
}

int32_t CPreviewModel::ShownWidth() const { return hasImage_ ? Trunc(double(imageWidth_) * zoom_) : 0; }
int32_t CPreviewModel::ShownHeight() const { return hasImage_ ? Trunc(double(imageHeight_) * zoom_) : 0; }

float CPreviewModel::FitZoomForWindow() const {
  // Uses the window less its borders, not less the scroll bars. Every caller checks hasImage_
  // first, since this divides by the image size. Window 820 x 620 with borders 10 and image 1600 x
  // 900 gives zx 0.5, zy 0.67 and zoom 0.5.
  const double zx = double(windowWidth_ - 2 * borderX_) / imageWidth_;
  const double zy = double(windowHeight_ - 2 * borderY_) / imageHeight_;
  return std::max(static_cast<float>(std::min(zx, zy)), kMinZoom);
}

float CPreviewModel::GetFitZoom() const { return hasImage_ ? FitZoomForWindow() : 1.0f; }

PreviewPoint CPreviewModel::ImageAt(int32_t x, int32_t y) const {
  // Inverts view = offset + image × zoom, truncating toward zero.
  return {Trunc((double(x) - offsetX_) / zoom_), Trunc((double(y) - offsetY_) / zoom_)};
}

void CPreviewModel::SetOffset(int64_t x, int64_t y) {
  offsetX_ = AxisOffset(x, ShownWidth(), viewWidth_);
  offsetY_ = AxisOffset(y, ShownHeight(), viewHeight_);
}

void CPreviewModel::CenterOn(PreviewPoint p) {
  // Puts the centre of pixel p at the middle of the view: view 500, zoom 2 and p.x 300 give 250 -
  // 601 = -351 before clamping.
  SetOffset(Trunc(viewWidth_ / 2 - (p.x + 0.5) * zoom_), Trunc(viewHeight_ / 2 - (p.y + 0.5) * zoom_));
}

void CPreviewModel::ZoomTo(float zoom, PreviewPoint p) {
  if (!hasImage_) return;
  // A region is shown at most at the largest zoom step.
  SetZoom(std::min(zoom, kMaxZoom));
  UpdateScrollBarsForZoom();
  CenterOn(p);
  SyncScrollPositions();
}

void CPreviewModel::UpdateScrollBars(int32_t shownWidth, int32_t shownHeight) {
  // A horizontal bar takes height, which may call for a vertical bar. That bar takes width, which
  // may in turn call for the horizontal bar, hence the second check.
  int32_t usableW = windowWidth_ - 2 * borderX_;
  int32_t usableH = windowHeight_ - 2 * borderY_;
  bool horizontal = shownWidth > usableW;
  if (horizontal) usableH -= hBarHeight_;
  const bool vertical = shownHeight > usableH;
  if (vertical) usableW -= vBarWidth_;
  if (!horizontal && shownWidth > usableW) {
    horizontal = true;
    usableH -= hBarHeight_;
  }
  // A window smaller than its borders and bars leaves a view of 0, not a negative one.
  usableW = std::max(usableW, 0);
  usableH = std::max(usableH, 0);
  hBar_ = {horizontal, horizontal ? shownWidth - 1 : 0, horizontal ? usableW : 0, 0};
  vBar_ = {vertical, vertical ? shownHeight - 1 : 0, vertical ? usableH : 0, 0};
  viewWidth_ = usableW;
  viewHeight_ = usableH;
}

void CPreviewModel::SyncScrollPositions() {
  // Positions are the negated offset, so offset -120 reads 120; hidden bars stay at 0.
  hBar_.position = hBar_.shown ? -offsetX_ : 0;
  vBar_.position = vBar_.shown ? -offsetY_ : 0;
}

void CPreviewModel::SetImage(int32_t width, int32_t height) {
  // A width or height of 0 or less means no image, and the zoom returns to 1.
  hasImage_ = width > 0 && height > 0;
  if (hasImage_) {
    imageWidth_ = width;
    imageHeight_ = height;
    // Only the Fit tool refits for a new image; other tools keep the zoom.
    if (toolMode_ == kPreviewToolFit) SetZoom(FitZoomForWindow());
  } else {
    imageWidth_ = imageHeight_ = 0;
    zoom_ = 1.0f;
  }
  tracking_ = false;
  UpdateScrollBarsForZoom();
  SetOffset(0, 0);
  SyncScrollPositions();
}

void CPreviewModel::SetTool(int32_t tool) {
  toolMode_ = tool;
  // Choosing Fit refits at once; other tools keep the current zoom.
  if (hasImage_ && tool == kPreviewToolFit) {
    SetZoom(FitZoomForWindow());
    UpdateScrollBarsForZoom();
    SetOffset(0, 0);
    SyncScrollPositions();
  }
}

void CPreviewModel::StepZoom(bool in) {
  if (!hasImage_ || toolMode_ == kPreviewToolFit) return;
  // Read before the zoom changes, so the same image point stays in the middle.
  const PreviewPoint centre = ImageAt(viewWidth_ / 2, viewHeight_ / 2);
  SetZoom(in ? NextZoomIn(zoom_) : NextZoomOut(zoom_));
  UpdateScrollBarsForZoom();
  CenterOn(centre);
  SyncScrollPositions();
}

bool CPreviewModel::GetViewState(CPreviewViewState& state) const {
  if (!hasImage_) return false;
  state.clientWidth = viewWidth_;
  state.clientHeight = viewHeight_;
  state.shownWidth = ShownWidth();
  state.shownHeight = ShownHeight();
  state.offsetX = offsetX_;
  state.offsetY = offsetY_;
  state.relativeZoomX = zoom_ / scaleFactor_;
  state.relativeZoomY = zoom_ / scaleFactor_;
  return true;
}

bool CPreviewModel::ApplyViewState(const CPreviewViewState& state) {
  // Fit panes keep their own zoom and refuse the state.
  if (!hasImage_ || toolMode_ == kPreviewToolFit) return false;
  SetZoom(state.relativeZoomX * scaleFactor_);
  UpdateScrollBarsForZoom();
  // The scroll proportion is carried over, not the pixel offset.
  auto carry = [](int64_t ownShown, int64_t ownClient, int64_t offset, int64_t shown, int64_t client) -> int64_t {
    // Take another pane with shown 2000 in view 500 at offset -750, which is halfway. Own shown
    // 1000 in view 400 then gives 600 × -750 / 1500 = -300. A side that does not scroll gives 0.
    if (shown > client && ownShown > ownClient) return (ownShown - ownClient) * offset / (shown - client);
    return 0;
  };
  const int64_t x = carry(ShownWidth(), viewWidth_, state.offsetX, state.shownWidth, state.clientWidth);
  const int64_t y = carry(ShownHeight(), viewHeight_, state.offsetY, state.shownHeight, state.clientHeight);
  SetOffset(x, y);
  SyncScrollPositions();
  return true;
}

void CPreviewModel::SetScaleFactor(float factor) {
  if (!(factor > 0.0f)) factor = 1.0f;
  // Keeps the relative zoom: zoom 2 at factor 1 becomes 3 when the factor goes to 1.5. Otherwise
  // only the factor is stored.
  if (ToolActive()) {
    SetZoom(zoom_ / scaleFactor_ * factor);
    scaleFactor_ = factor;
    UpdateScrollBarsForZoom();
    SetOffset(offsetX_, offsetY_);
    SyncScrollPositions();
  } else {
    scaleFactor_ = factor;
  }
}

PreviewReaction CPreviewModel::Resize(int32_t windowWidth, int32_t windowHeight) {
  // Captured before the size changes, so the same image point is centred after the resize.
  const PreviewPoint centre = ImageAt(viewWidth_ / 2, viewHeight_ / 2);
  windowWidth_ = windowWidth;
  windowHeight_ = windowHeight;
  if (hasImage_) {
    if (toolMode_ == kPreviewToolFit) SetZoom(FitZoomForWindow());
    UpdateScrollBarsForZoom();
    CenterOn(centre);
    SyncScrollPositions();
  } else {
    UpdateScrollBars(0, 0);
  }
  PreviewReaction r;
  r.repaint = true;
  return r;
}

PreviewReaction CPreviewModel::ButtonDown(int32_t x, int32_t y) {
  PreviewReaction r;
  r.takeFocus = true;
  if (!hasImage_) return r;
  switch (toolMode_) {
    case kPreviewToolDrag:
      r.capture = true;
      start_ = {x, y};
      // Drag keeps the offset at the press, and MouseMove adds the pointer's travel to it.
      gesture_ = {offsetX_, offsetY_};
      tracking_ = true;
      break;
    case kPreviewToolZoomArea:
      r.capture = true;
      start_ = gesture_ = {x, y};
      tracking_ = true;
      r.repaint = true;
      break;
    case kPreviewToolZoomIn:
    case kPreviewToolZoomOut: {
      const PreviewPoint p = ImageAt(x, y);
      SetZoom(toolMode_ == kPreviewToolZoomIn ? NextZoomIn(zoom_) : NextZoomOut(zoom_));
      UpdateScrollBarsForZoom();
      // The clicked pixel stays under the mouse unless clamping moves the image.
      SetOffset(Trunc(x - double(zoom_) * p.x), Trunc(y - double(zoom_) * p.y));
      SyncScrollPositions();
      r.repaint = r.notify = true;
      break;
    }
    default:
      break;
  }
  return r;
}

PreviewReaction CPreviewModel::MouseMove(int32_t x, int32_t y) {
  PreviewReaction r;
  if (!hasImage_ || !tracking_) return r;
  if (toolMode_ == kPreviewToolZoomArea) {
    gesture_ = {x, y};
    r.repaint = true;
  } else if (toolMode_ == kPreviewToolDrag) {
    // Summed in 64 bits, and SetOffset clamps the result.
    SetOffset(int64_t{gesture_.x} + x - start_.x, int64_t{gesture_.y} + y - start_.y);
    SyncScrollPositions();
    r.repaint = r.notify = true;
  }
  return r;
}

PreviewReaction CPreviewModel::ButtonUp(int32_t x, int32_t y) {
  PreviewReaction r;
  if (!hasImage_ || !tracking_) return r;
  if (toolMode_ == kPreviewToolZoomArea) {
    gesture_ = {x, y};
    tracking_ = false;
    r.release = true;
    r.repaint = true;  // the rectangle goes away
    // c is the rectangle's centre and a and b are its corners, all in image pixels.
    const PreviewPoint c = ImageAt(Trunc((double(start_.x) + gesture_.x) / 2), Trunc((double(start_.y) + gesture_.y) / 2));
    const PreviewPoint a = ImageAt(std::min(start_.x, gesture_.x), std::min(start_.y, gesture_.y));
    const PreviewPoint b = ImageAt(std::max(start_.x, gesture_.x), std::max(start_.y, gesture_.y));
    const int64_t w = int64_t{b.x} - a.x;
    const int64_t h = int64_t{b.y} - a.y;
    // Corners in the same image pixel leave the zoom as it was.
    if (w == 0 && h == 0) return r;
    // The area fills the view along its tighter axis, and an axis of zero width does not limit it.
    // An area of 200 x 100 in an 800 x 600 view gives zx 4, zy 6 and zoom 4, unless kMaxZoom is
    // lower.
    const float zx = w == 0 ? kMaxZoom : std::min(static_cast<float>(double(viewWidth_) / w), kMaxZoom);
    const float zy = h == 0 ? kMaxZoom : std::min(static_cast<float>(double(viewHeight_) / h), kMaxZoom);
    SetZoom(std::min(zx, zy));
    UpdateScrollBarsForZoom();
    CenterOn(c);
    SyncScrollPositions();
    r.notify = true;
  } else {
    tracking_ = false;
    r.release = true;
  }
  return r;
}

PreviewReaction CPreviewModel::Scroll(bool vertical, PreviewScroll code, int32_t thumb) {
  PreviewReaction r;
  // kEndScroll changes nothing and asks for nothing.
  if (!hasImage_ || code == PreviewScroll::kEndScroll) return r;
  PreviewScrollBar& bar = vertical ? vBar_ : hBar_;
  const int64_t view = vertical ? viewHeight_ : viewWidth_;
  const int64_t shown = vertical ? ShownHeight() : ShownWidth();
  int64_t pos = bar.position;
  switch (code) {
    case PreviewScroll::kLineBack:
    case PreviewScroll::kFarBack: pos -= 1; break;
    case PreviewScroll::kLineForward:
    case PreviewScroll::kFarForward: pos += 1; break;
    case PreviewScroll::kPageBack: pos -= view; break;
    case PreviewScroll::kPageForward: pos += view; break;
    case PreviewScroll::kThumbPosition:
    case PreviewScroll::kThumbTrack: pos = thumb; break;
    default: break;
  }
  // Positions run from 0 to shown less view, or stay at 0 when the image fits.
  pos = pos <= 0 ? 0 : std::min(pos, std::max<int64_t>(shown - view, 0));
  bar.position = Clamp32(pos);
  (vertical ? offsetY_ : offsetX_) = -bar.position;
  r.repaint = r.notify = true;
  return r;
}

PreviewReaction CPreviewModel::Key(PreviewKey key) {
  PreviewReaction r;
  // Keys do nothing unless ToolActive() is true.
  if (!ToolActive()) return r;
  switch (key) {
    // Left raises the offset, moving the image one pixel right to show more of its left side;
    // SetOffset clamps.
    case PreviewKey::kLeft: SetOffset(int64_t{offsetX_} + 1, offsetY_); break;
    case PreviewKey::kRight: SetOffset(int64_t{offsetX_} - 1, offsetY_); break;
    case PreviewKey::kUp: SetOffset(offsetX_, int64_t{offsetY_} + 1); break;
    case PreviewKey::kDown: SetOffset(offsetX_, int64_t{offsetY_} - 1); break;
    case PreviewKey::kPadPlus:
    case PreviewKey::kPadMinus: StepZoom(key == PreviewKey::kPadPlus); break;
    default: return r;
  }
  SyncScrollPositions();
  r.repaint = r.notify = true;
  return r;
}

PreviewPaintGeometry CPreviewModel::PaintGeometry() const {
  PreviewPaintGeometry g;
  g.view = {0, 0, viewWidth_, viewHeight_};
  if (!hasImage_) return g;
  g.hasImage = true;
  g.smooth = zoom_ < 1.0f;
  const double z = zoom_;
  // Image pixels that reach into the view, whole pixels at the edges.
  const double left = std::max(0.0, -double(offsetX_) / z);
  const double top = std::max(0.0, -double(offsetY_) / z);
  const double right = std::min<double>(imageWidth_, (double(viewWidth_) - offsetX_) / z);
  const double bottom = std::min<double>(imageHeight_, (double(viewHeight_) - offsetY_) / z);
  // Offset -151 at zoom 2 gives left 75.5, which floors to 75. Its target left is then -151 + 150
  // = -1, just outside the view.
  g.source = {Trunc(std::floor(left)), Trunc(std::floor(top)), Trunc(std::ceil(right)), Trunc(std::ceil(bottom))};
  g.targetLeft = offsetX_ + g.source.left * z;
  g.targetTop = offsetY_ + g.source.top * z;
  g.targetRight = offsetX_ + g.source.right * z;
  g.targetBottom = offsetY_ + g.source.bottom * z;
  g.shown = {std::max(offsetX_, 0), std::max(offsetY_, 0),
             Clamp32(std::min<int64_t>(int64_t{offsetX_} + ShownWidth(), viewWidth_)),
             Clamp32(std::min<int64_t>(int64_t{offsetY_} + ShownHeight(), viewHeight_))};
  return g;
}

bool CPreviewModel::ZoomAreaRect(PsdRect& rect) const {
  // Only during a zoom-area drag; the rectangle is in view coordinates, ordered so that left is
  // not above right.
  if (!hasImage_ || !tracking_ || toolMode_ != kPreviewToolZoomArea) return false;
  rect = {std::min(start_.x, gesture_.x), std::min(start_.y, gesture_.y), std::max(start_.x, gesture_.x),
          std::max(start_.y, gesture_.y)};
  return true;
}

}  // namespace tandrel
