// Scrolling a preview to a layer's rectangle when a row is selected.
#include <algorithm>
#include <cmath>

#include "views/preview_model.h"

namespace tandrel {

namespace {

// Where [first, last) of the image lands in the view at this zoom and offset.
struct AxisSpan {
  double first, last;
};

AxisSpan Span(int32_t first, int32_t last, float zoom, int32_t offset) {
  return {offset + double(first) * zoom, offset + double(last) * zoom};
}

bool Inside(const AxisSpan& s, int32_t view) { return s.first >= 0 && s.last <= view; }

// The offset that centres the span's image part in the view.
int64_t CentringOffset(int32_t first, int32_t last, float zoom, int32_t view) {
  return std::llround(view / 2.0 - (double(first) + last) / 2.0 * zoom);
}

}  // namespace

bool CPreviewModel::RevealRect(const PsdRect& wanted) {
  if (!hasImage_ || toolMode_ == kPreviewToolFit) return false;
  const PsdRect r{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, imageWidth_),
                  std::min(wanted.bottom, imageHeight_)};
  if (r.IsEmpty()) return false;
  const float oldZoom = zoom_;
  const PreviewPoint oldOffset{offsetX_, offsetY_};

  const auto fits = [&] { return r.Width() * double(zoom_) <= viewWidth_ && r.Height() * double(zoom_) <= viewHeight_; };
  const float fit = FitZoomForWindow();
  while (!fits() && zoom_ > fit) {
    SetZoom(std::max(NextZoomOut(zoom_), fit));
    UpdateScrollBarsForZoom();
  }
  // A new zoom keeps nothing of the old place: both axes centre the rectangle.
  const bool zoomed = zoom_ != oldZoom;
  int64_t x = offsetX_, y = offsetY_;
  if (zoomed || !Inside(Span(r.left, r.right, zoom_, offsetX_), viewWidth_))
    x = CentringOffset(r.left, r.right, zoom_, viewWidth_);
  if (zoomed || !Inside(Span(r.top, r.bottom, zoom_, offsetY_), viewHeight_))
    y = CentringOffset(r.top, r.bottom, zoom_, viewHeight_);
  SetOffset(x, y);
  SyncScrollPositions();
  return zoomed || !(Offset() == oldOffset);
}

}  // namespace tandrel
