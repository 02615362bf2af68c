/*
 * Tests CShellMenu, the file-manager context menu for PSD and PSB files. Each menu is built from a
 * settings store, a flag folder, a hold mode and a fallback program path. Initialize decides from
 * the first selected file's extension whether the menu applies. QueryContextMenu lists "Select
 * left file" alone, or also "Select right file" while a left file is stored in the flag folder.
 * InvokeCommand 0 stores the left file, and 1 starts the program named by AppPath (or the
 * fallback) with the left and right names; the fixture's AppPath is the recorder, which writes
 * those names to record_. Item pictures are looked up beside the program or in its installed
 * share/tandrel folder.
 */
#include "platform/shell_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>

#include "platform/install_layout.h"
#include "platform/tandrel_settings.h"
#include "platform_test_support.h"

namespace tandrel {
namespace {

using testing::ReadRecordedArguments;
using testing::WaitForFile;

class ShellMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store_.WriteString(kSettingAppPath, TANDREL_TEST_RECORDER_EXE)); }

  // One menu request on `selection`, as the file manager makes it.
  CShellMenu Menu(const std::vector<std::string>& selection, std::string fallback = {}) {
    // Initialize is expected to succeed, so callers must pass a selection that takes the menu. The
    // fallback program is used when AppPath does not name a runnable program.
    CShellMenu menu({&store_, folder_.Path(), FlagHold::kHeld, std::move(fallback)});
    EXPECT_TRUE(menu.Initialize(selection));
    return menu;
  }
  static std::vector<std::string> Texts(const std::vector<ShellMenuItem>& items) {
    std::vector<std::string> texts;
    for (const ShellMenuItem& item : items) texts.push_back(item.text);
    return texts;
  }

  testing::TempFolder folder_;
  CSettingsStore store_{folder_ / "Tandrel.conf"};
  std::string record_ = folder_ / "record";
  testing::ScopedEnv recordTo_{"TANDREL_RECORD_FILE", record_};
};

// The extension test ignores case and needs the name to end exactly in ".psd" or ".psb"; a bare
// ".psd" counts, while a trailing space or ".bak" does not.
TEST_F(ShellMenuTest, OnlyNamesEndingInPsdOrPsbInAnyCaseGetTheMenu) {
  const struct {
    const char* name;
    bool shown;
  } cases[] = {
      {"photo.psd", true},      {"PHOTO.PSD", true},  {"photo.Psd", true},       {"/d/x/photo.pSd", true},
      {".psd", true},           {"psd", false},       {"photo.psd.bak", false},  {"a.ps", false},
      {"photo.psd ", false},    {"photo_psd", false}, {"", false},
      {"poster.psb", true},     {"POSTER.PSB", true}, {"/d/poster.pSb", true},   {"poster.psbx", false},
      {"poster.ps", false},     {"poster.pdb", false},
  };
  for (const auto& c : cases) {
    CShellMenu menu({&store_, folder_.Path(), FlagHold::kHeld, {}});
    EXPECT_EQ(menu.Initialize({c.name}), c.shown) << c.name;
  }
  CShellMenu menu({&store_, folder_.Path(), FlagHold::kHeld, {}});
  EXPECT_FALSE(menu.Initialize({}));
  // Only the first file counts, so a .txt first hides the menu even with a PSD second.
  EXPECT_FALSE(menu.Initialize({"a.txt", "b.psd"})) << "only the first file of a selection counts";
}

TEST_F(ShellMenuTest, TheMenuFollowsTheLeftFileState) {
  EXPECT_EQ(Texts(Menu({"/d/A.psd"}).QueryContextMenu(0)), std::vector<std::string>{"Tandrel - Select left file"});
  // With kMenuDefaultOnly, no items are offered in either state.
  EXPECT_TRUE(Menu({"/d/A.psd"}).QueryContextMenu(kMenuDefaultOnly).empty());

  // Two selected files: only the first is stored.
  ASSERT_TRUE(Menu({"/d/first.psd", "/d/second.psd"}).InvokeCommand(0));
  // Of a two-file selection, only the first file becomes the left file.
  EXPECT_EQ(CSelectedFlag(folder_.Path()).Peek(), "/d/first.psd");

  const std::vector<ShellMenuItem> items = Menu({"/d/C.psd"}).QueryContextMenu(0);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "Tandrel - Select right file");
  // commandOffset is the number InvokeCommand takes, independent of the order the items are shown
  // in: right lists first but keeps offset 1.
  EXPECT_EQ(items[0].commandOffset, 1u);
  EXPECT_EQ(items[1].text, "Tandrel - Select left file");
  EXPECT_EQ(items[1].commandOffset, 0u);
  EXPECT_TRUE(Menu({"/d/C.psd"}).QueryContextMenu(kMenuDefaultOnly).empty());

  // Choosing right uses up the left file, so the next menu shows only "Select left" again.
  ASSERT_TRUE(Menu({"/d/C.psd"}).InvokeCommand(1));
  EXPECT_EQ(Texts(Menu({"/d/D.psd"}).QueryContextMenu(0)), std::vector<std::string>{"Tandrel - Select left file"});
}

TEST_F(ShellMenuTest, LeftALeftBRightCStartsTheProgramWithExactlyBAndC) {
  // Quotes, a dollar sign and spaces reach the program unchanged as single arguments. The second
  // "left" replaces A.
  const std::string b = "/d/it's \"B\" $HOME.psd", c = "/d/my C.psd";
  ASSERT_TRUE(Menu({"/d/A.psd"}).InvokeCommand(0));
  ASSERT_TRUE(Menu({b}).InvokeCommand(0));
  ASSERT_TRUE(Menu({c}).InvokeCommand(1));
  ASSERT_TRUE(WaitForFile(record_));
  EXPECT_EQ(ReadRecordedArguments(record_), (std::vector<std::string>{b, c}));
}

// Nothing compared, nothing used up: the left file stays for the next try.
TEST_F(ShellMenuTest, AStartThatFailsKeepsTheLeftFile) {
  const struct {
    const char* what;
    std::optional<std::string> appPath;
    const char* error;
  } cases[] = {
      {"no program at all", std::nullopt, "the program's location (\"AppPath\") is not set"},
      {"a program that is gone", "/nowhere/tandrel", "cannot start '/nowhere/tandrel': No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.appPath) {
      ASSERT_TRUE(store_.WriteString(kSettingAppPath, *c.appPath));
    } else {
      ASSERT_TRUE(store_.Delete(kSettingAppPath));
    }
    CShellMenu menu = Menu({"/d/B.psd"});
    ASSERT_TRUE(menu.StoreLeft("/d/A.psd"));
    const ProcessStart start = menu.CompareWithLeft("/d/B.psd");
    EXPECT_FALSE(start.started);
    EXPECT_EQ(start.error, c.error);
    EXPECT_EQ(CSelectedFlag(folder_.Path()).Peek(), "/d/A.psd");
  }
  // The pause gives any wrongly started recorder time to write, so the absence of the file means
  // nothing ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(record_));
}

// A stored "AppPath" that no longer runs gives way to the installed program;
// one that runs still comes first.
TEST_F(ShellMenuTest, TheInstalledProgramWinsOverAStaleAppPath) {
  // A stale AppPath yields the fallback; the peer program does run, so a stored AppPath naming it
  // is kept ahead of the fallback.
  ASSERT_TRUE(store_.WriteString(kSettingAppPath, "/nowhere/tandrel"));
  EXPECT_EQ(Menu({"/d/B.psd"}, TANDREL_TEST_RECORDER_EXE).AppPath(), TANDREL_TEST_RECORDER_EXE);
  ASSERT_TRUE(store_.WriteString(kSettingAppPath, TANDREL_TEST_PEER_EXE));
  EXPECT_EQ(Menu({"/d/B.psd"}, TANDREL_TEST_RECORDER_EXE).AppPath(), TANDREL_TEST_PEER_EXE);
}

TEST_F(ShellMenuTest, WithoutAppPathTheProgramBesideTheExtensionIsStarted) {
  ASSERT_TRUE(store_.Delete(kSettingAppPath));
  CShellMenu menu = Menu({"/d/B.psd"}, TANDREL_TEST_RECORDER_EXE);
  ASSERT_TRUE(menu.StoreLeft("/d/A.psd"));
  ASSERT_TRUE(menu.CompareWithLeft("/d/B.psd").started);
  ASSERT_TRUE(WaitForFile(record_));
  EXPECT_EQ(ReadRecordedArguments(record_), (std::vector<std::string>{"/d/A.psd", "/d/B.psd"}));
}

TEST_F(ShellMenuTest, RightWithoutALeftFileStartsNothing) {
  // No left file is stored, so nothing is started.
  EXPECT_FALSE(Menu({"/d/B.psd"}).CompareWithLeft("/d/B.psd").started);
}

TEST_F(ShellMenuTest, CommandsAndHelpTextsOfTheTwoItemsOnly) {
  CShellMenu menu = Menu({"/d/A.psd"});
  // Offset 2 is not an item, so it stores no left file.
  EXPECT_FALSE(menu.InvokeCommand(2));
  EXPECT_FALSE(CSelectedFlag(folder_.Path()).IsSet());
  EXPECT_EQ(menu.GetCommandString(0, CommandStringKind::kHelpText), "Tandrel - Select left file");
  EXPECT_EQ(menu.GetCommandString(1, CommandStringKind::kHelpText), "Tandrel - Select right file");
  EXPECT_EQ(menu.GetCommandString(2, CommandStringKind::kHelpText), std::nullopt);
  // Only help texts exist; verb and validate strings are absent even for valid offsets.
  EXPECT_EQ(menu.GetCommandString(0, CommandStringKind::kVerb), std::nullopt);
  EXPECT_EQ(menu.GetCommandString(1, CommandStringKind::kValidate), std::nullopt);
}

// Installed, the pictures lie in PREFIX/share/tandrel for PREFIX/bin/tandrel;
// beside the program (a build tree) wins.
TEST_F(ShellMenuTest, PicturesComeFromTheInstalledDataFolder) {
  // The program file itself need not exist; only its folder is used to find pictures.
  const std::string program = folder_ / "bin/tandrel";
  std::filesystem::create_directories(folder_ / "bin");
  std::filesystem::create_directories(folder_ / "share/tandrel");
  std::ofstream(folder_ / "share/tandrel/stl.data") << "BM";
  ASSERT_TRUE(store_.WriteString(kSettingAppPath, program));
  std::vector<ShellMenuItem> items = Menu({"/d/B.psd"}).QueryContextMenu(0);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].picture, folder_ / "share/tandrel/stl.data");
  std::ofstream(folder_ / "bin/stl.data") << "BM";
  items = Menu({"/d/B.psd"}).QueryContextMenu(0);
  EXPECT_EQ(items[0].picture, folder_ / "bin/stl.data");
  // Candidates are tried in order: beside the program, then ../share/tandrel.
  EXPECT_EQ(DataFileCandidates("/usr/bin", "manual.html"),
            (std::vector<std::string>{"/usr/bin/manual.html", "/usr/share/tandrel/manual.html"}));
}

TEST_F(ShellMenuTest, PicturesComeFromTheProgramsFolder) {
  const std::string program = folder_ / "tandrel";
  std::ofstream(folder_ / kLeftPictureName) << "BM";
  std::ofstream(folder_ / kRightPictureName) << "BM";
  ASSERT_TRUE(store_.WriteString(kSettingAppPath, program));
  ASSERT_TRUE(Menu({"/d/A.psd"}).StoreLeft("/d/A.psd"));
  const std::vector<ShellMenuItem> items = Menu({"/d/B.psd"}).QueryContextMenu(0);
  ASSERT_EQ(items.size(), 2u);
  // The right item, listed first, takes kRightPictureName and the left item takes
  // kLeftPictureName.
  EXPECT_EQ(items[0].picture, folder_ / "str.data");
  EXPECT_EQ(items[1].picture, folder_ / "stl.data");

  ASSERT_TRUE(store_.Delete(kSettingAppPath));
  // With no AppPath and no fallback there is no program folder, so items have no picture.
  for (const ShellMenuItem& item : Menu({"/d/B.psd"}).QueryContextMenu(0)) EXPECT_EQ(item.picture, "");
}

}  // namespace
}  // namespace tandrel
