#pragma once
// One layers list on screen: a thin window over a CLayersListModel (owned by
// the list pair it belongs to) that paints each visible row through the
// row's own Draw, counts rows on its scroll bar and passes mouse, wheel and
// keys to the model.
#include <QAbstractScrollArea>
#include <functional>
#include <memory>

#include "views/layers_list_model.h"

namespace tandrel {

class CLayersScroll;

class CLayersListBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Shows model, which must outlive the box.
  CLayersListBox(CLayersListModel& model, QWidget* parent);
  ~CLayersListBox() override;

  CLayersListModel& Model() { return model_; }
  const CLayersListModel& Model() const { return model_; }

  // The marker strip that shows this list's differences (none: no strip).
  void SetMarkerStrip(CLayersScroll* strip);

  // The top-left corner of visible row i in viewport coordinates; the rows
  // above the top row lie above 0.
  QRect ItemRect(int32_t visibleIndex) const;

  // The changes behind visible row i and its partner row, one line each,
  // the counted ones first; empty when the row has none.
  QString ChangesText(int32_t visibleIndex) const;
  // Whether the rows may be explained now; unset: always.
  std::function<bool()> canExplain;

 signals:
  // The user changed the selection with the mouse or the keys.
  void SelectionChanged();
  // The window holds another set of rows (built, filtered, folded, swapped).
  void RowsChanged();
  // A context menu was asked for on visible row i (selected first).
  void RowMenuWanted(int visibleIndex, QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The focus ring comes and goes with the focus.
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tooltips: the changes of the row under the pointer.
  bool viewportEvent(QEvent* event) override;
  // The model scrolls; nothing moves by pixels.
  void scrollContentsBy(int, int) override {}

 private:
  class StripFeed;

  // Shows the model's scroll bar and repaints.
  void ShowModel();
  void OnScrollAction(int action);
  void OnScrollValue(int value);
  // True when the wheel event was taken.
  bool Wheel(QWheelEvent* event);

  CLayersListModel& model_;
  std::unique_ptr<StripFeed> stripFeed_;
  bool showing_ = false;  // the scroll bar is being set from the model
};

}  // namespace tandrel
