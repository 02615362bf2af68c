// Times the window loading a pair as a user meets it: from the start of the
// load until the lists and previews show, until every row has its
// thumbnails (the window idle), and how late a menu command given a second
// after the start acts, and the longest time the window's thread was busy
// without a break (taking the loaded pair over is one such stretch). Prints
// the figures and the process's CPU time. Then "Count appearance changes"
// makes the rows again over the same documents, timed until idle again.
// Usage: window_load_timing LEFT RIGHT   (QT_QPA_PLATFORM=offscreen works)
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/settings_store.h"
#include "ui/main_frame.h"
#include "ui/tool_control_bar.h"
#include "views/command_states.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_load_timing LEFT RIGHT\n");
    return 2;
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const std::string settingsFile =
      (std::filesystem::temp_directory_path() / ("window_load_timing_" + std::to_string(::getpid()) + ".conf")).string();
  tandrel::CSettingsStore settings(settingsFile);
  tandrel::CMainFrame frame(settings);
  frame.resize(1100, 760);
  frame.show();
  QApplication::processEvents();

  const std::string left = argv[1], right = argv[2];
  QElapsedTimer clock;
  qint64 shown = -1, idle = -1, commandActed = -1, rebuildStart = -1, rebuildIdle = -1;
  const double cpuAtStart = CpuSeconds();
  double cpuToIdle = 0;
  bool rebuilt = false;
  QObject::connect(&frame, &tandrel::CMainFrame::workEnded, &frame, [&] {
    if (rebuildStart >= 0)
      rebuilt = true;
    else
      shown = clock.elapsed();
  });
  // A menu command a second in, one an empty window offers: hiding the find
  // bar from the toolbars' menu.
  QTimer::singleShot(1000, &frame, [&] {
    frame.Bar(tandrel::CMainFrame::kFindBar)->toggleViewAction()->trigger();
    if (frame.Bar(tandrel::CMainFrame::kFindBar)->isHidden()) commandActed = clock.elapsed();
  });
  QTimer poll;
  // A 5 ms timer that fires late shows the window's thread busy meanwhile.
  QElapsedTimer sincePoll;
  qint64 longestStall = 0;
  QObject::connect(&poll, &QTimer::timeout, &frame, [&] {
    longestStall = std::max(longestStall, sincePoll.restart());
    // Idle is taken on its own: a load done within the first second is not
    // held to the menu command's time.
    if (idle < 0 && shown >= 0 && !frame.ThumbnailsPending()) {
      idle = clock.elapsed();
      cpuToIdle = CpuSeconds() - cpuAtStart;
    }
    if (idle < 0 || commandActed < 0) return;
    if (rebuildStart < 0) {
      rebuildStart = clock.elapsed();
      frame.Action(tandrel::kCmdCountAppearance)->trigger();
    } else if (rebuilt && !frame.ThumbnailsPending()) {
      rebuildIdle = clock.elapsed() - rebuildStart;
      app.quit();
    }
  });
  clock.start();
  frame.OpenSides(&left, &right);
  sincePoll.start();
  poll.start(5);
  app.exec();
  std::filesystem::remove(settingsFile);
  std::printf("lists and previews shown: %lld ms\n", static_cast<long long>(shown));
  std::printf("idle (thumbnails done):   %lld ms\n", static_cast<long long>(idle));
  std::printf("menu command at 1000 ms acted at: %lld ms (%lld ms late)\n", static_cast<long long>(commandActed),
              static_cast<long long>(commandActed - 1000));
  std::printf("longest busy stretch of the window's thread: %lld ms\n", static_cast<long long>(longestStall));
  std::printf("CPU time, load to idle:   %.2f s\n", cpuToIdle);
  std::printf("rows made again (Count appearance changes) until idle: %lld ms\n",
              static_cast<long long>(rebuildIdle));
  return shown >= 0 && idle >= 0 ? 0 : 1;
}
