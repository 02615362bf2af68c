// Finding, and when needed creating, the per-user private runtime folder.
#include "platform/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tandrel {
namespace {

// A directory (not a link) of this user that no one else may enter.
bool IsPrivateFolder(const std::string& path, std::string& why) {
  struct stat info;
  // lstat judges a symbolic link as itself, so a link is refused as "not a folder" instead of
  // being followed.
  if (::lstat(path.c_str(), &info) != 0) {
    why = "'" + path + "': " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    why = "'" + path + "' is not a folder";
    return false;
  }
  if (info.st_uid != ::getuid()) {
    why = "'" + path + "' belongs to another user";
    return false;
  }
  // 077 covers the group and other permission bits, so mode 0750, for example, fails.
  if ((info.st_mode & 077) != 0) {
    why = "'" + path + "' is open to other users";
    return false;
  }
  return true;
}

}  // namespace

RuntimeFolder PrivateRuntimeFolder() {
  RuntimeFolder result;
  std::string why;
  // A relative or unset XDG_RUNTIME_DIR is ignored. One that fails the check falls through to the
  // temporary folder rather than ending in an error.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    if (IsPrivateFolder(runtime, why)) {
      result.path = runtime;
      return result;
    }
  }

  const char* temp = std::getenv("TMPDIR");
  std::string base = temp && temp[0] == '/' ? temp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/tandrel-" + std::to_string(::getuid());
  // EEXIST is accepted so that a folder from an earlier run is reused. mkdir does not change an
  // existing entry, so whatever holds the name is then checked by IsPrivateFolder.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    result.error = "cannot create '" + folder + "': " + std::strerror(errno);
    return result;
  }
  if (!IsPrivateFolder(folder, why)) {
    result.error = why;
    return result;
  }
  result.path = folder;
  return result;
}

}  // namespace tandrel
