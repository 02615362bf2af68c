/*
 * Shows a CLayersListModel in a scroll area and turns Qt input into model calls. The model keeps
 * the scroll state. ShowModel copies it onto the Qt scroll bar, and the showing_ flag keeps those
 * copies from being sent back as user scrolls. Painting walks the visible rows from the model's
 * top index and hands each one to the shared row drawing. The model's three callbacks are hooked
 * up in the constructor and cleared in the destructor, and an optional StripFeed passes the
 * model's marker calls on to a CLayersScroll.
 */
#include "ui/layers_list_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <optional>
#include <utility>

#include "views/row_change_lines.h"
#include "views/row_drawing.h"
#include "views/row_signs.h"
#include "ui/layers_scroll.h"
#include "ui/palette_colors.h"
#include "ui/plain_tip.h"
#include "ui/qpainter_canvas.h"

namespace tandrel {

// What the model tells the strip; the strip repaints after every change.
class CLayersListBox::StripFeed final : public IMarkerStripFeed {
 public:
  // Holds a reference only: the strip must outlive the feed.
  explicit StripFeed(CLayersScroll& strip) : strip_(strip) {}
  void ClearMarkers() override {
    strip_.ClearMarkers();
    strip_.update();
  }
  void AppendMarker(uint32_t rgb) override { strip_.AppendMarker(rgb); }
  void SetIndexes(int32_t top, int32_t last, int32_t selection) override { strip_.SetIndexes(top, last, selection); }

 private:
  CLayersScroll& strip_;
};

namespace {

// Only these six navigation keys go to the model; any other key gives nullopt.
std::optional<ListKey> ListKeyOf(int key) {
  switch (key) {
    case Qt::Key_Up: return ListKey::kUp;
    case Qt::Key_Down: return ListKey::kDown;
    case Qt::Key_PageUp: return ListKey::kPageUp;
    case Qt::Key_PageDown: return ListKey::kPageDown;
    case Qt::Key_Home: return ListKey::kHome;
    case Qt::Key_End: return ListKey::kEnd;
    default: return std::nullopt;
  }
}

}  // namespace

CLayersListBox::CLayersListBox(CLayersListModel& model, QWidget* parent) : QAbstractScrollArea(parent), model_(model) {
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Every pixel of the viewport is painted: below the last row in the button face.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->installEventFilter(this);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &CLayersListBox::OnScrollAction);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, &CLayersListBox::OnScrollValue);
  // These lambdas capture this, so the destructor must null them before the box goes.
  model_.onChanged = [this] { ShowModel(); };
  model_.onUserSelectionChange = [this] { emit SelectionChanged(); };
  model_.onRowsChanged = [this] { emit RowsChanged(); };
}

CLayersListBox::~CLayersListBox() {
  model_.onChanged = nullptr;
  model_.onUserSelectionChange = nullptr;
  model_.onRowsChanged = nullptr;
  // The model is told to drop the feed before stripFeed_ destroys it.
  if (stripFeed_) model_.SetMarkerStrip(nullptr);
}

void CLayersListBox::SetMarkerStrip(CLayersScroll* strip) {
  // A null strip gives no feed, and the model is then told it has no strip.
  stripFeed_ = strip ? std::make_unique<StripFeed>(*strip) : nullptr;
  model_.SetMarkerStrip(stripFeed_.get());
}

QRect CLayersListBox::ItemRect(int32_t visibleIndex) const {
  PsdRect r;
  // When the model has no rectangle for the index, an empty QRect is returned.
  if (!model_.Window().GetItemRect(visibleIndex, r)) return {};
  return QRect(r.left, r.top, static_cast<int>(r.Width()), static_cast<int>(r.Height()));
}

QString CLayersListBox::ChangesText(int32_t visibleIndex) const {
  // An unset canExplain counts as allowed.
  if (canExplain && !canExplain()) return {};
  return QString::fromStdString(RowTooltipText(model_, visibleIndex));
}

bool CLayersListBox::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  // While drawing is off, no row is looked up and no tooltip shows.
  const int32_t index = model_.DrawingEnabled() ? model_.Window().ItemFromPoint(help->pos().x(), help->pos().y()) : -1;
  const QString text = index >= 0 ? ChangesText(index) : QString();
  if (text.isEmpty()) {
    QToolTip::hideText();
    // Returning true with the event ignored still keeps the base class from showing a tooltip of
    // its own.
    event->ignore();
  } else {
    // Shown while the pointer stays on the row it explains.
    QToolTip::showText(help->globalPos(), PlainToolTip(text), viewport(), ItemRect(index));
  }
  return true;
}

void CLayersListBox::ShowModel() {
  const ScrollBarState& bar = model_.Window().ScrollBar();
  QScrollBar* scrollBar = verticalScrollBar();
  // std::exchange keeps an outer ShowModel's flag intact when calls nest.
  const bool wasShowing = std::exchange(showing_, true);
  // The bar's maximum is the model's top row limit; e.g. max 100, page 20 gives 0..80. When the
  // rows fit (max 10, page 20) it clamps to 0..0 rather than an inverted range.
  scrollBar->setRange(bar.min, std::max(bar.min, bar.max - bar.page));
  // A page step of 0 would make page clicks do nothing, hence at least 1.
  scrollBar->setPageStep(std::max(bar.page, 1));
  scrollBar->setSingleStep(1);
  scrollBar->setValue(bar.pos);
  showing_ = wasShowing;
  viewport()->update();
}

void CLayersListBox::OnScrollAction(int action) {
  const QScrollBar* scrollBar = verticalScrollBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: model_.OnVerticalScroll(CRowScroller::kLineUp, 0); break;
    case QAbstractSlider::SliderSingleStepAdd: model_.OnVerticalScroll(CRowScroller::kLineDown, 0); break;
    case QAbstractSlider::SliderPageStepSub: model_.OnVerticalScroll(CRowScroller::kPageUp, 0); break;
    case QAbstractSlider::SliderPageStepAdd: model_.OnVerticalScroll(CRowScroller::kPageDown, 0); break;
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
      // Jumps to either end use the slider's position as a final thumb position rather than line
      // steps.
      model_.OnVerticalScroll(CRowScroller::kThumbPosition, scrollBar->sliderPosition());
      break;
    case QAbstractSlider::SliderMove:
      model_.OnVerticalScroll(CRowScroller::kThumbTrack, scrollBar->sliderPosition());
      break;
    // Other actions leave both model and bar untouched.
    default: return;
  }
  // The slider applies its own position after this signal: make it the model's.
  ShowModel();
}

void CLayersListBox::OnScrollValue(int value) {
  // Values set by ShowModel and values already equal to the top row are ignored, so only real
  // changes reach the model as thumb positions.
  if (showing_ || value == model_.Window().TopIndex()) return;
  model_.OnVerticalScroll(CRowScroller::kThumbPosition, value);
}

void CLayersListBox::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const SystemColors colors = SystemColorsFromPalette(palette());
  // The whole damaged area gets the button face first, because the viewport is opaque-painted and
  // space below the last row would otherwise keep stale pixels.
  painter.fillRect(event->rect(), QColor::fromRgb(colors.buttonFace));
  if (!model_.DrawingEnabled()) return;
  CQPainterCanvas canvas(painter);
  const CListWindow& window = model_.Window();
  const int32_t width = viewport()->width();
  const int32_t height = viewport()->height();
  int32_t y = 0;
  // A selected moved row's partner, where the record stands on the other side.
  const int32_t partner = MovedPartnerRow(model_, window.CurSel());
  // Stops at the viewport's bottom edge; rows outside the damaged area are skipped, but their
  // height still advances y.
  for (int32_t i = window.TopIndex(); i < window.Count() && y < height; ++i) {
    const int32_t rowHeight = window.ItemHeight(i);
    const CLayerItem* row = model_.GetVisibleRow(i);
    if (row && event->rect().intersects(QRect(0, y, width, rowHeight))) {
      DrawItemInfo item;
      item.itemIndex = i;
      item.itemState = i == window.CurSel() ? DrawItemInfo::kStateSelected : 0;
      // This rectangle is left, top, right, bottom, not x, y, width, height.
      item.rect = {0, y, width, y + rowHeight};
      item.nextRow = model_.GetVisibleRow(i + 1);
      item.colors = &colors;
      DrawRow(*row, canvas, item);
      if (i == partner) DrawPartnerMark(canvas, item.rect, colors);
    }
    y += rowHeight;
  }
  if (hasFocus()) {
    // The focus ring: the list the keys go to.
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    // A 2-pixel pen centred on a rectangle inset by 1 puts the ring's outer edge on the viewport
    // border.
    painter.drawRect(QRectF(1, 1, width - 2, height - 2));
  }
}

void CLayersListBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void CLayersListBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void CLayersListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (showing_) {
    // The scroll bar appearing or going while the model is being shown: the
    // model is in the middle of a change, so it hears of the size afterwards.
    QMetaObject::invokeMethod(
        this, [this] { model_.OnSize(viewport()->width(), viewport()->height()); }, Qt::QueuedConnection);
    return;
  }
  model_.OnSize(viewport()->width(), viewport()->height());
}

void CLayersListBox::mousePressEvent(QMouseEvent* event) {
  // Only the left button selects; other buttons keep the base handling.
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  model_.OnMousePress(p.x(), p.y());
  event->accept();
}

void CLayersListBox::contextMenuEvent(QContextMenuEvent* event) {
  if (!model_.DrawingEnabled()) return;
  const QPoint p = event->pos();
  const int32_t index = model_.Window().ItemFromPoint(p.x(), p.y());
  // Off any row, no menu is asked for.
  if (index < 0) return;
  // Selected as a click would select it, at a place that folds nothing.
  if (index != model_.Window().CurSel()) model_.OnMousePress(kEyeColumnWidth + 2, p.y());
  emit RowMenuWanted(index, event->globalPos());
  event->accept();
}

// A double click changes nothing beyond what its first press did.
void CLayersListBox::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

bool CLayersListBox::Wheel(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // Returning false lets a sideways wheel travel on to the parent.
  if (delta.y() == 0) return false;  // a sideways wheel
  // Clamped at 0 before the unsigned cast, so a negative setting cannot wrap into a huge line
  // count.
  model_.OnMouseWheel(delta.y(), static_cast<uint32_t>(std::max(QApplication::wheelScrollLines(), 0)));
  return true;
}

void CLayersListBox::wheelEvent(QWheelEvent* event) {
  if (Wheel(event))
    event->accept();
  else
    event->ignore();
}

// The wheel over the scroll bar scrolls the list as the wheel over the rows does.
bool CLayersListBox::eventFilter(QObject* watched, QEvent* event) {
  // Taking the event here keeps the scroll bar from scrolling on its own, which would bypass the
  // model.
  if (watched == verticalScrollBar() && event->type() == QEvent::Wheel)
    return Wheel(static_cast<QWheelEvent*>(event));
  return QAbstractScrollArea::eventFilter(watched, event);
}

void CLayersListBox::keyPressEvent(QKeyEvent* event) {
  const std::optional<ListKey> key = ListKeyOf(event->key());
  if (!key) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  model_.OnKey(*key);
  event->accept();
}

}  // namespace tandrel
