// The program without a display: one line saying so, then the text
// comparison that tandrel-diff prints, with its exit status.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/settings_store.h"

#ifdef TANDREL_EXE

namespace tandrel {
namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
};

ProgramRun RunWithoutDisplay(const std::string& args) {
  const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + TANDREL_EXE +
                              "' " + args + " 2>&1";
  ProgramRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ProgramWithoutDisplay, PrintsTheTextComparison) {
  const std::string examples = std::string(TANDREL_SOURCE_DIR) + "/examples/";
  const ProgramRun two = RunWithoutDisplay(examples + "left.psd " + examples + "right.psd");
  EXPECT_EQ(two.status, 1);  // the example pair differs
  EXPECT_EQ(two.out.find("tandrel: no display available"), 0u) << two.out;
  EXPECT_NE(two.out.find("onlyRight"), std::string::npos) << two.out;
  EXPECT_NE(two.out.find("rows,"), std::string::npos) << two.out;

  const ProgramRun missing = RunWithoutDisplay(examples + "missing.psd");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot open"), std::string::npos) << missing.out;
}

// A second start hands its two names to the window already open and ends;
// the open window loads them (and records them as its current files).
TEST(ProgramHandOver, SecondStartPassesItsFilesToTheOpenWindow) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tandrel_handover_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::owner_all);
  const std::string examples = std::string(TANDREL_SOURCE_DIR) + "/examples/";
  const std::string env = "env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + (dir / "run").string() +
                          "' XDG_CONFIG_HOME='" + dir.string() + "' ASAN_OPTIONS=detect_leaks=0 ";

  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::execl("/bin/sh", "sh", "-c", ("exec " + env + "'" + TANDREL_EXE + "'").c_str(), nullptr);
    ::_exit(127);
  }
  // Wait until the first window listens.
  const fs::path socket = dir / "run" / "TandrelFileName";
  for (int i = 0; i < 300 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(socket));

  const std::string second = env + "'" + TANDREL_EXE + "' '" + examples + "left.psd' '" + examples + "right.psd'";
  EXPECT_EQ(std::system(second.c_str()), 0);

  CSettingsStore store((dir / "Quenwick" / "Tandrel.conf").string());
  std::string left, right;
  for (int i = 0; i < 300 && right.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    store.ReadString("RightName", right);
  }
  store.ReadString("LeftName", left);
  EXPECT_EQ(left, fs::weakly_canonical(examples + "left.psd").string());
  EXPECT_EQ(right, fs::weakly_canonical(examples + "right.psd").string());

  // A start with one name only raises the window, says so in one line, and
  // the window keeps its pair.
  const std::string said = (dir / "lone.err").string();
  const std::string lone = env + "'" + TANDREL_EXE + "' '" + examples + "right.psd' 2>'" + said + "'";
  EXPECT_EQ(std::system(lone.c_str()), 0);
  std::string note;
  std::getline(std::ifstream(said), note);
  EXPECT_NE(note.find("brought to the front"), std::string::npos) << note;
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  CSettingsStore after((dir / "Quenwick" / "Tandrel.conf").string());
  std::string leftAfter;
  after.ReadString("LeftName", leftAfter);
  EXPECT_EQ(leftAfter, left) << "the lone name was opened";

  ::kill(first, SIGTERM);
  int status = 0;
  ::waitpid(first, &status, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tandrel

#endif
