// The recent-file list of a file-name box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_history.h"

namespace tandrel {
namespace {

using Names = std::vector<std::string>;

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
  for (int i = 0; i < 12; ++i) AddToHistory(entries, "f" + std::to_string(i));
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries.front(), "f11");
  EXPECT_EQ(entries.back(), "f1");  // the twelfth opening dropped the oldest
}

TEST(FileHistory, TwentyStoredEntriesAreTrimmedOnTheFirstAddition) {
  Names entries;
  for (int i = 0; i < 20; ++i) entries.push_back("old" + std::to_string(i));
  AddToHistory(entries, "new");
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries[0], "new");
  EXPECT_EQ(entries[10], "old9");
}

}  // namespace
}  // namespace tandrel
