/*
 * Tests how the program picks and starts an outside image editor for a file. OpenInPhotoshop takes
 * the editor from the settings store, or else from desktop entries found through DesktopFolders,
 * and reports kStarted, kNothing or kFailed together with a message. The editor used is
 * tandrel-test-recorder, which writes the arguments it got, each followed by a NUL, into the file
 * that TANDREL_RECORD_FILE names. SplitExecLine and ImageEditor::ArgumentsFor are tested on their
 * own for how an Exec line becomes a program and its arguments.
 */
#include "platform/image_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/tandrel_settings.h"
#include "platform_test_support.h"

namespace tandrel {
namespace {

using testing::ReadRecordedArguments;
using testing::WaitForFile;

class OpenInPhotoshopTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
  std::string record_ = folder_ / "record";
  // Children inherit the environment, so the recorder started by the code under test writes to
  // record_.
  testing::ScopedEnv recordTo_{"TANDREL_RECORD_FILE", record_};
  // Declared after folder_ so that the settings file lies inside the temporary folder.
  CSettingsStore store_{folder_ / "Tandrel.conf"};
  DesktopFolders none_;  // a desktop without applications
};

TEST_F(OpenInPhotoshopTest, StartsTheEditorWithOnlyTheSidesFullName) {
  ASSERT_TRUE(store_.WriteString(kSettingPhotoshopPath, TANDREL_TEST_RECORDER_EXE));
  // Names with spaces and quotes must reach the editor as a single argument, unchanged.
  for (const std::string name : {"/d/plain.psd", "/d/with space 'and' \"quotes\".psd"}) {
    // Removed first so that WaitForFile sees the record of this start, not that of the previous
    // one.
    std::filesystem::remove(record_);
    const EditorStart start = OpenInPhotoshop(store_, none_, name);
    ASSERT_EQ(start.outcome, EditorStart::Outcome::kStarted) << start.message;
    ASSERT_TRUE(WaitForFile(record_));
    EXPECT_EQ(ReadRecordedArguments(record_), std::vector<std::string>{name});
  }
}

TEST_F(OpenInPhotoshopTest, NoEditorMeansNothingHappens) {
  const std::string notExecutable = folder_ / "editor";
  std::ofstream(notExecutable) << "#!/bin/sh\n";
  ::chmod(notExecutable.c_str(), 0644);
  // Unset, empty, missing, not executable, and a folder: each gives kNothing with no message,
  // since having nothing to start is not an error.
  for (const std::optional<std::string>& setting :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional(folder_ / "missing"),
        std::optional(notExecutable), std::optional(folder_.Path())}) {
    if (setting)
      store_.WriteString(kSettingPhotoshopPath, *setting);
    else
      store_.Delete(kSettingPhotoshopPath);
    const EditorStart start = OpenInPhotoshop(store_, none_, "/d/a.psd");
    EXPECT_EQ(start.outcome, EditorStart::Outcome::kNothing) << setting.value_or("(none)");
    EXPECT_TRUE(start.message.empty());
  }
}

TEST_F(OpenInPhotoshopTest, AnEditorThatCannotStartGivesTheMessage) {
  const std::string broken = folder_ / "editor";
  // Executable but without a #! line, so starting it fails with ENOEXEC, whose text ends the
  // message.
  std::ofstream(broken) << "no interpreter line\n";
  ::chmod(broken.c_str(), 0755);
  store_.WriteString(kSettingPhotoshopPath, broken);
  const EditorStart start = OpenInPhotoshop(store_, none_, "/d/a.psd");
  EXPECT_EQ(start.outcome, EditorStart::Outcome::kFailed);
  EXPECT_EQ(start.message, "cannot start '" + broken + "': Exec format error");
}

// A desktop: the user's list names this program first, then an editor; the
// system has another editor and one that is removed for the type.
class DesktopEditorTest : public OpenInPhotoshopTest {
 protected:
  void SetUp() override {
    // config holds the user's mimeapps.list, and data lists the local folder before the system
    // one, each with an applications folder.
    folders_.config = {folder_ / "config"};
    folders_.data = {folder_ / "local", folder_ / "system"};
    for (const char* dir : {"config", "local/applications", "system/applications"})
      std::filesystem::create_directories(folder_ / dir);
    // tandrel.desktop is the entry for this program, which the choice must pass over.
    Entry("local/applications/tandrel.desktop", "Tandrel", std::string(TANDREL_TEST_RECORDER_EXE) + " %F");
    // Paint Studio's line quotes the program path and uses %U, %c and %%, so the start test can
    // check each of them.
    Entry("local/applications/paint.desktop", "Paint Studio",
          std::string("\"") + TANDREL_TEST_RECORDER_EXE + "\" --open %U --title=%c 100%%");
    Entry("system/applications/other.desktop", "Other", std::string(TANDREL_TEST_RECORDER_EXE));
    Entry("system/applications/gone.desktop", "Gone", "/nowhere/gone %f");
    // The system cache lists gone.desktop, whose program does not exist, before other.desktop.
    std::ofstream(folder_ / "system/applications/mimeinfo.cache")
        << "[MIME Cache]\nimage/vnd.adobe.photoshop=gone.desktop;other.desktop;\n";
  }
  void Entry(const std::string& file, const std::string& name, const std::string& exec) {
    std::ofstream(folder_ / file) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\n";
  }
  // Rewrites the user's list each time; an empty text leaves the file in place with no sections.
  void UserList(const std::string& text) { std::ofstream(folder_ / "config/mimeapps.list") << text; }
  DesktopFolders folders_;
};

TEST_F(DesktopEditorTest, TheDefaultApplicationOtherThanThisProgramIsChosen) {
  const struct {
    const char* what;
    std::string list;
    const char* name;
  } cases[] = {
      {"the user's default after this program",
       "[Default Applications]\nimage/vnd.adobe.photoshop=tandrel.desktop;paint.desktop;\n", "Paint Studio"},
      {"an added association", "[Added Associations]\nimage/vnd.adobe.photoshop=paint.desktop;\n", "Paint Studio"},
      {"no list: the installed application that opens the type (one that cannot start is passed)", "", "Other"},
      {"removed for the type",
       "[Added Associations]\nimage/vnd.adobe.photoshop=paint.desktop;\n[Removed Associations]\n"
       "image/vnd.adobe.photoshop=paint.desktop;other.desktop;\n",
       nullptr},
  };
  // Each case replaces the list; in the last case both candidates are removed for the type, so no
  // editor is found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UserList(c.list);
    const std::optional<ImageEditor> editor = ChooseImageEditor(store_, folders_);
    ASSERT_EQ(editor.has_value(), c.name != nullptr);
    if (editor) {
      EXPECT_EQ(editor->name, c.name);
    }
  }
  // The setting comes first when it names a program.
  UserList("[Default Applications]\nimage/vnd.adobe.photoshop=paint.desktop;\n");
  ASSERT_TRUE(store_.WriteString(kSettingPhotoshopPath, TANDREL_TEST_RECORDER_EXE));
  // An editor named by the setting takes the file name of its executable as its name.
  EXPECT_EQ(ChooseImageEditor(store_, folders_)->name, "tandrel-test-recorder");
}

TEST_F(DesktopEditorTest, TheEntrysCommandLineStartsTheEditorOnTheFile) {
  UserList("[Default Applications]\nimage/vnd.adobe.photoshop=paint.desktop;\n");
  // The quote, the double quotes and $HOME must arrive literally as one argument.
  const std::string name = "/d/it's \"a\" $HOME.psd";
  const EditorStart start = OpenInPhotoshop(store_, folders_, name);
  ASSERT_EQ(start.outcome, EditorStart::Outcome::kStarted) << start.message;
  ASSERT_TRUE(WaitForFile(record_));
  // %U becomes the file, %c the entry's Name and %% a single percent sign, while the quoted path
  // is taken off as the program.
  EXPECT_EQ(ReadRecordedArguments(record_),
            (std::vector<std::string>{"--open", name, "--title=Paint Studio", "100%"}));
}

TEST(ExecLine, QuotingAndEscapesAsDesktopEntriesWriteThem) {
  const struct {
    const char* exec;
    std::optional<std::vector<std::string>> words;
  } cases[] = {
      {"gimp-2.10 %U", std::vector<std::string>{"gimp-2.10", "%U"}},
      {"  krita   %f ", std::vector<std::string>{"krita", "%f"}},
      {"\"/opt/My App/run\" \"a \\\"b\\\" \\$c\"", std::vector<std::string>{"/opt/My App/run", "a \"b\" $c"}},
      {"run \"unclosed", std::nullopt},
      {"run 'unclosed", std::nullopt},
  };
  // Runs of spaces give no empty words, backslash escapes inside double quotes are undone, field
  // codes stay as written, and an unclosed quote of either kind gives nullopt.
  for (const auto& c : cases) EXPECT_EQ(SplitExecLine(c.exec), c.words) << c.exec;
}

// What each Exec line starts on a file, as desktops' launchers read them:
// codes inside an argument, single quotes and backslashes, and a command
// for a shell, which gets the file as one shell word whatever its name.
TEST(ExecLine, FieldCodesQuotesAndEscapesGiveTheArguments) {
  // A file name with a single quote, double quotes and a command substitution, to check that it
  // never reaches a shell unquoted.
  const std::string file = "/d/it's \"a\" $(rm x).psd";
  // The file as one single-quoted shell word, in which each single quote becomes quote,
  // backslash-quote, quote.
  const std::string shellWord = "'/d/it'\\''s \"a\" $(rm x).psd'";
  const struct {
    const char* exec;
    std::vector<std::string> arguments;  // after the program
  } cases[] = {
      {"gimp %U", {file}},
      {"app --file=%f", {"--file=" + file}},
      {"app --new %F --fast", {"--new", file, "--fast"}},
      {"app", {file}},
      {"app 'a b' c\\ d %f", {"a b", "c d", file}},
      {"sh -c \"prog %f\"", {"-c", "prog " + shellWord}},
      {"sh -c 'prog --in %f'", {"-c", "prog --in " + shellWord}},
      {"app \"%f\"", {file}},
      {"app 100%% %c %i %k", {"100%", "Paint", file}},
  };
  // A line without a file code gets the file appended; %f is replaced even inside an argument or
  // double quotes; in a sh -c command the file goes in as the shell word; %i and %k add nothing
  // and %c gives the editor's name.
  for (const auto& c : cases) {
    const std::optional<std::vector<std::string>> words = SplitExecLine(c.exec);
    ASSERT_TRUE(words && !words->empty()) << c.exec;
    // The first word is the program, and the rest are the argument template that ArgumentsFor
    // fills in.
    const ImageEditor editor{"Paint", words->front(), std::vector<std::string>(words->begin() + 1, words->end())};
    EXPECT_EQ(editor.ArgumentsFor(file), c.arguments) << c.exec;
  }
}

}  // namespace
}  // namespace tandrel
