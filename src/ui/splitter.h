#pragma once
// The bar between the previews and the lists. It spans its parent's width,
// stands at a fraction of the parent's height within the view's limits, and
// asks the parent to lay out its panes again while it is dragged.
#include <QWidget>

#include "views/splitter_model.h"

namespace tandrel {

class CSplitter : public QWidget {
  Q_OBJECT
 public:
  explicit CSplitter(QWidget* parent);

  void SetLimits(int minimumTop, int minimumBottom) { model_.SetLimits(minimumTop, minimumBottom); }
  void SetFraction(float fraction) { model_.SetFraction(fraction); }
  float Fraction() const { return model_.Fraction(); }
  // Places the bar for the parent's current size.
  void Reposition();
  // Two thirds of the height for the previews, and back (a double click).
  void ToggleRoom();

 signals:
  // The bar moved during a drag: the parent lays out its panes again.
  void moved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  PsdRect ParentClient() const;
  void Place(const PsdRect& bar);

  CSplitterModel model_;
  bool dragging_ = false;
  bool hovered_ = false;
};

}  // namespace tandrel
