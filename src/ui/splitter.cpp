#include "ui/splitter.h"

#include <QMouseEvent>
#include <QPainter>

namespace tandrel {

CSplitter::CSplitter(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SizeVerCursor);
  setGeometry(0, 0, 1, model_.Thickness());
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
  p.fillRect(r, palette().color(QPalette::Button));
  // A raised inner edge.
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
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
}

}  // namespace tandrel
