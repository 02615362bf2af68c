#pragma once
// The status bar's Caps Lock, Num Lock and Scroll Lock panes: small sunken
// panes at the bar's right end, each as wide as its own text, showing the
// text only while its lock is on. The lock states are asked when a lock
// key goes down or up and when a window of the program becomes active,
// never while painting.
#include <QObject>
#include <array>
#include <memory>

#include "ui/lock_keys.h"

class QLabel;
class QStatusBar;

namespace tandrel {

class CLockIndicators : public QObject {
  Q_OBJECT
 public:
  enum Lock { kCaps, kNum, kScroll };

  // Adds the panes to bar, after the panes already there.
  CLockIndicators(QStatusBar& bar, std::unique_ptr<ILockKeyReader> reader);
  ~CLockIndicators() override;

  void SetReader(std::unique_ptr<ILockKeyReader> reader);
  // Asks the reader now and shows the answer.
  void Refresh();
  QLabel& Pane(Lock lock) const { return *panes_[lock]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One question for a burst of events (a key event reaches every widget
  // up the parent chain).
  void ScheduleRefresh();

  std::unique_ptr<ILockKeyReader> reader_;
  std::array<QLabel*, 3> panes_{};
  bool refreshPending_ = false;
};

}  // namespace tandrel
