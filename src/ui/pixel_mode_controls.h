#pragma once
// The View bar's part of the pixel views: the five mode buttons (the
// window's mode commands, shown with short texts and tooltips that name
// their keys), the current mode's slider, and the pixel status in the status
// bar. The modes and region steps are commands of the window's command
// table; this class only shows them and follows the view.
#include <QObject>
#include <array>

class QAction;
class QLabel;
class QSlider;
class QStatusBar;
class QToolBar;

namespace tandrel {

class CTandrelView;

class CPixelModeControls : public QObject {
  Q_OBJECT
 public:
  CPixelModeControls(CTandrelView& view, QObject* parent);
  // Puts the five mode commands (Side by side first) and the slider on the bar.
  void AddToBar(QToolBar& bar, const std::array<QAction*, 5>& modes);
  void AddToStatusBar(QStatusBar& bar);

  QSlider* Slider() const { return slider_; }
  QLabel* StatusLabel() const { return status_; }

  // Slider and status after any change of the view.
  void Refresh();

 private:
  void SliderMoved(int value);

  CTandrelView& view_;
  QLabel* caption_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* status_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace tandrel
