/*
 * Checks that RunningProgramPath gives the test binary's full name, and that RecordAppPath stores
 * a path only when it is absolute and fits the setting, leaving the stored value unchanged
 * otherwise.
 */
#include "platform/app_path.h"

#include <gtest/gtest.h>

#include "platform/tandrel_settings.h"
#include "platform_test_support.h"

namespace tandrel {
namespace {

TEST(AppPathTest, TheRunningProgramKnowsItsFullName) {
  const std::string self = RunningProgramPath();
  EXPECT_EQ(self.front(), '/');
  EXPECT_TRUE(self.ends_with("/tandrel_platform_tests")) << self;
}

TEST(AppPathTest, OnlyAnAbsoluteNameThatFitsTheValueIsRecorded) {
  testing::TempFolder folder;
  CSettingsStore store(folder / "Tandrel.conf");
  // "/" plus capacity - 2 characters makes capacity - 1 in all, the longest name recorded; one
  // more character is refused.
  const std::string fits = "/" + std::string(kSettingNameCapacity - 2, 'p');
  const struct {
    std::string path;
    bool recorded;
  } cases[] = {
      {"/usr/bin/tandrel", true}, {"/usr/bin/tandrel", true}, {fits, true},
      {fits + "p", false},        {"bin/tandrel", false},     {"", false},
  };
  std::string expected;
  for (const auto& c : cases) {
    EXPECT_EQ(RecordAppPath(store, c.path), c.recorded) << c.path;
    if (c.recorded) expected = c.path;
    // A refused path leaves the last recorded one in the store.
    EXPECT_EQ(ReadPathSetting(store, kSettingAppPath), expected);
  }
}

}  // namespace
}  // namespace tandrel
