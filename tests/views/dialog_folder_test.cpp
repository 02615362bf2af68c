// The folder an open-file dialog starts in.
#include "views/dialog_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tandrel {
namespace {

namespace fs = std::filesystem;

TEST(DialogFolder, TheSidesFolderThenTheLastOneUsedThenNone) {
  const fs::path base = fs::temp_directory_path() / "tandrel_dialog_folder";
  // Removing the base first clears what an earlier run left behind; art and last are created, gone
  // never is.
  fs::remove_all(base);
  fs::create_directories(base / "art");
  fs::create_directories(base / "last");
  const std::string art = (base / "art").string();
  const std::string last = (base / "last").string();
  const std::string gone = (base / "gone").string();
  // The start folder is the side file's folder when that folder exists, else the last folder when
  // it exists, else an empty string.
  const struct {
    const char* what;
    std::string sideFile, lastFolder, expected;
  } cases[] = {
      {"the side's folder first", art + "/cover.psd", last, art},
      {"a side file need not exist, its folder must", art + "/deleted.psd", "", art},
      {"no side file: the last folder", "", last, last},
      {"the side's folder is gone: the last folder", gone + "/cover.psd", last, last},
      {"both gone: the dialog's own start", gone + "/cover.psd", gone, ""},
      {"nothing known", "", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DialogStartFolder(c.sideFile, c.lastFolder), c.expected) << c.what;
  // FolderOf drops the file name, and an empty path gives an empty folder.
  EXPECT_EQ(FolderOf(art + "/cover.psd"), art);
  EXPECT_EQ(FolderOf(""), "");
  fs::remove_all(base);
}

}  // namespace
}  // namespace tandrel
