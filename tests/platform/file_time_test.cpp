// Last-write times as UTC calendar times and the information strip's text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/file_time.h"

namespace tandrel {
namespace {

TEST(FileTime, LastUpdatedText) {
  struct Case {
    int64_t unixSeconds;
    const char* expected;
  };
  for (const Case& c : {Case{1262682423, "last updated: 09:07:03 5 Jan 2010"},  // 2010-01-05 09:07:03 UTC
                        Case{1293839999, "last updated: 23:59:59 31 Dec 2010"},
                        Case{0, "last updated: 00:00:00 1 Jan 1970"}}) {
    EXPECT_EQ(FormatLastUpdated(SystemTimeFromUnix(c.unixSeconds, 0)), c.expected);
  }
  // An unreadable time is all zero; the text still comes out without a month.
  EXPECT_EQ(FormatLastUpdated(SystemTime()), "last updated: 00:00:00 0  0");
}

// The tooltip says the strip's time is UTC and gives the local time of the
// zone TZ names (read on each call, so that the test can set it).
TEST(FileTime, TheTooltipGivesTheLocalTimeBesideTheUtcOne) {
  const char* before = std::getenv("TZ");
  const std::string saved = before ? before : "";
  const struct {
    const char* zone;
    const char* local;
  } cases[] = {{"UTC0", "Local time: 09:07:03 5 Jan 2010 (UTC+00:00)"},
               {"EST5", "Local time: 04:07:03 5 Jan 2010 (UTC-05:00)"},
               {"IST-5:30", "Local time: 14:37:03 5 Jan 2010 (UTC+05:30)"},
               {"NZST-12:45", "Local time: 21:52:03 5 Jan 2010 (UTC+12:45)"}};
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    const std::string text = LastUpdatedExplained(SystemTimeFromUnix(1262682423, 0));
    EXPECT_NE(text.find("UTC (coordinated universal time)"), std::string::npos) << text;
    EXPECT_NE(text.find(c.local), std::string::npos) << c.zone << ": " << text;
  }
  if (before) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(FileTime, ReadsTheModificationTimeAsUtc) {
  const std::string path = (std::filesystem::temp_directory_path() / "tandrel_file_time_test.psd").string();
  { std::ofstream(path) << "x"; }
  const timespec times[2] = {{1262682423, 250'000'000}, {1262682423, 250'000'000}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  ::setenv("TZ", "America/New_York", 1);  // local time must not matter
  ::tzset();
  SystemTime t;
  ASSERT_TRUE(ReadFileTimeUtc(path, t));
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(t.year, 2010);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 5);
  EXPECT_EQ(t.dayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.milliseconds, 250);

  SystemTime touched;
  const timespec later[2] = {{1262682424, 0}, {1262682424, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  ASSERT_TRUE(ReadFileTimeUtc(path, touched));
  EXPECT_NE(CompareSystemTimes(t, touched), 0);
  EXPECT_EQ(CompareSystemTimes(t, t), 0);

  std::remove(path.c_str());
  SystemTime gone = t;
  EXPECT_FALSE(ReadFileTimeUtc(path, gone));
  EXPECT_EQ(gone, SystemTime());
}

TEST(FileTime, TitleIsTheNameWithoutFolders) {
  EXPECT_EQ(FileTitle("/home/me/art/cover.psd"), "cover.psd");
  EXPECT_EQ(FileTitle("cover.psd"), "cover.psd");
  EXPECT_EQ(FileTitle("/"), "");
}

}  // namespace
}  // namespace tandrel
