#include "ui/render.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <cstdlib>
#include <utility>

#include "imaging/dib_scaler.h"
#include "imaging/pixel_ops.h"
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

// The thumbnails' checkerboard, under the transparent parts of an image.
const QBrush& CheckerBrush() {
  static const QBrush brush = [] {
    QImage tile(2 * kCheckerCell, 2 * kCheckerCell, QImage::Format_RGB32);
    FillChecker(tile.width(), tile.height(), tile.bits(), kCheckerCell, kCheckerGrey, kCheckerWhite);
    return QBrush(tile);
  }();
  return brush;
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
  image_ = QImage();
  scaled_ = QImage();
  translucent_ = false;
  bool ok = true;
  surface_.Release();
  if (pixels != nullptr) {
    ok = surface_.Create(width, height, bitsPerPixel) && surface_.CopyIn(width, height, bitsPerPixel, pixels);
    if (ok) {
      // Premultiplied, so that averaging for zooms below 1 and blending over
      // the checkerboard give no dark fringes.
      uint8_t* bits = surface_.Bits();
      translucent_ = PremultiplyAlpha(bits, int64_t{width} * height);
      image_ = QImage(bits, width, height, static_cast<qsizetype>(surface_.RowBytes()),
                      translucent_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    } else {
      surface_.Release();
    }
  }
  model_.SetWindowSize(this->width(), this->height());
  if (ok && pixels != nullptr)
    model_.SetImage(width, height);
  else
    model_.SetImage(0, 0);
  ApplyScrollBars();
  UpdateCursor();
  return ok;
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

bool CRender::ApplyViewState(const CPreviewViewState& state) {
  const bool applied = model_.ApplyViewState(state);
  if (applied) ApplyScrollBars();
  return applied;
}

void CRender::SetScaleFactor(float factor) {
  model_.SetScaleFactor(factor);
  ApplyScrollBars();
}

void CRender::UpdateCursor() { setCursor(CursorTable()[static_cast<size_t>(model_.CursorIndex()) % 6]); }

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
  // The averaged image depends on the image (reset with it) and its size only.
  if (scaled_.width() != w || scaled_.height() != h) {
    QImage out(w, h, image_.format());
    CDibScaler scaler;
    if (out.isNull() || !scaler.Scale(image_.width(), image_.height(), 32, surface_.Bits(), w, h, 32, out.bits()))
      return nullptr;
    scaled_ = std::move(out);
  }
  return &scaled_;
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
  if (!g.hasImage || image_.isNull()) return;
  p.setClipRect(view);
  const QRect shown(g.shown.left, g.shown.top, int(g.shown.Width()), int(g.shown.Height()));
  const PreviewPoint o = model_.Offset();
  if (translucent_) {
    p.setBrushOrigin(o.x, o.y);  // the squares move with the image
    p.fillRect(shown, CheckerBrush());
  }
  const QImage* scaled = g.smooth ? ScaledImage() : nullptr;
  if (scaled) {
    p.drawImage(shown.topLeft(), *scaled, shown.translated(-o.x, -o.y));
  } else {
    // Zoom 1 and above: every image pixel becomes a block of screen pixels.
    // Below 1 without an averaged image (too large to keep): Qt's smoothing.
    p.setRenderHint(QPainter::SmoothPixmapTransform, g.smooth);
    p.drawImage(QRectF(QPointF(g.targetLeft, g.targetTop), QPointF(g.targetRight, g.targetBottom)), image_,
                QRectF(g.source.left, g.source.top, double(g.source.Width()), double(g.source.Height())));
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

void CRender::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pt = event->position().toPoint() - QPoint(kBorder, kBorder);
  Carry(model_.ButtonDown(pt.x(), pt.y()));
}

void CRender::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint() - QPoint(kBorder, kBorder);
  Carry(model_.MouseMove(pt.x(), pt.y()));
}

void CRender::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pt = event->position().toPoint() - QPoint(kBorder, kBorder);
  Carry(model_.ButtonUp(pt.x(), pt.y()));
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
    return;
  }
  // Shift turns an upright wheel sideways; a tilting wheel scrolls sideways by itself.
  int32_t dx = angle.x(), dy = angle.y();
  if ((event->modifiers() & Qt::ShiftModifier) && dx == 0) std::swap(dx, dy);
  // Turning away from the user shows what is above (to the left).
  Carry(model_.ScrollBy(-dx * kWheelScrollPixels / kWheelNotch, -dy * kWheelScrollPixels / kWheelNotch));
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
