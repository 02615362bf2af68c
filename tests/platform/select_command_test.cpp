// tandrel-select, the menu as a command for file managers that run commands.
#include <gtest/gtest.h>
#include <poll.h>

#include "platform/selected_flag.h"
#include "platform/tandrel_settings.h"
#include "platform_test_support.h"

namespace tandrel {
namespace {

using testing::ReadText;

// Each test gets a fresh temporary folder that serves as the runtime folder and, through its
// config subfolder, as the settings root. The command started by "right" is the recording test
// program, which writes its arguments to record_. folder_ is declared first because every later
// member builds its value from it.
class SelectCommandTest : public ::testing::Test {
 protected:
  // The settings path matches what config_ points XDG_CONFIG_HOME at, so the spawned command reads
  // this AppPath and starts the recorder instead of a real program.
  void SetUp() override {
    CSettingsStore store(folder_ / "config/Quenwick/Tandrel.conf");
    ASSERT_TRUE(store.WriteString(kSettingAppPath, TANDREL_TEST_RECORDER_EXE));
  }
  // error_ is passed to Spawn so the command's error text lands in that file, where the tests read
  // it back. The result is the exit status from WaitExit.
  int Select(const std::vector<std::string>& args) {
    return testing::WaitExit(testing::Spawn(TANDREL_SELECT_EXE, args, error_));
  }

  testing::TempFolder folder_;
  testing::ScopedEnv runtime_{"XDG_RUNTIME_DIR", folder_.Path()};
  testing::ScopedEnv config_{"XDG_CONFIG_HOME", folder_ / "config"};
  std::string record_ = folder_ / "record";
  testing::ScopedEnv recordTo_{"TANDREL_RECORD_FILE", record_};
  std::string error_ = folder_ / "stderr";
};

TEST_F(SelectCommandTest, LeftThenRightStartsTheProgramWithBothFullNames) {
  ASSERT_EQ(Select({"left", "/d/A.psd"}), 0);
  // A second "left" replaces the first, so only B reaches the recorder. The relative name contains
  // quotes and an upper-case extension, and the command makes it absolute against the current
  // directory it inherits from the test.
  ASSERT_EQ(Select({"left", "relative 'B'.PSD"}), 0);
  EXPECT_EQ(Select({"right", "/d/C.psd"}), 0) << ReadText(error_);
  // The recorder is started by the command and may still be running when the command exits, so the
  // test waits for its file before reading it.
  ASSERT_TRUE(testing::WaitForFile(record_));
  const std::string b = (std::filesystem::current_path() / "relative 'B'.PSD").string();
  EXPECT_EQ(testing::ReadRecordedArguments(record_), (std::vector<std::string>{b, "/d/C.psd"}));
  // Without a holding process the flag is a plain file, and "right" took it.
  EXPECT_FALSE(CSelectedFlag(folder_.Path()).IsSet());
}

// A caller reading the command's output, out=$(tandrel-select right ...),
// gets its end when the command ends, while the started window stays.
TEST_F(SelectCommandTest, TheStartedProgramDoesNotHoldTheCallersOutput) {
  // With TANDREL_RECORD_HOLD set, the recorder keeps running until this file exists, so the output
  // pipe is tested while the started program is still alive.
  const std::string release = folder_ / "release";
  testing::ScopedEnv hold("TANDREL_RECORD_HOLD", release);
  ASSERT_EQ(Select({"left", "/d/A.psd"}), 0);
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  const std::string program = TANDREL_SELECT_EXE;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("right"), const_cast<char*>("/d/B.psd"),
                  nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both stdout and stderr of the command go to the pipe's write end. A started program that
  // inherited either of them would keep the pipe open.
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  // The end of the output comes while the started program still runs.
  pollfd wait{output[0], POLLIN, 0};
  // The test closes its own write end just before this, so read returns 0 only once every process
  // holding the write end has closed it.
  bool ended = false;
  char buffer[256];
  // A 10-second poll timeout returns 0 and ends the loop with ended still false. A read error (n <
  // 0) ends it false as well.
  while (::poll(&wait, 1, 10000) == 1) {
    const ssize_t n = ::read(output[0], buffer, sizeof buffer);
    if (n <= 0) {
      ended = n == 0;
      break;
    }
  }
  EXPECT_TRUE(ended) << "the caller's output stayed open";
  EXPECT_TRUE(testing::WaitForFile(record_)) << "the program was started";
  // Creating the release file lets the held recorder finish, so no process outlives the test.
  std::ofstream(release).put('x');
  ::close(output[0]);
  EXPECT_EQ(testing::WaitExit(pid), 0);
}

// Exit code 1 means a valid request in the wrong state; 2 means a wrong file or wrong use.
// rfind(message, 0) == 0 is a prefix test, so the usage text may continue after the part that is
// checked.
TEST_F(SelectCommandTest, MistakesAreReportedWithAReason) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"right", "/d/C.psd"}, 1, "tandrel-select: no left file is chosen\n"},
      {{"left", "/d/notes.txt"}, 2, "tandrel-select: '/d/notes.txt' is not a PSD or PSB file\n"},
      {{"middle", "/d/A.psd"}, 2, "Usage: tandrel-select left FILE.psd"},
      {{"left"}, 2, "Usage: tandrel-select left FILE.psd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(Select(c.args), c.exitCode);
    EXPECT_EQ(ReadText(error_).rfind(c.message, 0), 0u) << ReadText(error_);
  }
  // No failed case may have started the recorder.
  EXPECT_FALSE(std::filesystem::exists(record_));
}

TEST_F(SelectCommandTest, ChosenTellsWhetherALeftFileWaitsForTheRightOne) {
  const std::string out = folder_ / "stdout";
  // "chosen" runs through sh so that its stdout can be redirected to out. $0 is the command and $1
  // is the output path. exec keeps the command's own exit status, and the lambda returns that
  // status and the printed text joined by a space.
  const auto chosen = [&] {
    const int status = testing::WaitExit(testing::Spawn("/bin/sh", {"-c", "exec \"$0\" chosen >\"$1\"",
                                                                   TANDREL_SELECT_EXE, out}));
    return std::to_string(status) + " " + ReadText(out);
  };
  // With no left file, "chosen" prints false and exits 1; after "left" it prints true and exits 0.
  EXPECT_EQ(chosen(), "1 false\n");
  ASSERT_EQ(Select({"left", "/d/A.psd"}), 0);
  EXPECT_EQ(chosen(), "0 true\n");
}

// File managers that cannot hide "Select right file" show no command's
// output: the mistake is said on screen through notify-send.
TEST_F(SelectCommandTest, RightWithoutALeftFileSaysSoOnScreen) {
  // A fake notify-send in bin is put first on PATH and records its arguments. It writes to a .tmp
  // file and then moves it into place, so WaitForFile never sees a half-written file.
  const std::string bin = folder_ / "bin";
  const std::string said = folder_ / "said";
  std::filesystem::create_directory(bin);
  {
    std::ofstream script(bin + "/notify-send");
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" >'" << said << ".tmp' && mv '" << said << ".tmp' '" << said << "'\n";
  }
  // owner_all includes the execute bit the script needs in order to run.
  std::filesystem::permissions(bin + "/notify-send", std::filesystem::perms::owner_all);
  testing::ScopedEnv path("PATH", bin + ":" + std::getenv("PATH"));
  // Exit code 1 matches the "no left file" case in the mistakes test; the on-screen message is in
  // addition to it.
  EXPECT_EQ(Select({"right", "/d/C.psd"}), 1);
  ASSERT_TRUE(testing::WaitForFile(said));
  const std::string text = ReadText(said);
  EXPECT_NE(text.find("No left file is chosen"), std::string::npos) << text;
  EXPECT_NE(text.find("Select left file"), std::string::npos) << text;
}

}  // namespace
}  // namespace tandrel
