#pragma once
// The window's pixel-view commands: the five modes (View menu and View bar,
// Ctrl+1 ... Ctrl+5), next and previous changed region (F7, Shift+F7), the
// current mode's slider on the View bar, and the pixel status in the status
// bar. They act on the view and follow its state.
#include <QObject>
#include <array>

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QStatusBar;
class QToolBar;

namespace tandrel {

class CTandrelView;

class CPixelModeControls : public QObject {
  Q_OBJECT
 public:
  CPixelModeControls(CTandrelView& view, QObject* parent);
  void AddToMenu(QMenu& menu);
  void AddToBar(QToolBar& bar);
  void AddToStatusBar(QStatusBar& bar);

  QAction& ModeAction(int mode) const { return *modes_[size_t(mode - 1)]; }
  QSlider* Slider() const { return slider_; }
  QLabel* StatusLabel() const { return status_; }

  // Checks, slider and status after any change of the view.
  void Refresh();

 private:
  void SliderMoved(int value);

  CTandrelView& view_;
  std::array<QAction*, 5> modes_{};
  QAction* nextRegion_ = nullptr;
  QAction* previousRegion_ = nullptr;
  QLabel* caption_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* status_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace tandrel
