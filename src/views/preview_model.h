#pragma once
// The zoom, offset and gesture arithmetic of one preview (CRender), without
// a window. The widget feeds it sizes, mouse points, keys and scroll-bar
// actions and carries out the returned reaction (repaint, notify the
// parent, capture); it paints from PaintGeometry and sets its scroll bars
// from HorizontalBar / VerticalBar.
#include <cstdint>

#include "psd/psd_rect.h"

namespace tandrel {

struct PreviewPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const PreviewPoint&) const = default;
};

// One preview's view as handed to the other preview.
struct CPreviewViewState {
  int32_t clientWidth = 0, clientHeight = 0;
  int32_t shownWidth = 0, shownHeight = 0;
  int32_t offsetX = 0, offsetY = 0;
  float relativeZoomX = 1.0f, relativeZoomY = 1.0f;
};

enum PreviewTool : int32_t {
  kPreviewToolNone = 0,
  kPreviewToolDrag = 1,
  kPreviewToolZoomArea = 2,
  kPreviewToolZoomIn = 3,
  kPreviewToolZoomOut = 4,
  kPreviewToolFit = 5,
};

// Scroll-bar actions, in the order of the system's scroll codes.
enum class PreviewScroll : int32_t {
  kLineBack = 0,
  kLineForward = 1,
  kPageBack = 2,
  kPageForward = 3,
  kThumbPosition = 4,
  kThumbTrack = 5,
  kFarBack = 6,
  kFarForward = 7,
  kEndScroll = 8,
};

enum class PreviewKey { kLeft, kRight, kUp, kDown, kPadPlus, kPadMinus, kOther };

struct PreviewScrollBar {
  bool shown = false;
  int32_t maximum = 0;  // range 0 .. maximum (shown size - 1)
  int32_t page = 0;     // usable size
  int32_t position = 0;
};

// What the window does after an event.
struct PreviewReaction {
  bool repaint = false;  // paint now
  bool notify = false;   // tell the parent: the user changed zoom or scroll
  bool capture = false;
  bool release = false;
  bool takeFocus = false;
};

// The part of the image to draw and where, for the current zoom and offset.
struct PreviewPaintGeometry {
  bool hasImage = false;
  PsdRect source;  // image pixels that are at least partly visible
  // Where source lands in the client area; may reach outside the view,
  // the painter clips to `view`.
  double targetLeft = 0, targetTop = 0, targetRight = 0, targetBottom = 0;
  PsdRect view;    // the usable client area
  PsdRect shown;   // the whole image's rectangle, clipped to the view
  bool smooth = false;  // zoom below 1: averaged; otherwise pixels repeated
};

class CPreviewModel {
 public:
  // Where zoom-in steps and the zoom area stop. Fit and a zoom carried over
  // from the other preview are exact, above it too (a 10 x 10 image fits a
  // 300-pixel view at 30).
  static constexpr float kMaxZoom = 16.0f;
  // Zooming out halves the zoom without a limit of its own; these bounds only
  // keep the arithmetic finite (no image is shown bigger than 0 pixels below
  // the floor; above the ceiling one pixel outgrows any screen).
  static constexpr float kMinZoom = 1.0f / 65536.0f;
  static constexpr float kMaxExactZoom = 65536.0f;

  static float NextZoomIn(float zoom);
  static float NextZoomOut(float zoom);

  // Window size including the border, and the scroll bars' thickness.
  void SetWindowSize(int32_t width, int32_t height);
  void SetScrollBarExtent(int32_t horizontalBarHeight, int32_t verticalBarWidth);
  void SetBorder(int32_t x, int32_t y);

  // An image of width x height pixels replaces the current one; 0 x 0 clears it.
  void SetImage(int32_t width, int32_t height);
  void SetTool(int32_t tool);
  void StepZoom(bool in);
  bool GetViewState(CPreviewViewState& state) const;
  bool ApplyViewState(const CPreviewViewState& state);
  void SetScaleFactor(float factor);
  float GetFitZoom() const;

  PreviewPoint ImageAt(int32_t x, int32_t y) const;
  void SetOffset(int64_t x, int64_t y);
  void CenterOn(PreviewPoint imagePixel);
  // Sets the zoom (within kMinZoom .. kMaxZoom) and centres on imagePixel.
  void ZoomTo(float zoom, PreviewPoint imagePixel);
  void UpdateScrollBars(int32_t shownWidth, int32_t shownHeight);

  // Events.
  PreviewReaction Resize(int32_t windowWidth, int32_t windowHeight);
  PreviewReaction ButtonDown(int32_t x, int32_t y);
  PreviewReaction MouseMove(int32_t x, int32_t y);
  PreviewReaction ButtonUp(int32_t x, int32_t y);
  PreviewReaction Scroll(bool vertical, PreviewScroll code, int32_t thumb);
  PreviewReaction Key(PreviewKey key);
  // The mouse wheel (preview_wheel.cpp): one zoom step about the view point
  // x, y, which keeps the image point under it (unless keeping the image
  // from leaving a gap moves it); scrolling the image by dx, dy view pixels
  // (positive: towards the right, the bottom). Neither acts at Fit.
  PreviewReaction ZoomAbout(int32_t x, int32_t y, bool in);
  PreviewReaction ScrollBy(int32_t dx, int32_t dy);

  // Brings an image rectangle (a layer's bounds) into view, clipped to the
  // image (preview_reveal.cpp): nothing changes when it is visible already;
  // an axis on which it reaches outside the view centres it there, as far as
  // the image's edges allow. One larger than the view zooms out step by step
  // until it fits, at most down to the fit zoom. Nothing at Fit, where the
  // whole image shows. True when the zoom or the offset changed.
  bool RevealRect(const PsdRect& rect);

  PreviewPaintGeometry PaintGeometry() const;
  // The zoom-area rectangle while it is being drawn.
  bool ZoomAreaRect(PsdRect& rect) const;
  // Entry of the cursor table: the tool, or 0 without an image.
  int32_t CursorIndex() const { return hasImage_ ? toolMode_ : 0; }

  bool HasImage() const { return hasImage_; }
  int32_t Tool() const { return toolMode_; }
  float Zoom() const { return zoom_; }
  float ScaleFactor() const { return scaleFactor_; }
  PreviewPoint Offset() const { return {offsetX_, offsetY_}; }
  int32_t ViewWidth() const { return viewWidth_; }
  int32_t ViewHeight() const { return viewHeight_; }
  int32_t ShownWidth() const;
  int32_t ShownHeight() const;
  int32_t ImageWidth() const { return imageWidth_; }
  int32_t ImageHeight() const { return imageHeight_; }
  bool Tracking() const { return tracking_; }
  const PreviewScrollBar& HorizontalBar() const { return hBar_; }
  const PreviewScrollBar& VerticalBar() const { return vBar_; }

 private:
  void SetZoom(float zoom);
  void SyncScrollPositions();
  void UpdateScrollBarsForZoom() { UpdateScrollBars(ShownWidth(), ShownHeight()); }
  float FitZoomForWindow() const;
  bool ToolActive() const { return hasImage_ && toolMode_ != kPreviewToolFit; }

  int32_t toolMode_ = kPreviewToolNone;
  bool tracking_ = false;
  PreviewPoint start_;
  PreviewPoint gesture_;
  int32_t borderX_ = 1, borderY_ = 1;
  int32_t offsetX_ = 0, offsetY_ = 0;
  float zoom_ = 1.0f;
  float scaleFactor_ = 1.0f;
  int32_t viewWidth_ = 0, viewHeight_ = 0;
  int32_t windowWidth_ = 0, windowHeight_ = 0;
  int32_t hBarHeight_ = 16, vBarWidth_ = 16;
  bool hasImage_ = false;
  int32_t imageWidth_ = 0, imageHeight_ = 0;
  PreviewScrollBar hBar_, vBar_;
};

}  // namespace tandrel
