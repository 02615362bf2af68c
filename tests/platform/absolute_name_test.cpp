/*
 * Checks that AbsoluteFileName turns a relative name into one starting with '/' that opens the
 * same file the relative name does from the working folder. An absolute name passes through
 * unchanged, and an empty name stays empty.
 */
#include "platform/absolute_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform_test_support.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// Runs in `folder` for the life of the object.
class ScopedWorkingFolder {
 public:
  // Changes the working folder of the whole process, and the destructor puts back the folder that
  // was current before.
  explicit ScopedWorkingFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~ScopedWorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AbsoluteFileName, NamesTheFileTheRelativeNameOpensEvenThroughSymbolicLinks) {
  testing::TempFolder root;
  const fs::path top(root.Path());
  fs::create_directories(top / "real" / "sub");
  WriteText(top / "real" / "a.psd", "the linked folder's parent");
  WriteText(top / "a.psd", "the working folder");
  fs::create_directory_symlink(top / "real" / "sub", top / "link");
  ScopedWorkingFolder inside(top);

  // The system resolves "link/../a.psd" through the link's target to real/a.psd. Folding the ".."
  // by text alone would reach the other a.psd, whose contents differ.
  for (const std::string name : {"link/../a.psd", "./a.psd", "a.psd", "real/sub/../a.psd"}) {
    SCOPED_TRACE(name);
    const std::string full = AbsoluteFileName(name);
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.front(), '/');
    EXPECT_EQ(Read(full), Read(name));
  }
  EXPECT_EQ(AbsoluteFileName("/x/../y.psd"), "/x/../y.psd");
  EXPECT_EQ(AbsoluteFileName(""), "");
}

}  // namespace
}  // namespace tandrel
