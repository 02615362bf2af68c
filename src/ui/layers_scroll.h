#pragma once
// The marker strip between the two layers lists. The left list feeds it one
// marker per visible row and its top, last and selected items; it paints
// through the core's strip painter. A click picks the nearest difference.
#include <QWidget>

#include "views/marker_strip.h"

namespace tandrel {

class CLayersScroll : public QWidget {
  Q_OBJECT

 public:
  explicit CLayersScroll(QWidget* parent = nullptr);

  void AppendMarker(uint32_t rgb);  // 0xRRGGBB; shown at the next repaint
  void ClearMarkers();
  // Sets the three indexes (-1: none) and repaints.
  void SetIndexes(int32_t topIndex, int32_t lastIndex, int32_t selectionIndex);

  const MarkerStripState& State() const { return state_; }
  QSize sizeHint() const override;

 signals:
  // A click near the red marker of this visible row of the left list.
  void differenceClicked(int visibleIndex);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  MarkerStripState state_;
};

}  // namespace tandrel
