#pragma once
// A fresh, empty folder for the running test, named after it, so that tests
// of one program run side by side without sharing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tandrel::testing_ui {

inline std::filesystem::path FreshFolderForThisTest(const std::string& prefix) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace tandrel::testing_ui
