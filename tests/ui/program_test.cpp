// The program without a display: one line saying so, then the text
// comparison that tandrel-diff prints, with its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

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

}  // namespace
}  // namespace tandrel

#endif
