// Output files: written aside and put in place whole, never through a link,
// never into a folder another user controls, nothing left on a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/output_file.h"
#include "platform_test_support.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;

// Counts the entries in dir, to see whether a temporary file stands beside the targets.
size_t OutputFolderEntries(const std::string& dir) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++count;
  return count;
}

// Creates, writes and commits in one go, and returns false when Create or Commit fails.
bool WriteOutputWhole(const std::string& path, const std::string& text) {
  COutputFile file;
  std::string reason, refused;
  if (!file.Create(path, reason, refused)) return false;
  std::fputs(text.c_str(), file.Stream());
  return file.Commit(reason);
}

TEST(OutputFileTest, ReplacesWhatStandsAtItsNameOnlyWhenComplete) {
  TempFolder dir;
  const std::string target = dir / "report.html", victim = dir / "victim";
  std::ofstream(victim) << "mine";
  // target is a link to victim; the output must replace the link and leave victim as it was.
  fs::create_symlink(victim, target);
  // Sets umask 027 so that the resulting mode shows the mask applied, giving 0640.
  const mode_t oldMask = ::umask(027);
  const bool written = WriteOutputWhole(target, "new");
  ::umask(oldMask);
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadText(victim), "mine") << "the link is replaced, not written through";
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(ReadText(target), "new");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));

  {
    // dropped goes out of scope without Commit, so the file it wrote aside must be removed at that
    // point.
    COutputFile dropped;
    std::string reason, refused;
    ASSERT_TRUE(dropped.Create(target, reason, refused)) << reason;
    std::fputs("half", dropped.Stream());
    // Three entries: victim, target, and the file written aside.
    EXPECT_EQ(OutputFolderEntries(dir.Path()), 3u) << "the new file is written aside";
  }
  EXPECT_EQ(ReadText(target), "new");
  // Two entries remain: victim and target.
  EXPECT_EQ(OutputFolderEntries(dir.Path()), 2u) << "nothing left of an output not completed";
}

TEST(OutputFileTest, FoldersOfOtherUsersThatEverybodyMayWriteIntoAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user can only be made here as root";
  TempFolder dir;
  const struct {
    uid_t owner;
    mode_t mode;
    bool refused;
  } cases[] = {
      {65534, 0777, true}, {65534, 01777, true}, {65534, 0775, false}, {0, 0777, false}, {0, 01777, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.mode));
    const std::string folder = dir / "shared";
    fs::remove_all(folder);
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    for (const bool create : {false, true}) {
      COutputFolder opened;
      std::string reason, refused;
      // With create set, nothing may be made below a refused folder, and refused names the folder
      // at fault.
      const std::string path = create ? folder + "/made/below" : folder;
      EXPECT_EQ(opened.Open(path, create, reason, refused), !c.refused) << reason;
      if (c.refused) {
        EXPECT_EQ(refused, folder);
        EXPECT_FALSE(fs::exists(folder + "/made"));
      }
    }
  }
}

TEST(OutputFileTest, ALinkWhereASubfolderGoesIsNotEntered) {
  TempFolder dir;
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "elsewhere");
  // out/art is a link to elsewhere, where nothing may be written.
  fs::create_directory_symlink(dir / "elsewhere", dir / "out/art");
  COutputFolder root, below;
  std::string reason, refused;
  ASSERT_TRUE(root.Open(dir / "out", true, reason, refused)) << reason;
  EXPECT_FALSE(below.OpenBelow(root, "art", reason, refused));
  EXPECT_NE(reason.find("a link stands where a folder goes"), std::string::npos) << reason;
  // Missing folders below root are made on the way down.
  ASSERT_TRUE(below.OpenBelow(root, "made/deeper", reason, refused)) << reason;
  COutputFile file;
  ASSERT_TRUE(file.Create(below, "page.html", reason)) << reason;
  ASSERT_TRUE(file.Commit(reason)) << reason;
  EXPECT_TRUE(fs::is_regular_file(dir / "out/made/deeper/page.html"));
  // elsewhere stays empty, so nothing went through the link.
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST(OutputFileTest, AnInterruptedWriterLeavesThePreviousFileAndNoTemporaryOne) {
  TempFolder dir;
  const std::string target = dir / "report.html";
  std::ofstream(target) << "yesterday";
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    // Each signal is tried in a child process, because the signal ends that process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The handlers are put in place before the output file exists.
      RemoveUnfinishedOutputsOnSignal();
      COutputFile file;
      std::string reason, refused;
      if (!file.Create(target, reason, refused)) ::_exit(3);
      std::fputs("half of today", file.Stream());
      // Flushed so that the file written aside really holds data when the signal comes.
      std::fflush(file.Stream());
      ::raise(signal);
      ::_exit(4);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died of that same signal, not exited.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(ReadText(target), "yesterday");
    // Only the old target remains, so the temporary file was removed.
    EXPECT_EQ(OutputFolderEntries(dir.Path()), 1u);
  }
}

}  // namespace
}  // namespace tandrel
