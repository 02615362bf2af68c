// Recording the program's own location for the file-manager extension.
#include "platform/app_path.h"

#include <unistd.h>

#include "platform/tandrel_settings.h"

namespace tandrel {

std::string RunningProgramPath() {
  std::string path(4096, '\0');
  const ssize_t size = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink adds no terminating zero, and a result that fills all 4096 bytes may be cut short, so
  // it counts as unknown.
  if (size <= 0 || static_cast<size_t>(size) >= path.size()) return {};
  path.resize(static_cast<size_t>(size));
  return path;
}

bool RecordAppPath(CSettingsStore& store, const std::string& programPath) {
  if (programPath.empty() || programPath.front() != '/' || programPath.size() >= kSettingNameCapacity) return false;
  // An equal stored value counts as recorded and saves rewriting the store.
  if (ReadPathSetting(store, kSettingAppPath) == programPath) return true;
  return store.WriteString(kSettingAppPath, programPath);
}

}  // namespace tandrel
