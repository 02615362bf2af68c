#include "ui/splitter.h"

#include <QMouseEvent>
#include <QPainter>

#include "views/splitter_grip.h"

namespace tandrel {

CSplitter::CSplitter(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SizeVerCursor);
  setGeometry(0, 0, 1, model_.Thickness());
  setToolTip("Drag to share the height between the previews and the lists; double-click (F8) to give the "
             "previews two thirds of it, and again to go back");
}

void CSplitter::ToggleRoom() {
  model_.ToggleRoom();
  Reposition();
  emit moved();
}

PsdRect CSplitter::ParentClient() const {
  const QWidget* p = parentWidget();
  return p ? PsdRect{0, 0, p->width(), p->height()} : PsdRect{};
}

void CSplitter::Place(const PsdRect& bar) {
  setGeometry(bar.left, bar.top, int(bar.Width()), int(bar.Height()));
}

void CSplitter::Reposition() { Place(model_.Reposition(ParentClient())); }

void CSplitter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  // Under the pointer the bar takes the highlight's colour, so that it is found.
  p.fillRect(r, hovered_ || dragging_ ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
  // A raised inner edge.
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  // The grip: dark dots with a light pixel below and to the right of each.
  for (const PsdRect& dot : SplitterGripDots(width(), height())) {
    const QRect d(dot.left, dot.top, int(dot.Width()), int(dot.Height()));
    p.fillRect(d.translated(1, 1), palette().color(QPalette::Light));
    p.fillRect(d, palette().color(QPalette::Dark));
  }
}

void CSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !dragging_) dragging_ = true;
}

void CSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const int y = mapToParent(event->position().toPoint()).y();
  Place(model_.DragTo(y, ParentClient()));
  emit moved();
}

void CSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  update();
}

void CSplitter::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = false;
  ToggleRoom();
}

void CSplitter::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void CSplitter::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

}  // namespace tandrel
