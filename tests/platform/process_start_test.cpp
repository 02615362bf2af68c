#include "platform/process_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/tandrel_settings.h"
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
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ProcessStartTest, AFailedStartSaysWhy) {
  const std::string notProgram = folder_ / "not-a-program";
  std::ofstream(notProgram) << "plain text, no interpreter line\n";
  ::chmod(notProgram.c_str(), 0755);
  const struct {
    std::string program;
    const char* reason;
  } cases[] = {
      {folder_ / "missing", "No such file or directory"},
      {notProgram, "Exec format error"},
      {folder_.Path(), "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const ProcessStart start = StartDetached(c.program, {"x.psd"});
    EXPECT_FALSE(start.started);
    EXPECT_EQ(start.error, "cannot start '" + c.program + "': " + c.reason);
  }
}

class OpenInPhotoshopTest : public ProcessStartTest {
 protected:
  CSettingsStore store_{folder_ / "Tandrel.conf"};
};

TEST_F(OpenInPhotoshopTest, StartsTheEditorWithOnlyTheSidesFullName) {
  ASSERT_TRUE(store_.WriteString(kSettingPhotoshopPath, TANDREL_TEST_RECORDER_EXE));
  for (const std::string name : {"/d/plain.psd", "/d/with space 'and' \"quotes\".psd"}) {
    std::filesystem::remove(record_);
    const EditorStart start = OpenInPhotoshop(store_, name);
    ASSERT_EQ(start.outcome, EditorStart::Outcome::kStarted) << start.message;
    ASSERT_TRUE(WaitForFile(record_));
    EXPECT_EQ(ReadRecordedArguments(record_), std::vector<std::string>{name});
  }
}

TEST_F(OpenInPhotoshopTest, NoEditorMeansNothingHappens) {
  const std::string notExecutable = folder_ / "editor";
  std::ofstream(notExecutable) << "#!/bin/sh\n";
  ::chmod(notExecutable.c_str(), 0644);
  for (const std::optional<std::string>& setting :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional(folder_ / "missing"),
        std::optional(notExecutable), std::optional(folder_.Path())}) {
    if (setting)
      store_.WriteString(kSettingPhotoshopPath, *setting);
    else
      store_.Delete(kSettingPhotoshopPath);
    const EditorStart start = OpenInPhotoshop(store_, "/d/a.psd");
    EXPECT_EQ(start.outcome, EditorStart::Outcome::kNothing) << setting.value_or("(none)");
    EXPECT_TRUE(start.message.empty());
  }
}

TEST_F(OpenInPhotoshopTest, AnEditorThatCannotStartGivesTheMessage) {
  const std::string broken = folder_ / "editor";
  std::ofstream(broken) << "no interpreter line\n";
  ::chmod(broken.c_str(), 0755);
  store_.WriteString(kSettingPhotoshopPath, broken);
  const EditorStart start = OpenInPhotoshop(store_, "/d/a.psd");
  EXPECT_EQ(start.outcome, EditorStart::Outcome::kFailed);
  EXPECT_EQ(start.message, "cannot start '" + broken + "': Exec format error");
}

}  // namespace
}  // namespace tandrel
