// The recent-file list of a file-name box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>

#include "platform/file_history.h"
#include "platform/tandrel_settings.h"

namespace tandrel {
namespace {

using Names = std::vector<std::string>;

// AddToHistory puts the name first, removes the first entry that matches it exactly (case
// included), and trims the list to eleven.
TEST(FileHistory, MovesKnownNamesToTheTopAndKeepsEleven) {
  struct Case {
    Names before;
    std::string added;
    Names after;
  };
  for (const Case& c : {
           Case{{}, "a", {"a"}},
           Case{{"a", "b", "c"}, "b", {"b", "a", "c"}},        // moved, not doubled
           Case{{"a", "b"}, "A", {"A", "a", "b"}},             // letter case counts
           Case{{"a", "b", "a"}, "a", {"a", "b", "a"}},        // only the first equal entry goes
       }) {
    Names entries = c.before;
    AddToHistory(entries, c.added);
    EXPECT_EQ(entries, c.after) << c.added;
  }

  Names entries;
  // After f0..f11 are added, the newest comes first and f0, the oldest, has been dropped.
  for (int i = 0; i < 12; ++i) AddToHistory(entries, "f" + std::to_string(i));
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries.front(), "f11");
  EXPECT_EQ(entries.back(), "f1");  // the twelfth opening dropped the oldest
}

// A stored list longer than eleven is trimmed only on the next addition, leaving the new name
// followed by old0..old9.
TEST(FileHistory, TwentyStoredEntriesAreTrimmedOnTheFirstAddition) {
  Names entries;
  for (int i = 0; i < 20; ++i) entries.push_back("old" + std::to_string(i));
  AddToHistory(entries, "new");
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries[0], "new");
  EXPECT_EQ(entries[10], "old9");
}

TEST(FileHistory, TwentyHandEnteredValuesLeaveElevenAfterTheFirstOpening) {
  // The settings file is removed before and after, so leftovers from other runs cannot change the
  // count.
  const std::string path = (std::filesystem::temp_directory_path() / "tandrel_file_history_test.conf").string();
  std::filesystem::remove(path);
  CSettingsStore store(path);
  // LoadHistory with 0 reads these LeftName keys, as the checks below show.
  for (int i = 0; i < 20; ++i) store.WriteString("LeftName" + std::to_string(i), "/old" + std::to_string(i));
  Names entries = LoadHistory(store, 0);
  ASSERT_EQ(entries.size(), 20u);  // all shown at start
  AddToHistory(entries, "/new");
  // Saving the eleven entries also deletes LeftName11..19, which would otherwise load again.
  SaveHistory(store, 0, entries);
  const Names stored = LoadHistory(store, 0);
  ASSERT_EQ(stored.size(), 11u);
  EXPECT_EQ(stored.front(), "/new");
  EXPECT_EQ(stored.back(), "/old9");
  std::string text;
  EXPECT_FALSE(store.ReadString("LeftName19", text));  // stale values deleted
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tandrel
