// The main window's bars: which toolbars the user can hide from the
// toolbar area's context menu, and the status bar's lock-key panes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "ui/lock_indicators.h"
#include "ui/main_frame.h"
#include "ui/tool_control_bar.h"
#include "test_folder.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// Answers with whatever the test last put into *answer.
class FakeLockKeyReader final : public ILockKeyReader {
 public:
  // The answer is shared with the test, so the test can change what Read returns after the reader
  // has been handed to the indicators.
  explicit FakeLockKeyReader(std::shared_ptr<std::optional<LockKeyStates>> answer) : answer_(std::move(answer)) {}
  std::optional<LockKeyStates> Read() override { return *answer_; }

 private:
  std::shared_ptr<std::optional<LockKeyStates>> answer_;
};

// Label text as std::string, so EXPECT_EQ can compare it with literals and print it.
std::string Text(const QLabel& label) { return label.text().toStdString(); }

class FrameBarsTest : public ::testing::Test {
 protected:
  // Each test gets its own folder and settings file, so settings written by one test are not seen
  // by another.
  void SetUp() override {
    dir_ = testing_ui::FreshFolderForThisTest("tandrel_bars_");
    store_ = std::make_unique<CSettingsStore>((dir_ / "settings.conf").string());
    frame_ = std::make_unique<CMainFrame>(*store_);
    // Loads end before OpenSide returns: the tests read the new pair at once.
    frame_->SetLoadThread(CMainFrame::LoadThread::kInPlace);
    // The window is sized and shown, and pending events are processed, so bar visibility and pane
    // geometry are real before any test checks them.
    frame_->resize(1000, 700);
    frame_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // A popup left open by the context-menu test is closed before the frame is destroyed.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // The frame, built over store_, goes before the folder holding the settings file is removed.
    frame_.reset();
    fs::remove_all(dir_);
  }

  // The bar identifiers of the context menu's entries, and which are checked.
  static std::vector<std::pair<int, bool>> Entries(const QMenu& menu) {
    // Separators and hidden actions are skipped; an entry that cannot be checked counts as
    // unchecked, and the bar id comes from the action's data.
    std::vector<std::pair<int, bool>> entries;
    for (const QAction* action : menu.actions())
      if (!action->isSeparator() && action->isVisible())
        entries.emplace_back(action->data().toInt(), action->isCheckable() && action->isChecked());
    return entries;
  }

  fs::path dir_;
  std::unique_ptr<CSettingsStore> store_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(FrameBarsTest, RightClickOnTheViewBarOffersTheThreeHideableBars) {
  // The view bar is the right-click target, yet it is not among the entries expected.
  CExtToolControlBarNoBorder* viewBar = frame_->Bar(CMainFrame::kViewBar);
  ASSERT_NE(viewBar, nullptr);
  const QPoint at = viewBar->rect().center();
  // A real context-menu event is sent, so the bar's own handling opens the menu, which then is the
  // active popup.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewBar->mapToGlobal(at));
  QApplication::sendEvent(viewBar, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  const std::vector<std::pair<int, bool>> expected = {
      {CMainFrame::kDifferenceBar, true}, {CMainFrame::kFilterBar, true}, {CMainFrame::kFindBar, true}};
  // All three hideable bars start visible, so every entry is checked.
  EXPECT_EQ(Entries(*menu), expected);
  // Nothing else Qt offers lets the user hide the view bar.
  EXPECT_FALSE(viewBar->toggleViewAction()->isEnabled());
}

TEST_F(FrameBarsTest, EachToggleHidesAndShowsItsBarAndItsCheckFollows) {
  for (const int id : {CMainFrame::kDifferenceBar, CMainFrame::kFilterBar, CMainFrame::kFindBar}) {
    SCOPED_TRACE(id);
    CExtToolControlBarNoBorder* bar = frame_->Bar(id);
    ASSERT_NE(bar, nullptr);
    // Finds the toggle by the bar id stored in its data; it returns null when no entry carries
    // that id.
    auto toggleIn = [id](QMenu& menu) -> QAction* {
      for (QAction* action : menu.actions())
        if (action->data().toInt() == id) return action;
      return nullptr;
    };
    // createPopupMenu gives the caller ownership of the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(frame_->createPopupMenu());
    QAction* toggle = toggleIn(*menu);
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    menu.reset(frame_->createPopupMenu());
    // A menu built after the toggle shows the bar's new state in its check mark.
    EXPECT_FALSE(toggleIn(*menu)->isChecked());
    // Hiding one bar leaves the others and the menu bar in place.
    for (const int other : {CMainFrame::kDifferenceBar, CMainFrame::kViewBar, CMainFrame::kFilterBar,
                            CMainFrame::kFindBar}) {
      if (other == id) continue;
      EXPECT_TRUE(frame_->Bar(other)->isVisible()) << other;
    }
    EXPECT_TRUE(frame_->menuBar()->isVisible());

    // The toggle in the freshly built menu brings the bar back, so each id starts from all bars
    // visible.
    toggleIn(*menu)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    menu.reset(frame_->createPopupMenu());
    EXPECT_TRUE(toggleIn(*menu)->isChecked());
  }
}

// The keys that search type into the find box: a hidden find bar comes back.
TEST_F(FrameBarsTest, FocusingTheFindBoxShowsAHiddenFindBar) {
  CExtToolControlBarNoBorder* bar = frame_->Bar(CMainFrame::kFindBar);
  ASSERT_NE(bar, nullptr);
  // The bar is hidden directly rather than through its toggle, and focusing the box alone has to
  // bring it back.
  bar->hide();
  frame_->FocusFindBox();
  QApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());
}

TEST_F(FrameBarsTest, LockPanesShowTheirTextOnlyWhileTheLockIsOn) {
  // Starts empty; each case sets it before Refresh reads it.
  auto answer = std::make_shared<std::optional<LockKeyStates>>();
  CLockIndicators& indicators = frame_->LockIndicators();
  indicators.SetReader(std::make_unique<FakeLockKeyReader>(answer));
  auto shown = [&] {
    return std::vector<std::string>{Text(indicators.Pane(CLockIndicators::kCaps)),
                                    Text(indicators.Pane(CLockIndicators::kNum)),
                                    Text(indicators.Pane(CLockIndicators::kScroll))};
  };
  // Widths are taken once, before any case, as the reference every case is compared with.
  const int widths[] = {indicators.Pane(CLockIndicators::kCaps).width(),
                        indicators.Pane(CLockIndicators::kNum).width(),
                        indicators.Pane(CLockIndicators::kScroll).width()};

  struct Case {
    std::optional<LockKeyStates> states;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {LockKeyStates{true, false, false}, {"CAP", "", ""}},
      {LockKeyStates{false, true, true}, {"", "NUM", "SCRL"}},
      {LockKeyStates{true, true, true}, {"CAP", "NUM", "SCRL"}},
      {LockKeyStates{}, {"", "", ""}},
      {std::nullopt, {"", "", ""}},  // a platform that cannot tell
  };
  for (const Case& c : cases) {
    *answer = LockKeyStates{true, true, true};
    indicators.Refresh();
    *answer = c.states;
    indicators.Refresh();
    // The texts are compared before events run, so Refresh updates the panes at once instead of
    // waiting on the event loop.
    EXPECT_EQ(shown(), c.texts);
    // Pending layout runs before the widths are compared, so a pane that would resize has had the
    // chance to.
    QApplication::processEvents();
    // The panes keep their widths whatever they show.
    EXPECT_EQ(indicators.Pane(CLockIndicators::kCaps).width(), widths[0]);
    EXPECT_EQ(indicators.Pane(CLockIndicators::kNum).width(), widths[1]);
    EXPECT_EQ(indicators.Pane(CLockIndicators::kScroll).width(), widths[2]);
  }

  // In the status bar after the message pane, in the order CAP, NUM, SCRL,
  // each wide enough for its text.
  const QLabel& caps = indicators.Pane(CLockIndicators::kCaps);
  const QLabel& num = indicators.Pane(CLockIndicators::kNum);
  const QLabel& scroll = indicators.Pane(CLockIndicators::kScroll);
  EXPECT_EQ(caps.parentWidget(), frame_->statusBar());
  EXPECT_LE(frame_->MessagePane().geometry().right(), caps.x());
  // Strict comparisons keep the lock panes from sharing even one pixel column.
  EXPECT_LT(caps.geometry().right(), num.x());
  EXPECT_LT(num.geometry().right(), scroll.x());
  // contentsRect leaves out the frame and margins, so the widest text is checked against the space
  // it really gets.
  EXPECT_GE(scroll.contentsRect().width(), scroll.fontMetrics().horizontalAdvance("SCRL"));
}

TEST_F(FrameBarsTest, LockKeysAndActivationAskForTheLockStatesAgain) {
  auto answer = std::make_shared<std::optional<LockKeyStates>>();
  CLockIndicators& indicators = frame_->LockIndicators();
  indicators.SetReader(std::make_unique<FakeLockKeyReader>(answer));

  // Key events carry no modifiers; only the key code varies.
  auto key = [](QEvent::Type type, int k) { return std::make_unique<QKeyEvent>(type, k, Qt::NoModifier); };
  struct Case {
    const char* what;
    QWidget* receiver;
    std::unique_ptr<QEvent> event;
    bool asks;
  };
  // The Num Lock release goes to the view rather than the frame, covering lock keys that reach a
  // child widget.
  Case cases[] = {
      {"Caps Lock down", frame_.get(), key(QEvent::KeyPress, Qt::Key_CapsLock), true},
      {"Num Lock up, in the view", &frame_->View(), key(QEvent::KeyRelease, Qt::Key_NumLock), true},
      {"Scroll Lock down", frame_.get(), key(QEvent::KeyPress, Qt::Key_ScrollLock), true},
      {"window activated", frame_.get(), std::make_unique<QEvent>(QEvent::WindowActivate), true},
      {"an ordinary key", frame_.get(), key(QEvent::KeyPress, Qt::Key_A), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with a refresh that has no answer, which blanks every pane, then sets
    // states that only a fresh read would show.
    answer->reset();
    indicators.Refresh();
    *answer = LockKeyStates{true, true, false};
    // Only an event that makes the indicators read again turns CAP and NUM on; the ordinary key
    // leaves every pane blank.
    QApplication::sendEvent(c.receiver, c.event.get());
    QApplication::processEvents();
    EXPECT_EQ(Text(indicators.Pane(CLockIndicators::kCaps)), c.asks ? "CAP" : "");
    EXPECT_EQ(Text(indicators.Pane(CLockIndicators::kNum)), c.asks ? "NUM" : "");
    // Scroll Lock is off in the states set, so its pane stays blank in every case.
    EXPECT_EQ(Text(indicators.Pane(CLockIndicators::kScroll)), "");
  }
}

}  // namespace
}  // namespace tandrel
