/*
 * Keeps three status bar panes showing Caps, Num and Scroll Lock by asking an ILockKeyReader for
 * the states. An application-wide event filter watches lock-key presses and releases and window
 * activation, and ScheduleRefresh merges each burst into one deferred Refresh. Reading happens
 * only in Refresh, never while painting.
 */
#include "ui/lock_indicators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace tandrel {
namespace {

// Same order as the Lock enum and the on[] array in Refresh.
constexpr const char* kPaneTexts[] = {"CAP", "NUM", "SCRL"};
constexpr int kPanePadding = 12;  // both sides together, inside the frame

bool IsLockKey(int key) { return key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock; }

}  // namespace

CLockIndicators::CLockIndicators(QStatusBar& bar, std::unique_ptr<ILockKeyReader> reader)
    : QObject(&bar), reader_(std::move(reader)) {
  for (int i = 0; i < 3; ++i) {
    auto* pane = new QLabel(&bar);
    pane->setTextFormat(Qt::PlainText);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The width of the text when shown, so the bar never moves.
    pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(kPaneTexts[i]) + kPanePadding +
                        2 * pane->frameWidth());
    bar.addPermanentWidget(pane);
    panes_[i] = pane;
  }
  Refresh();
  qApp->installEventFilter(this);
}

CLockIndicators::~CLockIndicators() { qApp->removeEventFilter(this); }

void CLockIndicators::SetReader(std::unique_ptr<ILockKeyReader> reader) {
  reader_ = std::move(reader);
  Refresh();
}

void CLockIndicators::Refresh() {
  refreshPending_ = false;
  // No reader or a failed read falls back to the default LockKeyStates.
  const LockKeyStates states = (reader_ ? reader_->Read() : std::nullopt).value_or(LockKeyStates{});
  const bool on[] = {states.caps, states.num, states.scroll};
  for (int i = 0; i < 3; ++i) panes_[i]->setText(on[i] ? kPaneTexts[i] : QString());
}

void CLockIndicators::ScheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  // A zero timeout runs after the current events, when the lock state has settled; the flag keeps
  // repeats of one key event from queuing more refreshes.
  QTimer::singleShot(0, this, &CLockIndicators::Refresh);
}

bool CLockIndicators::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (IsLockKey(static_cast<QKeyEvent*>(event)->key())) ScheduleRefresh();
      break;
    case QEvent::WindowActivate: ScheduleRefresh(); break;
    default: break;
  }
  // Events are only watched, never consumed.
  return QObject::eventFilter(watched, event);
}

}  // namespace tandrel
