/*
 * Holds the marker state that the left list's feed fills, and paints it through the shared strip
 * painter. A left click is turned into the nearest difference's row. SetIndexes repaints at once.
 * AppendMarker and ClearMarkers do not, so a feed that clears must call update itself.
 */
#include "ui/layers_scroll.h"

#include <QMouseEvent>
#include <QPainter>

#include "views/marker_strip_hit.h"

#include "ui/palette_colors.h"
#include "ui/qpainter_canvas.h"

namespace tandrel {

CLayersScroll::CLayersScroll(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The mask keeps only 0xRRGGBB, dropping any top byte.
void CLayersScroll::AppendMarker(uint32_t rgb) { state_.markers.push_back(rgb & 0xFFFFFFu); }

void CLayersScroll::ClearMarkers() { state_.markers.clear(); }

void CLayersScroll::SetIndexes(int32_t topIndex, int32_t lastIndex, int32_t selectionIndex) {
  state_.topIndex = topIndex;
  state_.lastIndex = lastIndex;
  state_.selectionIndex = selectionIndex;
  update();
}

// 26 pixels wide; the window fixes the strip at this width.
QSize CLayersScroll::sizeHint() const { return {26, 200}; }

void CLayersScroll::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int32_t row = NearestDifferenceMarker(state_, width(), height(), event->position().toPoint().y());
  // A negative result means no difference near the click, and no signal is sent.
  if (row >= 0) emit differenceClicked(row);
}

void CLayersScroll::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  CQPainterCanvas canvas(painter);
  PaintMarkerStrip(canvas, width(), height(), state_, SystemColorsFromPalette(palette()));
}

}  // namespace tandrel
