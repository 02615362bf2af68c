/*
 * Tests how CTandrelApp decides at start-up between help, version, a text comparison, handing the
 * names to a running instance or opening its own window, and how an open window takes pairs handed
 * to it later. FakeRunning stands in for the running instance: it records each hand-over it is
 * asked for and accepts or refuses it as set. FakeFrame stands in for the window: it records every
 * OpenSides and BringToFront call and can report itself busy. The hand-over tests call OnHandOver
 * and OnFrameIdle in turn, to check when a pair is opened at once, when it waits, and which
 * waiting pair wins.
 */
#include "views/tandrel_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tandrel {
namespace {

// Answers every hand-over with `takes`, so one case can have the instance accept the names and
// another refuse them; `asked` shows how many times the app tried.
struct FakeRunning : IRunningInstance {
  bool takes = false;
  std::vector<std::string> asked;  // "left|right" per call
  bool HandOver(const std::string& left, const std::string& right) override {
    asked.push_back(left + "|" + right);
    return takes;
  }
};

// Records what the window was asked; OpenSides may hand control back to the
// app as a real window's event loop would (a pair arriving mid-load).
struct FakeFrame : IAppFrame {
  bool busy = false;
  std::vector<std::string> opened;  // "left|right", "-" for a side left as it is
  int broughtToFront = 0;
  std::function<void()> duringOpen;
  bool IsBusy() const override { return busy; }
  // A null side is recorded as "-", for a side left as it is. When duringOpen is set, its callback
  // runs inside the call with busy set to true, so a hand-over arriving then finds the window in
  // the middle of a load, as from a real event loop.
  bool OpenSides(const std::string* left, const std::string* right) override {
    opened.push_back((left ? *left : "-") + "|" + (right ? *right : "-"));
    if (duringOpen) {
      busy = true;
      auto work = std::move(duringOpen);
      work();
      busy = false;
    }
    return true;
  }
  void BringToFront() override { ++broughtToFront; }
};

// Puts the program name in front as argv[0], so each case lists only the user's arguments; args is
// taken by value, so the insert changes only this copy, and args.data() stays valid for the whole
// call.
CTandrelApp::Start Init(CTandrelApp& app, std::vector<const char*> args, bool display, IRunningInstance* running) {
  args.insert(args.begin(), "tandrel");
  return app.InitInstance(static_cast<int>(args.size()), args.data(), display, running);
}

TEST(TandrelAppStart, DecidesBetweenTextHandOverAndOwnWindow) {
  struct Case {
    const char* what;
    std::vector<const char*> args;
    bool display;
    bool instanceTakes;
    CTandrelApp::Start expected;
    size_t handOversAsked;
  };
  // The cases fix the order of the decision: --help and --version are settled before the display
  // or the instance counts, and without a display no instance is asked. "./--help" is not taken as
  // the option, so it is handed over like any other name.
  const Case cases[] = {
      {"no display: text, no instance asked", {"a.psd", "b.psd"}, false, true, CTandrelApp::Start::kTextComparison, 0},
      {"an instance takes the names", {"a.psd", "b.psd"}, true, true, CTandrelApp::Start::kHandedOver, 1},
      {"no instance takes them", {"a.psd", "b.psd"}, true, false, CTandrelApp::Start::kWindow, 1},
      {"no names: the instance comes forward", {}, true, true, CTandrelApp::Start::kHandedOver, 1},
      {"--help wins over names and display", {"a.psd", "--help"}, true, true, CTandrelApp::Start::kHelp, 0},
      {"--version", {"--version"}, false, true, CTandrelApp::Start::kVersion, 0},
      {"./--help is a file", {"./--help", "b.psd"}, true, true, CTandrelApp::Start::kHandedOver, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTandrelApp app;
    FakeRunning running;
    running.takes = c.instanceTakes;
    EXPECT_EQ(Init(app, c.args, c.display, &running), c.expected);
    // The instance is asked once or not at all, never once per name.
    EXPECT_EQ(running.asked.size(), c.handOversAsked);
  }
  CTandrelApp app;
  // With no running instance to ask, names alone lead to the app's own window.
  EXPECT_EQ(Init(app, {"a.psd"}, true, nullptr), CTandrelApp::Start::kWindow);
  EXPECT_NE(std::string(CTandrelApp::HelpText()).find("Usage: tandrel"), std::string::npos);
  EXPECT_EQ(CTandrelApp::VersionText(), std::string("tandrel ") + TANDREL_VERSION);
}

// A lone name is not handed over: the running window only comes to the
// front, and the starting process says so in one line.
TEST(TandrelAppStart, WithFewerThanTwoNamesTheRunningWindowIsOnlyRaised) {
  struct Case {
    std::vector<const char*> args;
    const char* asked;
    bool noted;
  };
  // An `asked` of "|" means HandOver got two empty names: a lone name is not passed on, only the
  // request to come forward.
  const Case cases[] = {
      {{"a.psd"}, "|", true},
      {{}, "|", true},
      {{"a.psd", "b.psd"}, "a.psd|b.psd", false},
  };
  for (const Case& c : cases) {
    CTandrelApp app;
    FakeRunning running;
    running.takes = true;
    ASSERT_EQ(Init(app, c.args, true, &running), CTandrelApp::Start::kHandedOver);
    EXPECT_EQ(running.asked, std::vector<std::string>{c.asked});
    const std::string note = app.HandOverNote();
    // Only the cases with fewer than two names leave a note, and it must fit on one line.
    EXPECT_EQ(!note.empty(), c.noted) << note;
    if (c.noted) {
      EXPECT_EQ(note.find('\n'), std::string::npos);
      EXPECT_NE(note.find("brought to the front"), std::string::npos);
      EXPECT_NE(note.find("two file names"), std::string::npos);
    }
  }
}

TEST(TandrelAppStart, OpensTheCommandLinesFilesInOneCall) {
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string> opened;
  };
  // The first argument is the left file, the last of the others the right;
  // a leading "-" is dropped, so option-like names stay file names.
  const Case cases[] = {
      {{"a.psd", "b.psd", "c.psd"}, {"a.psd|c.psd"}},
      {{"a.psd"}, {"a.psd|-"}},
      {{"-platform", "x.psd"}, {"platform|x.psd"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    CTandrelApp app;
    FakeFrame frame;
    ASSERT_EQ(Init(app, c.args, true, nullptr), CTandrelApp::Start::kWindow);
    // OpenStartFiles makes at most one OpenSides call: none when there are no names, and with one
    // name the right side is passed as null.
    app.OpenStartFiles(frame);
    EXPECT_EQ(frame.opened, c.opened);
  }
}

TEST(TandrelAppHandOver, AnIdleWindowOpensThePairAtOnceAndALoneNameOrNoNameOnlyRaisesIt) {
  CTandrelApp app;
  FakeFrame frame;
  app.OnHandOver({"/d/a.psd", "/d/b.psd"}, frame);
  // Two empty names, or a single name on either side, only raise the window, so these three calls
  // count three raises and open nothing.
  app.OnHandOver({"", ""}, frame);
  app.OnHandOver({"/d/c.psd", ""}, frame);
  app.OnHandOver({"", "/d/d.psd"}, frame);
  EXPECT_EQ(frame.opened, std::vector<std::string>{"/d/a.psd|/d/b.psd"});
  EXPECT_EQ(frame.broughtToFront, 3);
  EXPECT_FALSE(app.HasQueuedPair());
}

TEST(TandrelAppHandOver, PairsArrivingWhileBusyWaitAndTheNewestIsOpenedWhenTheWorkEnds) {
  CTandrelApp app;
  FakeFrame frame;
  frame.busy = true;
  // While the frame is busy, each new pair takes the place of the one waiting, so 1|2 is dropped
  // when 3|4 arrives.
  app.OnHandOver({"/d/1.psd", "/d/2.psd"}, frame);
  app.OnHandOver({"/d/3.psd", "/d/4.psd"}, frame);
  app.OnHandOver({"", ""}, frame);  // raises at once, queues nothing
  EXPECT_TRUE(frame.opened.empty());
  EXPECT_EQ(frame.broughtToFront, 1);
  EXPECT_TRUE(app.HasQueuedPair());
  app.OnFrameIdle(frame);  // still busy: nothing happens
  EXPECT_TRUE(frame.opened.empty());
  frame.busy = false;
  app.OnFrameIdle(frame);
  EXPECT_EQ(frame.opened, std::vector<std::string>{"/d/3.psd|/d/4.psd"});
  EXPECT_FALSE(app.HasQueuedPair());
  // Opening the waiting pair also clears it, so a further idle opens nothing.
  app.OnFrameIdle(frame);
  EXPECT_EQ(frame.opened.size(), 1u);
}

TEST(TandrelAppHandOver, APairArrivingDuringTheOpeningOfAnotherIsKeptForTheNextIdle) {
  CTandrelApp app;
  FakeFrame frame;
  // The callback hands over a second pair from inside the first OpenSides, while the frame reports
  // busy; that pair must wait for the next idle and must not be opened inside the first call.
  frame.duringOpen = [&] { app.OnHandOver({"/d/c.psd", "/d/d.psd"}, frame); };
  app.OnHandOver({"/d/a.psd", "/d/b.psd"}, frame);
  EXPECT_EQ(frame.opened, std::vector<std::string>{"/d/a.psd|/d/b.psd"});
  ASSERT_TRUE(app.HasQueuedPair());
  app.OnFrameIdle(frame);
  EXPECT_EQ(frame.opened, (std::vector<std::string>{"/d/a.psd|/d/b.psd", "/d/c.psd|/d/d.psd"}));
}

}  // namespace
}  // namespace tandrel
