// The README's git recipes, run as written in a repository made here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"

namespace tandrel {
namespace {

using namespace fixtures;
namespace fs = std::filesystem;

// The README's indented command block that holds `marker`, one command a line.
std::vector<std::string> ReadmeCommands(const std::string& marker) {
  std::ifstream readme(std::string(TANDREL_SOURCE_DIR) + "/README.md");
  std::vector<std::string> block;
  std::string line;
  bool found = false;
  while (std::getline(readme, line)) {
    if (line.rfind("    ", 0) == 0) {
      block.push_back(line.substr(4));
      found = found || line.find(marker) != std::string::npos;
    } else if (found) {
      break;
    } else {
      block.clear();
    }
  }
  return found ? block : std::vector<std::string>{};
}

DocumentSpec Design(const std::string& topName, uint8_t compositeValue) {
  DocumentSpec spec;
  spec.layers = {PlainLayer("Bottom", {0, 0, 4, 4}), PlainLayer(topName, {0, 0, 2, 2})};
  spec.composite.assign(4 * 4 * 3, 0x40);
  spec.composite[0] = compositeValue;
  return spec;
}

class GitRecipesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
    repo_ = fs::temp_directory_path() / ("tandrel-git-" + std::to_string(::getpid()));
    fs::remove_all(repo_);
    fs::create_directories(repo_);
    ASSERT_EQ(Shell("git init -q . && git config user.email test@example.invalid && git config user.name Test && "
                    "git config commit.gpgsign false")
                  .exitCode,
              0);
  }
  void TearDown() override {
    if (!repo_.empty()) fs::remove_all(repo_);
  }

  // Runs a shell command in the repository, with tandrel-diff first on the
  // PATH and no settings of this machine's user.
  testing::ToolResult Shell(const std::string& command) {
    const std::string toolDir = fs::path(TANDREL_DIFF_EXE).parent_path().string();
    const std::string full = "cd " + testing::ShellQuote(repo_.string()) + " && env HOME=" +
                             testing::ShellQuote(repo_.string()) + " GIT_CONFIG_NOSYSTEM=1 GIT_PAGER=cat PAGER=cat" +
                             " PATH=" + testing::ShellQuote(toolDir) + ":\"$PATH\" sh -c " +
                             testing::ShellQuote(command) + " 2>&1";
    return testing::RunShell(full);
  }

  void Write(const std::string& name, const DocumentSpec& spec) { WriteFile((repo_ / name).string(), BuildPsd(spec)); }

  void RunReadme(const std::string& marker) {
    const std::vector<std::string> commands = ReadmeCommands(marker);
    ASSERT_FALSE(commands.empty()) << "no README command block with " << marker;
    for (const std::string& command : commands) {
      const auto result = Shell(command);
      ASSERT_EQ(result.exitCode, 0) << command << "\n" << result.out;
    }
  }

  fs::path repo_;
};

// Git hands textconv a temporary file: the text must not depend on its name,
// or every diff of a PSD would show a changed line.
TEST_F(GitRecipesTest, TextconvShowsNoChangeForTheSameLayersUnderAnotherName) {
  RunReadme("diff.psd.textconv");
  Write("art.psd", Design("Top", 0x40));
  ASSERT_EQ(Shell("git add -A && git commit -q -m one").exitCode, 0);
  // The same layers under a new name; only a composite byte differs, so git
  // sees a changed file and runs the textconv on both sides.
  fs::remove(repo_ / "art.psd");
  Write("copy.psd", Design("Top", 0x41));
  ASSERT_EQ(Shell("git add -A && git commit -q -m two").exitCode, 0);

  for (const char* command : {"git diff -M HEAD~1 HEAD", "git log -p -M -1"}) {
    const auto result = Shell(command);
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("rename to copy.psd"), std::string::npos) << command << "\n" << result.out;
    EXPECT_EQ(result.out.find("@@"), std::string::npos) << command << "\n" << result.out;
  }

  // A real change shows as the layer lines that changed.
  Write("copy.psd", Design("Renamed", 0x41));
  ASSERT_EQ(Shell("git commit -q -a -m three").exitCode, 0);
  const auto changed = Shell("git diff HEAD~1 HEAD");
  EXPECT_NE(changed.out.find("\n-  [layer] Top  "), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("\n+  [layer] Renamed  "), std::string::npos) << changed.out;
  EXPECT_EQ(changed.out.find("Bottom"), changed.out.rfind("Bottom")) << "unchanged lines appear once, as context";
}

// The difftool recipe goes through every changed file, although each differs
// (status 1).
TEST_F(GitRecipesTest, DifftoolShowsEveryFile) {
  Write("a.psd", Design("Alpha", 0x40));
  Write("b.psd", Design("Beta", 0x40));
  ASSERT_EQ(Shell("git add -A && git commit -q -m one").exitCode, 0);
  Write("a.psd", Design("Alpha 2", 0x40));
  Write("b.psd", Design("Beta 2", 0x40));
  const std::vector<std::string> commands = ReadmeCommands("difftool.tandrel.cmd");
  ASSERT_FALSE(commands.empty());
  std::string output;
  for (const std::string& command : commands) {
    const auto result = Shell(command);
    EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.out;
    output += result.out;
  }
  EXPECT_NE(output.find("Alpha 2"), std::string::npos) << output;
  EXPECT_NE(output.find("Beta 2"), std::string::npos) << output;
}

// The revisions recipe: every PSD that changed between two commits, as one
// folder comparison.
TEST_F(GitRecipesTest, DirDiffComparesEveryChangedDocumentOfTwoRevisions) {
  Write("kept.psd", Design("Kept", 0x40));
  Write("art.psd", Design("Top", 0x40));
  fs::create_directories(repo_ / "icons");
  Write("icons/old.psd", Design("Old", 0x40));
  ASSERT_EQ(Shell("git add -A && git commit -q -m one && git tag v1.0").exitCode, 0);
  Write("art.psd", Design("Renamed", 0x40));
  fs::remove(repo_ / "icons/old.psd");
  Write("icons/new.psd", Design("New", 0x40));
  ASSERT_EQ(Shell("git add -A && git commit -q -m two && git tag v2.0").exitCode, 0);

  const std::vector<std::string> commands = ReadmeCommands("difftool --dir-diff");
  ASSERT_EQ(commands.size(), 1u);
  const auto result = Shell(commands[0]);
  const std::string lines =
      "differs     art.psd: 2 rows differ\n"
      "onlyRight   icons/new.psd\n"
      "onlyLeft    icons/old.psd\n"
      "3 documents: 0 same, 1 differ, 1 only left, 1 only right, 0 cannot be opened\n";
  EXPECT_EQ(result.out.substr(0, lines.size()), lines);
  // git passes the status on, and says so.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out.substr(lines.size()), "warning: failed: 1\n");
}

}  // namespace
}  // namespace tandrel
