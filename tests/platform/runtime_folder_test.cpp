/*
 * Tests PrivateRuntimeFolder, which returns XDG_RUNTIME_DIR when that is a private folder, and
 * otherwise the folder tandrel-<uid> under TMPDIR with mode 0700. When that fallback exists but
 * others could use it, or is a link, path is empty and error says why.
 */
#include "platform/runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_test_support.h"

namespace tandrel {
namespace {

// lstat reports a link's own mode rather than its target's, and only the permission bits are kept.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(RuntimeFolderTest, APrivateXdgRuntimeDirIsUsedAsItIs) {
  testing::TempFolder runtime, temp;
  testing::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.Path()), tmp("TMPDIR", temp.Path());
  // 0700 makes the runtime folder private, so it is used as it is.
  ASSERT_EQ(::chmod(runtime.Path().c_str(), 0700), 0);
  EXPECT_EQ(PrivateRuntimeFolder().path, runtime.Path());
}

TEST(RuntimeFolderTest, OtherwiseAPrivateFolderUnderTheTemporaryFolder) {
  testing::TempFolder runtime, temp;
  const std::string fallback = temp / ("tandrel-" + std::to_string(::getuid()));
  ASSERT_EQ(::chmod(runtime.Path().c_str(), 0755), 0);
  // An unset value, a relative path, a folder open to others (0755) and a missing folder all lead
  // to the fallback.
  for (const std::optional<std::string>& xdg :
       {std::optional<std::string>(), std::optional<std::string>("relative/run"), std::optional(runtime.Path()),
        std::optional(temp / "missing")}) {
    SCOPED_TRACE(xdg.value_or("(unset)"));
    // The trailing slash in TMPDIR must not produce a double slash in the fallback path.
    testing::ScopedEnv setXdg("XDG_RUNTIME_DIR", xdg), tmp("TMPDIR", temp.Path() + "/");
    const RuntimeFolder folder = PrivateRuntimeFolder();
    EXPECT_EQ(folder.path, fallback) << folder.error;
    EXPECT_EQ(ModeOf(fallback), 0700u);
  }
}

TEST(RuntimeFolderTest, AFallbackFolderOthersCouldUseIsRefused) {
  testing::TempFolder temp, elsewhere;
  const std::string fallback = temp / ("tandrel-" + std::to_string(::getuid()));
  testing::ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt), tmp("TMPDIR", temp.Path());

  ASSERT_EQ(::mkdir(fallback.c_str(), 0777), 0);
  // chmod follows mkdir because the umask may have cleared bits from 0777.
  ASSERT_EQ(::chmod(fallback.c_str(), 0777), 0);
  RuntimeFolder folder = PrivateRuntimeFolder();
  EXPECT_EQ(folder.path, "");
  EXPECT_EQ(folder.error, "'" + fallback + "' is open to other users");

  ASSERT_EQ(::rmdir(fallback.c_str()), 0);
  // A link to another private folder is refused as well.
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), fallback.c_str()), 0);
  folder = PrivateRuntimeFolder();
  EXPECT_EQ(folder.path, "");
  EXPECT_EQ(folder.error, "'" + fallback + "' is not a folder");
}

}  // namespace
}  // namespace tandrel
