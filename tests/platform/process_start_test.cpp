/*
 * Tests StartDetached, which starts a program with an exact argument list and returns a
 * ProcessStart saying whether it started, with an error text when it did not. The recorder program
 * writes its arguments to the file named by TANDREL_RECORD_FILE, which the fixture points into a
 * temporary folder.
 */
#include "platform/process_start.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <fstream>

#include "platform_test_support.h"

namespace tandrel {
namespace {

using testing::ReadRecordedArguments;
using testing::WaitForFile;

class ProcessStartTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
  std::string record_ = folder_ / "record";
  testing::ScopedEnv recordTo_{"TANDREL_RECORD_FILE", record_};
};

TEST_F(ProcessStartTest, ArgumentsArriveExactlyWithoutAShell) {
  const std::vector<std::string> arguments = {
      "/tmp/my file.psd", "it's \"quoted\".psd", "$(touch pwned) `x` ; | & *.psd", "", "-r"};
  const ProcessStart start = StartDetached(TANDREL_TEST_RECORDER_EXE, arguments);
  ASSERT_TRUE(start.started) << start.error;
  ASSERT_TRUE(WaitForFile(record_));
  EXPECT_EQ(ReadRecordedArguments(record_), arguments);
  // A relative path: had a shell run the argument, pwned would have appeared in the current
  // folder.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ProcessStartTest, AFailedStartSaysWhy) {
  const std::string notProgram = folder_ / "not-a-program";
  std::ofstream(notProgram) << "plain text, no interpreter line\n";
  ::chmod(notProgram.c_str(), 0755);
  const std::string script = folder_ / "script";
  std::ofstream(script) << "#!/no/such/interpreter -f\necho hi\n";
  ::chmod(script.c_str(), 0755);
  const struct {
    std::string program;
    const char* reason;
  } cases[] = {
      {folder_ / "missing", "No such file or directory"},
      {notProgram, "Exec format error"},
      {folder_.Path(), "Permission denied"},
      {script, "its interpreter '/no/such/interpreter' is missing"},
  };
  // A missing file, a file without a #! line, a folder, and a script whose interpreter is missing
  // each give their own reason, and for the script the interpreter's path is named.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const ProcessStart start = StartDetached(c.program, {"x.psd"});
    EXPECT_FALSE(start.started);
    EXPECT_EQ(start.error, "cannot start '" + c.program + "': " + c.reason);
  }
}

// The started program's standard streams are its own, not ours.
TEST_F(ProcessStartTest, TheProgramGetsNoneOfTheCallersStreams) {
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  // Standard output points at the pipe only while StartDetached runs and is then restored, so the
  // test's own output is unaffected.
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(output[1], STDOUT_FILENO);
  const std::string release = folder_ / "release";
  testing::ScopedEnv hold("TANDREL_RECORD_HOLD", release);
  const ProcessStart start = StartDetached(TANDREL_TEST_RECORDER_EXE, {"x"});
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(output[1]);
  ASSERT_TRUE(start.started) << start.error;
  ASSERT_TRUE(WaitForFile(record_));
  // Its end comes while the program still runs (which waits for `release`).
  pollfd wait{output[0], POLLIN, 0};
  ASSERT_EQ(::poll(&wait, 1, 5000), 1) << "the program holds the pipe";
  char byte;
  // read returning 0 means end of file while the program still waits, so it never got our standard
  // output.
  EXPECT_EQ(::read(output[0], &byte, 1), 0);
  // Creating the release file lets the held recorder end.
  std::ofstream(release).put('x');
  ::close(output[0]);
}

}  // namespace
}  // namespace tandrel
