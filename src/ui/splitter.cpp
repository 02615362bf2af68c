/*
 * Draws the bar between the previews and the lists and turns mouse input into bar positions,
 * leaving all the geometry to CSplitterModel. Each path asks the model for the bar's rectangle in
 * the parent's coordinates, and Place applies it. Dragging and the double-click toggle emit
 * moved() so that the parent lays out its panes again. Reposition, called when the parent is
 * resized, does not emit it. hovered_ and dragging_ together choose the highlight colour.
 */
#include "ui/splitter.h"

#include <QMouseEvent>
#include <QPainter>

#include "views/splitter_grip.h"

namespace tandrel {

CSplitter::CSplitter(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SizeVerCursor);
  // The height is the model's thickness from the start; the width and place come from the first
  // Reposition.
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
  // Without a parent, the model gets an empty client rectangle.
  return p ? PsdRect{0, 0, p->width(), p->height()} : PsdRect{};
}

void CSplitter::Place(const PsdRect& bar) {
  setGeometry(bar.left, bar.top, int(bar.Width()), int(bar.Height()));
}

void CSplitter::Reposition() { Place(model_.Reposition(ParentClient())); }

void CSplitter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  // A band darker than the panes around it, the highlight's colour under the
  // pointer, so that the bar is found; the grip's light dots in its middle.
  const bool hot = hovered_ || dragging_;
  p.fillRect(r, palette().color(hot ? QPalette::Highlight : QPalette::Dark));
  const QColor dots = palette().color(hot ? QPalette::HighlightedText : QPalette::Light);
  for (const PsdRect& dot : SplitterGripDots(width(), height()))
    p.fillRect(QRect(dot.left, dot.top, int(dot.Width()), int(dot.Height())), dots);
}

void CSplitter::mousePressEvent(QMouseEvent* event) {
  // Only the left button starts a drag; moves before that do nothing.
  if (event->button() == Qt::LeftButton && !dragging_) dragging_ = true;
}

void CSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // The pointer is mapped to the parent because the model places the bar in the parent's
  // coordinates.
  const int y = mapToParent(event->position().toPoint()).y();
  Place(model_.DragTo(y, ParentClient()));
  emit moved();
}

void CSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  // Repaints so that the bar drops the highlight when a drag ends with the pointer off the bar.
  update();
}

void CSplitter::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Any drag is ended before the toggle, so later moves do not pull the bar away from where the
  // toggle put it.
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
