#pragma once
// The View bar's part of the pixel views: the five mode buttons (the
// window's mode commands, shown with short texts and tooltips that name
// their keys), the current mode's slider, and the pixel status in the status
// bar. The modes and region steps are commands of the window's command
// table; this class only shows them and follows the view.
#include <QObject>
#include <array>

#include "views/preview_wheel.h"

class QAction;
class QLabel;
class QSlider;
class QSpinBox;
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
  // The slider's value as a number: typed, stepped by the arrows or the wheel.
  QSpinBox* NumberBox() const { return number_; }
  QLabel* Caption() const { return caption_; }
  QLabel* StatusLabel() const { return status_; }

  // Slider and status after any change of the view.
  void Refresh();

 protected:
  // The wheel over the slider moves it by 1 a notch, as over the number box.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SliderMoved(int value);

  CTandrelView& view_;
  QLabel* caption_ = nullptr;
  QSlider* slider_ = nullptr;
  QSpinBox* number_ = nullptr;
  QLabel* status_ = nullptr;
  CWheelSteps wheel_;
  bool refreshing_ = false;
};

}  // namespace tandrel
