#include "ui/render.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <cmath>

#include "compare/composite_difference.h"
#include "imaging/dib_scaler.h"
#include "imaging/difference_picture.h"
#include "imaging/pixel_ops.h"
#include "pipeline/difference_composer.h"
#include "platform/worker_pool.h"
#include "views/preview_pairing.h"

namespace tandrel {
namespace {

std::array<QCursor, 6>& CursorTable() {
  static std::array<QCursor, 6> table;
  return table;
}

// Images averaged down at most to this many pixels are kept; larger ones
// are scaled by the painter part by part.
constexpr int64_t kMaxScaledPixels = 16'000'000;
// Averaging an image of fewer pixels than this is not worth a thread; a
// larger one is split into at most kMaxBands bands.
constexpr int64_t kPixelsPerBand = 1'000'000;
constexpr int32_t kMaxBands = 16;

const QColor kCurrentOutline(255, 160, 0);

// Image pixels to screen pixels for one paint.
struct ScreenMap {
  double left, top, scaleX, scaleY;
  int32_t sourceLeft, sourceTop;

  explicit ScreenMap(const PreviewPaintGeometry& g)
      : left(g.targetLeft), top(g.targetTop),
        scaleX(g.source.Width() > 0 ? (g.targetRight - g.targetLeft) / double(g.source.Width()) : 1.0),
        scaleY(g.source.Height() > 0 ? (g.targetBottom - g.targetTop) / double(g.source.Height()) : 1.0),
        sourceLeft(g.source.left), sourceTop(g.source.top) {}
  QRectF Of(const PsdRect& r) const {
    return {left + (r.left - sourceLeft) * scaleX, top + (r.top - sourceTop) * scaleY, double(r.Width()) * scaleX,
            double(r.Height()) * scaleY};
  }
  // The whole screen pixels the red layer of the changed pixels spans, so
  // that outlines land on the same grid as the pixels they surround.
  static ScreenMap Grid(const PreviewPaintGeometry& g) {
    ScreenMap map(g);
    map.left = std::floor(g.targetLeft);
    map.top = std::floor(g.targetTop);
    if (g.source.Width() > 0) map.scaleX = (std::ceil(g.targetRight) - map.left) / double(g.source.Width());
    if (g.source.Height() > 0) map.scaleY = (std::ceil(g.targetBottom) - map.top) / double(g.source.Height());
    return map;
  }
  QRectF Back(const QRectF& screen) const {
    return {sourceLeft + (screen.left() - left) / scaleX, sourceTop + (screen.top() - top) / scaleY,
            screen.width() / scaleX, screen.height() / scaleY};
  }
};
// The thumbnails' checkerboard, under the transparent parts of an image.
const QBrush& CheckerBrush() {
  static const QBrush brush = [] {
    QImage tile(2 * kCheckerCell, 2 * kCheckerCell, QImage::Format_RGB32);
    FillChecker(tile.width(), tile.height(), tile.bits(), kCheckerCell, kCheckerGrey, kCheckerWhite);
    return QBrush(tile);
  }();
  return brush;
}

// How the selected layer's rectangle is outlined: the left side's (and the
// only one in side by side) green and dashed, the right side's magenta and
// dash-dotted, apart from the regions' blue and orange and the changes' red.
struct LayerOutlineStyle {
  QColor color;
  Qt::PenStyle line;
  bool tagOnRight;  // the side's tag above the frame's top-right corner, else top-left
};
const LayerOutlineStyle kLeftLayerOutline{QColor(0, 160, 0), Qt::DashLine, false};
const LayerOutlineStyle kRightLayerOutline{QColor(200, 0, 200), Qt::DashDotLine, true};

// A selected layer's rectangle, one pixel outside it, with its side's tag
// when given, at the corner its style says, so that equal rectangles show both.
void PaintLayerOutline(QPainter& p, const PreviewPaintGeometry& g, const PsdRect& rect, const LayerOutlineStyle& style,
                       const char* tag) {
  const QRectF box = ScreenMap::Grid(g).Of(rect);
  const QRectF frame(std::floor(box.left()) - 1, std::floor(box.top()) - 1,
                     std::ceil(box.right()) - std::floor(box.left()) + 1,
                     std::ceil(box.bottom()) - std::floor(box.top()) + 1);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(style.color, 1, style.line));
  p.drawRect(frame);
  if (tag) {
    // The tag sits above the frame's corner, kept inside the view.
    const QFontMetrics metrics = p.fontMetrics();
    const QSizeF size(metrics.horizontalAdvance(tag) + 6, metrics.height() + 2);
    const double corner = style.tagOnRight ? frame.right() + 1 - size.width() : frame.left();
    const double x = std::clamp(corner, 0.0, std::max(0.0, double(g.view.right) - size.width()));
    const double y = std::clamp(frame.top() - size.height(), 0.0, std::max(0.0, double(g.view.bottom) - size.height()));
    const QRectF label(QPointF(x, y), size);
    p.fillRect(label, style.color);
    p.setPen(Qt::white);
    p.drawText(label, Qt::AlignCenter, tag);
  }
  p.restore();
}

}  // namespace

void CRender::SetCursorTable(const std::array<QCursor, 6>& cursors) { CursorTable() = cursors; }

CRender::CRender(int controlId, QWidget* parent)
    : QWidget(parent), controlId_(controlId), hBar_(new QScrollBar(Qt::Horizontal, this)),
      vBar_(new QScrollBar(Qt::Vertical, this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  hBar_->hide();
  vBar_->hide();
  hBar_->setFocusPolicy(Qt::NoFocus);
  vBar_->setFocusPolicy(Qt::NoFocus);
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  model_.SetScrollBarExtent(extent, extent);
  model_.SetBorder(kBorder, kBorder);
  connect(hBar_, &QScrollBar::actionTriggered, this, [this](int action) { ScrollAction(false, action); });
  connect(vBar_, &QScrollBar::actionTriggered, this, [this](int action) { ScrollAction(true, action); });
  resize(100, 100);
}

bool CRender::SetImage(int32_t width, int32_t height, int bitsPerPixel, const uint8_t* pixels) {
  CByteBlock copy;
  const size_t bytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
  if (pixels == nullptr || bytes == 0 || bitsPerPixel != 32 || !copy.Allocate(bytes)) {
    AdoptImage(0, 0, {}, false);
    return pixels == nullptr;  // clearing is no failure
  }
  std::memcpy(copy.data(), pixels, bytes);
  // Premultiplied, so that averaging for zooms below 1 and blending over
  // the checkerboard give no dark fringes.
  const bool translucent = PremultiplyAlpha(copy.data(), int64_t{width} * height);
  return AdoptImage(width, height, std::move(copy), translucent);
}

bool CRender::AdoptImage(int32_t width, int32_t height, CByteBlock pixels, bool translucent) {
  image_ = QImage();
  scaled_ = QImage();
  scaledGrey_ = QImage();
  grey_ = QImage();
  changed_ = QImage();
  const bool shown = width > 0 && height > 0 && pixels.size() >= size_t(width) * size_t(height) * 4;
  pixels_ = shown ? std::move(pixels) : CByteBlock();
  translucent_ = shown && translucent;
  if (shown)
    image_ = QImage(pixels_.data(), width, height, qsizetype(width) * 4,
                    translucent_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  model_.SetWindowSize(this->width(), this->height());
  model_.SetImage(shown ? width : 0, shown ? height : 0);
  ApplyScrollBars();
  UpdateCursor();
  return shown;
}

CByteBlock CRender::TakeImage() {
  image_ = QImage();  // it points into the pixels
  CByteBlock taken = std::move(pixels_);
  AdoptImage(0, 0, {}, false);
  return taken;
}

void CRender::SwapImage(CRender& other) {
  const QImage mine = image_, theirs = other.image_;
  CByteBlock minePixels = std::move(pixels_), theirPixels = std::move(other.pixels_);
  const bool mineTranslucent = translucent_, theirTranslucent = other.translucent_;
  // The images stay over the same pixels, which only change hands.
  AdoptImage(theirs.width(), theirs.height(), std::move(theirPixels), theirTranslucent);
  other.AdoptImage(mine.width(), mine.height(), std::move(minePixels), mineTranslucent);
}

void CRender::SetTool(int tool) {
  model_.SetTool(tool);
  ApplyScrollBars();
  UpdateCursor();
  update();
}

void CRender::StepZoom(bool in) {
  model_.StepZoom(in);
  ApplyScrollBars();
}

void CRender::StepZoomAt(QPoint at, bool in) {
  if (!model_.HasImage()) return;
  const QPoint pt = at - QPoint(kBorder, kBorder);
  Carry(model_.ZoomAbout(pt.x(), pt.y(), in));
}

bool CRender::ApplyViewState(const CPreviewViewState& state) {
  const bool applied = model_.ApplyViewState(state);
  if (applied) ApplyScrollBars();
  return applied;
}

void CRender::SetScaleFactor(float factor) {
  model_.SetScaleFactor(factor);
  ApplyScrollBars();
}

void CRender::UpdateCursor() {
  pickCursor_ = false;
  setCursor(CursorTable()[static_cast<size_t>(model_.CursorIndex()) % 6]);
}

void CRender::ShowPointer(QPoint at, Qt::KeyboardModifiers modifiers) {
  const PreviewPoint pixel = PixelUnder(at);
  const bool over = OnPictureArea(at);
  emit pointerOverPixel(controlId_, pixel.x, pixel.y, over);
  // With Ctrl held a click picks the layer there: the cursor says so.
  const bool picking = over && (modifiers & Qt::ControlModifier) && !draggingDivider_;
  if (picking == pickCursor_) return;
  if (picking) {
    setCursor(Qt::PointingHandCursor);
    pickCursor_ = true;
  } else {
    UpdateCursor();
  }
}

void CRender::Carry(const PreviewReaction& r) {
  if (r.takeFocus) setFocus(Qt::MouseFocusReason);
  ApplyScrollBars();
  if (r.repaint) repaint();
  if (r.notify) emit changed(controlId_);
}

void CRender::ApplyScrollBars() {
  settingBars_ = true;
  const int32_t viewW = model_.ViewWidth();
  const int32_t viewH = model_.ViewHeight();
  const PreviewScrollBar& h = model_.HorizontalBar();
  const PreviewScrollBar& v = model_.VerticalBar();
  hBar_->setVisible(h.shown);
  if (h.shown) {
    hBar_->setGeometry(kBorder, kBorder + viewH, viewW, height() - 2 * kBorder - viewH);
    hBar_->setRange(0, std::max(0, h.maximum + 1 - h.page));
    hBar_->setPageStep(std::max(1, h.page));
    hBar_->setSingleStep(1);
    hBar_->setValue(h.position);
  }
  vBar_->setVisible(v.shown);
  if (v.shown) {
    vBar_->setGeometry(kBorder + viewW, kBorder, width() - 2 * kBorder - viewW, viewH);
    vBar_->setRange(0, std::max(0, v.maximum + 1 - v.page));
    vBar_->setPageStep(std::max(1, v.page));
    vBar_->setSingleStep(1);
    vBar_->setValue(v.position);
  }
  settingBars_ = false;
}

namespace {

SliderAction ToSliderAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SliderAction::kStepAdd;
    case QAbstractSlider::SliderSingleStepSub: return SliderAction::kStepSub;
    case QAbstractSlider::SliderPageStepAdd: return SliderAction::kPageAdd;
    case QAbstractSlider::SliderPageStepSub: return SliderAction::kPageSub;
    case QAbstractSlider::SliderToMinimum: return SliderAction::kToMinimum;
    case QAbstractSlider::SliderToMaximum: return SliderAction::kToMaximum;
    case QAbstractSlider::SliderMove: return SliderAction::kMove;
    default: return SliderAction::kOther;
  }
}

}  // namespace

void CRender::ScrollAction(bool vertical, int action) {
  if (settingBars_) return;
  QScrollBar* bar = vertical ? vBar_ : hBar_;
  const std::optional<PreviewScrollRequest> request =
      ScrollRequestFor(ToSliderAction(action), bar->sliderPosition(), bar->maximum());
  if (!request) return;
  const PreviewReaction r = model_.Scroll(vertical, request->code, request->thumb);
  const PreviewScrollBar& state = vertical ? model_.VerticalBar() : model_.HorizontalBar();
  // The slider takes the model's position when the action completes.
  bar->setSliderPosition(state.position);
  if (r.repaint) repaint();
  if (r.notify) emit changed(controlId_);
}

const QImage* CRender::ScaledImage() {
  const int32_t w = model_.ShownWidth();
  const int32_t h = model_.ShownHeight();
  if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxScaledPixels) return nullptr;
  // The averaged image depends on the image (reset with it) and its size
  // only; its grey is made from it, not from the whole image: the grey of
  // premultiplied pixels is linear in them, so greying after averaging gives
  // what averaging the grey would, at the cost of the shown pixels alone.
  if (scaled_.width() != w || scaled_.height() != h) {
    scaledGrey_ = QImage();
    QImage out(w, h, image_.format());
    if (out.isNull()) return nullptr;
    // A large image is averaged on every core, a band of shown rows each.
    const int32_t bands = std::clamp<int32_t>(int32_t(int64_t(image_.width()) * image_.height() / kPixelsPerBand), 1,
                                              std::min(h, kMaxBands));
    std::atomic<bool> scaled{true};
    uint8_t* bits = out.bits();
    ParallelFor(size_t(bands), [&](size_t band, unsigned) {
      CDibScaler scaler;
      const int32_t top = int32_t(int64_t(h) * int64_t(band) / bands), bottom = int32_t(int64_t(h) * int64_t(band + 1) / bands);
      if (!scaler.ScaleRows(image_.width(), image_.height(), image_.constBits(), w, h, top, bottom, bits))
        scaled = false;
    });
    if (!scaled) return nullptr;
    scaled_ = std::move(out);
  }
  if (!ShowsGrey()) return &scaled_;
  if (scaledGrey_.isNull()) {
    scaledGrey_ = scaled_.copy();
    GreyPixels(scaledGrey_.bits(), scaledGrey_.width(), scaledGrey_.height(), scaledGrey_.bytesPerLine(), true);
  }
  return &scaledGrey_;
}

void CRender::SetPixelView(CPixelViewModel* pixelView, const CCompositeDifference* difference, const CRender* other) {
  pixelView_ = pixelView;
  difference_ = difference;
  other_ = other;
  PixelViewChanged();
}

void CRender::PixelViewChanged() {
  changed_ = QImage();
  update();
}

void CRender::SetLayerOutline(const PsdRect& rect) {
  if (rect == layerOutline_) return;
  layerOutline_ = rect;
  update();
}

void CRender::SetOtherLayerOutline(const PsdRect& rect) {
  if (rect == otherLayerOutline_) return;
  otherLayerOutline_ = rect;
  update();
}

void CRender::SetEmptyHint(const QString& text) {
  emptyHint_ = text;
  update();
}

bool CRender::RevealRect(const PsdRect& rect) {
  if (!model_.RevealRect(rect)) return false;
  ApplyScrollBars();
  update();
  return true;
}

void CRender::ZoomTo(float zoom, PreviewPoint imagePixel) {
  model_.ZoomTo(zoom, imagePixel);
  ApplyScrollBars();
  repaint();
}

bool CRender::ShowsGrey() const {
  return pixelView_ && pixelView_->Mode() == PixelViewMode::kDifference && difference_ && !difference_->IsEmpty();
}

QImage CRender::GreyPart(const PsdRect& source) const {
  if (int64_t(source.Width()) * int64_t(source.Height()) > kMaxScaledPixels) return {};
  QImage part = image_.copy(QRect(source.left, source.top, int(source.Width()), int(source.Height())));
  GreyPixels(part.bits(), part.width(), part.height(), part.bytesPerLine(), true);
  return part;
}

const QImage& CRender::GreyImage() {
  if (grey_.isNull() && !image_.isNull()) {
    grey_ = image_.copy();
    // image_ is premultiplied when translucent (and opaque otherwise): the
    // grey is made from the straight colour, and the painter lays it over
    // the checkerboard as it does the image.
    GreyPixels(grey_.bits(), grey_.width(), grey_.height(), grey_.bytesPerLine(), true);
  }
  return grey_;
}

void CRender::PaintChangedPixels(QPainter& p, const PreviewPaintGeometry& g) {
  const int32_t x0 = int32_t(std::floor(g.targetLeft)), y0 = int32_t(std::floor(g.targetTop));
  const int32_t w = int32_t(std::ceil(g.targetRight)) - x0, h = int32_t(std::ceil(g.targetBottom)) - y0;
  if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxScaledPixels) return;
  // Every screen pixel that covers a changed pixel, however little, is
  // marked, shaded by the largest change it covers: never averaged away.
  if (changed_.isNull() || changedSource_ != g.source || changedSize_ != QSize(w, h) ||
      changedThreshold_ != difference_->Threshold()) {
    // The marks come from the one composer of the difference picture; the
    // layer is clear elsewhere, so that the grey shows through.
    QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return;
    layer.fill(0);
    MarkChangedPixels(*difference_, g.source, w, h, layer.bits(), layer.bytesPerLine(), ChangeMarks::kShaded);
    changed_ = std::move(layer);
    changedSource_ = g.source;
    changedSize_ = QSize(w, h);
    changedThreshold_ = difference_->Threshold();
  }
  p.drawImage(QPoint(x0, y0), changed_);
}

void CRender::PaintOther(QPainter& p, const PreviewPaintGeometry& g, const QRect& clip, double opacity) {
  const QImage& other = other_->Image();
  const ScreenMap map(g);
  const QRectF target = map.Of({0, 0, other.width(), other.height()}).intersected(QRectF(clip));
  if (target.isEmpty()) return;
  p.save();
  p.setClipRect(clip, Qt::IntersectClip);
  p.setOpacity(opacity);
  p.setRenderHint(QPainter::SmoothPixmapTransform, g.smooth);
  p.drawImage(target, other, map.Back(target));
  p.restore();
}

void CRender::PaintRegions(QPainter& p, const PreviewPaintGeometry& g) {
  const ScreenMap grid = ScreenMap::Grid(g);
  const ScreenMapping map{grid.left, grid.top, grid.scaleX, grid.scaleY, grid.sourceLeft, grid.sourceTop};
  const QSize size(g.view.right, g.view.bottom);
  if (size.isEmpty()) return;
  // The outlines are drawn once per view and set of regions, not on every
  // frame: a blinking preview only lays the same layer again.
  if (outlines_.size() != size || outlinesMap_ != map || outlinesGeneration_ != difference_->Generation()) {
    outlines_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (outlines_.isNull()) return;
    outlines_.fill(0);
    if (!PaintRegionOutlines(*difference_, map, size.width(), size.height(), outlines_.bits(),
                             outlines_.bytesPerLine(), kRegionOutlineColor)) {
      outlines_ = QImage();
      return;
    }
    outlinesMap_ = map;
    outlinesGeneration_ = difference_->Generation();
  }
  p.drawImage(QPoint(0, 0), outlines_);
  const std::vector<PsdRect>& regions = difference_->Regions();
  const int current = pixelView_->CurrentRegion();
  if (current < 0 || size_t(current) >= regions.size()) return;
  const PsdRect r = RegionOutlineOnScreen(regions[size_t(current)], map);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kCurrentOutline, 2));
  p.drawRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  p.restore();
}

void CRender::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor face = palette().color(QPalette::Window);
  // The static edge.
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(0, 0, width() - 1, 0);
  p.drawLine(0, 0, 0, height() - 1);
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(width() - 1, 1, width() - 1, height() - 1);
  p.drawLine(1, height() - 1, width() - 1, height() - 1);
  p.fillRect(QRect(kBorder, kBorder, width() - 2 * kBorder, height() - 2 * kBorder), face);
  p.translate(kBorder, kBorder);

  const PreviewPaintGeometry g = model_.PaintGeometry();
  const QRect view(0, 0, g.view.right, g.view.bottom);
  if (!g.hasImage || image_.isNull()) {
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(view.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, emptyHint_);
    return;
  }
  p.setClipRect(view);
  const QRect shown(g.shown.left, g.shown.top, int(g.shown.Width()), int(g.shown.Height()));
  const PixelViewMode mode = pixelView_ ? pixelView_->Mode() : PixelViewMode::kSideBySide;
  // Swipe, onion skin and blink draw the other side through this preview.
  const bool both = pixelView_ && pixelView_->OnePreview() && other_ && !other_->Image().isNull();
  const bool blinkRight = both && mode == PixelViewMode::kBlink && pixelView_->BlinkSide() == 1;
  const PreviewPoint o = model_.Offset();
  // Swipe: this side only left of the divider, the other alone right of it.
  const bool swipe = both && mode == PixelViewMode::kSwipe;
  const int32_t divider = swipe ? pixelView_->SwipeColumn(view.width()) : 0;
  if (swipe) {
    p.save();
    p.setClipRect(QRect(0, 0, divider, view.height()), Qt::IntersectClip);
  }
  if (translucent_ || (blinkRight && other_->translucent_)) {
    p.setBrushOrigin(o.x, o.y);  // the squares move with the image
    p.fillRect(shown, CheckerBrush());
  }
  const QImage* scaled = g.smooth && !blinkRight ? ScaledImage() : nullptr;
  if (blinkRight) {
    // The right side alone.
  } else if (scaled) {
    p.drawImage(shown.topLeft(), *scaled, shown.translated(-o.x, -o.y));
  } else {
    // Zoom 1 and above: every image pixel becomes a block of screen pixels.
    // Below 1 without an averaged image (too large to keep): Qt's smoothing.
    p.setRenderHint(QPainter::SmoothPixmapTransform, g.smooth);
    const QRectF target(QPointF(g.targetLeft, g.targetTop), QPointF(g.targetRight, g.targetBottom));
    const QImage part = ShowsGrey() ? GreyPart(g.source) : QImage();
    if (!part.isNull())
      p.drawImage(target, part, QRectF(0, 0, part.width(), part.height()));
    else
      p.drawImage(target, ShowsGrey() ? GreyImage() : image_,
                  QRectF(g.source.left, g.source.top, double(g.source.Width()), double(g.source.Height())));
  }
  if (swipe) p.restore();
  if (both) {
    if (swipe) {
      const QRect right(divider, 0, view.width() - divider, view.height());
      if (other_->translucent_) {
        const QImage& other = other_->Image();
        p.save();
        p.setClipRect(right, Qt::IntersectClip);
        p.setBrushOrigin(o.x, o.y);
        p.fillRect(ScreenMap(g).Of({0, 0, other.width(), other.height()}).toAlignedRect(), CheckerBrush());
        p.restore();
      }
      PaintOther(p, g, right, 1.0);
    } else if (mode == PixelViewMode::kOnionSkin)
      PaintOther(p, g, view, pixelView_->OnionOpacity() / 100.0);
    else if (blinkRight)
      PaintOther(p, g, view, 1.0);
  }
  if (mode == PixelViewMode::kDifference && difference_ && !difference_->IsEmpty()) PaintChangedPixels(p, g);
  if (pixelView_ && difference_ && pixelView_->OutlinesRegions() && !difference_->IsEmpty()) PaintRegions(p, g);
  // The selected layer's rectangle, dashed so that it reads apart from the
  // regions; with both documents shown, the right side's too, each tagged.
  const bool otherShown = both && !otherLayerOutline_.IsEmpty();
  // Only the left preview shows both documents: its own outline is the left side's.
  if (!layerOutline_.IsEmpty()) PaintLayerOutline(p, g, layerOutline_, kLeftLayerOutline, otherShown ? "L" : nullptr);
  if (otherShown) PaintLayerOutline(p, g, otherLayerOutline_, kRightLayerOutline, "R");
  if (swipe) {
    p.fillRect(QRect(divider - 1, 0, 3, view.height()), Qt::white);
    p.fillRect(QRect(divider, 0, 1, view.height()), Qt::black);
  }
  if (both && mode == PixelViewMode::kBlink) {
    const QString name = pixelView_->BlinkSideName();
    const QRect label(6, 6, fontMetrics().horizontalAdvance(name) + 12, fontMetrics().height() + 6);
    p.fillRect(label, QColor(0, 0, 0, 160));
    p.setPen(Qt::white);
    p.drawText(label, Qt::AlignCenter, name);
  }
  PsdRect area;
  if (model_.ZoomAreaRect(area)) {
    const QRect r(area.left, area.top, int(area.Width()), int(area.Height()));
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(r);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(r);
  }
}

void CRender::resizeEvent(QResizeEvent*) {
  model_.Resize(width(), height());
  ApplyScrollBars();
  update();
}

PreviewPoint CRender::PixelUnder(QPoint widgetPoint) const {
  const QPoint pt = widgetPoint - QPoint(kBorder, kBorder);
  const PreviewPoint o = model_.Offset();
  const double zoom = std::max(double(model_.Zoom()), 1e-9);
  // The image pixel under the screen pixel's centre.
  return {int32_t(std::clamp(std::floor((pt.x() + 0.5 - o.x) / zoom), -1e9, 1e9)),
          int32_t(std::clamp(std::floor((pt.y() + 0.5 - o.y) / zoom), -1e9, 1e9))};
}

bool CRender::OnPictureArea(QPoint widgetPoint) const {
  const QPoint pt = widgetPoint - QPoint(kBorder, kBorder);
  return model_.HasImage() && pt.x() >= 0 && pt.y() >= 0 && pt.x() < model_.ViewWidth() && pt.y() < model_.ViewHeight();
}

void CRender::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Ctrl+click picks the layer there, whatever the tool.
  if ((event->modifiers() & Qt::ControlModifier) && OnPictureArea(event->position().toPoint())) {
    const PreviewPoint p = PixelUnder(event->position().toPoint());
    emit layerPickWanted(controlId_, event->position().toPoint(), p.x, p.y);
    return;
  }
  const QPoint pt = event->position().toPoint() - QPoint(kBorder, kBorder);
  // The swipe divider is grabbed before any tool.
  if (pixelView_ && pixelView_->Mode() == PixelViewMode::kSwipe && other_ &&
      pixelView_->NearSwipeDivider(pt.x(), model_.ViewWidth())) {
    draggingDivider_ = true;
    return;
  }
  Carry(model_.ButtonDown(pt.x(), pt.y()));
}

void CRender::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  ShowPointer(at, event->modifiers());
  const QPoint pt = at - QPoint(kBorder, kBorder);
  if (draggingDivider_) {
    pixelView_->DragSwipeTo(pt.x(), model_.ViewWidth());
    repaint();
    return;
  }
  Carry(model_.MouseMove(pt.x(), pt.y()));
}

void CRender::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (draggingDivider_) {
    draggingDivider_ = false;
    return;
  }
  const QPoint pt = event->position().toPoint() - QPoint(kBorder, kBorder);
  Carry(model_.ButtonUp(pt.x(), pt.y()));
}

void CRender::leaveEvent(QEvent*) { emit pointerOverPixel(controlId_, 0, 0, false); }

void CRender::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the menu opens at the view's centre.
  const QPoint at = event->reason() == QContextMenuEvent::Mouse
                        ? event->pos()
                        : QPoint(kBorder + model_.ViewWidth() / 2, kBorder + model_.ViewHeight() / 2);
  const PreviewPoint p = PixelUnder(at);
  emit contextMenuWanted(controlId_, at, p.x, p.y);
}

void CRender::wheelEvent(QWheelEvent* event) {
  event->accept();
  const QPoint angle = event->angleDelta();
  if (event->modifiers() & Qt::ControlModifier) {
    const int32_t notches = zoomWheel_.Add(angle.y() != 0 ? angle.y() : angle.x());
    if (notches == 0 || !model_.HasImage()) return;
    if (model_.Tool() == kPreviewToolFit) emit leaveFitWanted(notches > 0);
    const QPoint pt = event->position().toPoint() - QPoint(kBorder, kBorder);
    PreviewReaction r;
    for (int32_t i = 0; i < std::abs(notches); ++i) r = model_.ZoomAbout(pt.x(), pt.y(), notches > 0);
    Carry(r);
    ShowPointer(event->position().toPoint(), event->modifiers());
    return;
  }
  // Shift turns an upright wheel sideways; a tilting wheel scrolls sideways by itself.
  int32_t dx = angle.x(), dy = angle.y();
  if ((event->modifiers() & Qt::ShiftModifier) && dx == 0) std::swap(dx, dy);
  // Turning away from the user shows what is above (to the left).
  Carry(model_.ScrollBy(-dx * kWheelScrollPixels / kWheelNotch, -dy * kWheelScrollPixels / kWheelNotch));
  // Another pixel lies under the pointer now.
  ShowPointer(event->position().toPoint(), event->modifiers());
}

void CRender::keyPressEvent(QKeyEvent* event) {
  PreviewKey key = PreviewKey::kOther;
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_Left: key = PreviewKey::kLeft; break;
    case Qt::Key_Right: key = PreviewKey::kRight; break;
    case Qt::Key_Up: key = PreviewKey::kUp; break;
    case Qt::Key_Down: key = PreviewKey::kDown; break;
    case Qt::Key_Plus: key = keypad ? PreviewKey::kPadPlus : PreviewKey::kOther; break;
    case Qt::Key_Minus: key = keypad ? PreviewKey::kPadMinus : PreviewKey::kOther; break;
    default: break;
  }
  if (key == PreviewKey::kOther) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Keypad + and - leave Fit the way Ctrl+= and Ctrl+- do.
  const bool zoomKey = key == PreviewKey::kPadPlus || key == PreviewKey::kPadMinus;
  if (zoomKey && model_.HasImage() && model_.Tool() == kPreviewToolFit) emit leaveFitWanted(key == PreviewKey::kPadPlus);
  Carry(model_.Key(key));
}

}  // namespace tandrel
