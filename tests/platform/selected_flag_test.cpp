/*
 * Tests CSelectedFlag, a file in a folder that holds one chosen file name, with Store to write,
 * Peek to read, Take to read and remove, and IsSet to test. In held mode the choice lasts only
 * while the process that stored it lives; in plain mode it stays until taken. A peer test program
 * started by StartHolder holds a flag from another process, while the fixture's flag_ watches the
 * same folder. Contents that do not parse read as no flag and are removed, and among concurrent
 * takers only one receives the name.
 */
#include "platform/selected_flag.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform_test_support.h"

namespace tandrel {
namespace {

using testing::Spawn;
using testing::WaitExit;
using testing::WaitForFile;

class SelectedFlagTest : public ::testing::Test {
 protected:
  // A second process that chooses `name` and holds the flag until stopped.
  pid_t StartHolder(const std::string& name) {
    std::filesystem::remove(folder_ / "held.ready");
    const pid_t pid = Spawn(TANDREL_TEST_PEER_EXE, {"hold", folder_.Path(), name});
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(WaitForFile(folder_ / "held.ready"));
    return pid;
  }
  // The peer must exit with 0 after SIGTERM, which shows it ended through its own handling rather
  // than being killed.
  static void StopHolder(pid_t pid) {
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitExit(pid), 0);
  }

  testing::TempFolder folder_;
  CSelectedFlag flag_{folder_.Path()};
};

TEST_F(SelectedFlagTest, LeftTwiceReplacesAndTakingClears) {
  // The same steps run in both modes; each pass leaves the flag empty for the next.
  for (FlagHold hold : {FlagHold::kHeld, FlagHold::kPlain}) {
    EXPECT_FALSE(flag_.IsSet());
    ASSERT_TRUE(flag_.Store("/d/A.psd", hold));
    EXPECT_EQ(flag_.Peek(), "/d/A.psd");
    // A name may contain a newline and spaces and still comes back whole.
    ASSERT_TRUE(flag_.Store("/d/with\nnewline and space.psd", hold));
    EXPECT_EQ(flag_.Take(), "/d/with\nnewline and space.psd");
    EXPECT_FALSE(flag_.IsSet());
    EXPECT_EQ(flag_.Take(), std::nullopt);
  }
  // Only the flag file itself is ever left in the folder, never a temporary.
  ASSERT_TRUE(flag_.Store("/d/A.psd", FlagHold::kHeld));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
    names.push_back(entry.path().filename());
  // After a held Store, the folder holds only the flag file, under kSelectedFlagName.
  EXPECT_EQ(names, std::vector<std::string>{kSelectedFlagName});
}

TEST_F(SelectedFlagTest, TheHoldersEndClearsTheFlag) {
  const pid_t holder = StartHolder("/d/A.psd");
  EXPECT_EQ(flag_.Peek(), "/d/A.psd");
  StopHolder(holder);
  EXPECT_FALSE(flag_.IsSet());
  EXPECT_EQ(flag_.Take(), std::nullopt);
  ASSERT_TRUE(flag_.Store("/d/B.psd", FlagHold::kHeld));
  EXPECT_EQ(flag_.Peek(), "/d/B.psd");
}

// A plain Store over another process's held choice replaces it, so that holder's end no longer
// clears the flag.
TEST_F(SelectedFlagTest, AReplacedHolderEndingDoesNotClearTheNewChoice) {
  const pid_t holder = StartHolder("/d/A.psd");
  ASSERT_TRUE(flag_.Store("/d/B.psd", FlagHold::kPlain));
  StopHolder(holder);
  EXPECT_EQ(flag_.Peek(), "/d/B.psd");
}

// Our earlier held Store is replaced by the peer's choice. When the peer ends, the flag clears
// even though this process, which held the earlier choice, still runs.
TEST_F(SelectedFlagTest, OurOldLockDoesNotKeepAnotherProcesssChoiceAlive) {
  ASSERT_TRUE(flag_.Store("/d/A.psd", FlagHold::kHeld));
  const pid_t holder = StartHolder("/d/B.psd");
  EXPECT_EQ(flag_.Peek(), "/d/B.psd");
  StopHolder(holder);
  EXPECT_FALSE(flag_.IsSet());
}

// Each content is written straight into the flag file. "held" with no living holder, an unknown
// mode word, a missing name, a zero byte and a 5001-byte name all read as no flag. Only the
// "plain" case yields a name.
TEST_F(SelectedFlagTest, DamagedOrAbandonedFilesAreNoFlag) {
  const struct {
    const char* what;
    std::string content;
    std::optional<std::string> name;
  } cases[] = {
      {"empty", "", std::nullopt},
      {"held, but no one holds it", "held\n/d/a.psd", std::nullopt},
      {"unknown mode", "kept\n/d/a.psd", std::nullopt},
      {"no name", "plain\n", std::nullopt},
      {"name with a zero byte", std::string("plain\n/d/a\0b.psd", 17), std::nullopt},
      {"name too long", "plain\n/" + std::string(5000, 'n'), std::nullopt},
      {"plain", "plain\n/d/a b.psd", "/d/a b.psd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(flag_.Path(), std::ios::binary | std::ios::trunc) << c.content;
    EXPECT_EQ(flag_.Peek(), c.name);
    EXPECT_EQ(flag_.Take(), c.name);
    // In every case the file is gone afterward, whether Take removed a valid flag or an invalid
    // one was discarded.
    EXPECT_FALSE(std::filesystem::exists(flag_.Path()));
  }
}

// Eight threads, each with its own CSelectedFlag on the same folder, take at once; exactly one
// gets the name.
TEST_F(SelectedFlagTest, OfManyTakingAtOnceOnlyOneGetsTheName) {
  ASSERT_TRUE(flag_.Store("/d/A.psd", FlagHold::kPlain));
  std::atomic<int> winners{0};
  std::vector<std::thread> takers;
  for (int i = 0; i < 8; ++i)
    takers.emplace_back([&] {
      if (CSelectedFlag(folder_.Path()).Take()) ++winners;
    });
  for (std::thread& taker : takers) taker.join();
  EXPECT_EQ(winners, 1);
}

}  // namespace
}  // namespace tandrel
