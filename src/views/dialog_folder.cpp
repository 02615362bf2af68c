#include "views/dialog_folder.h"

#include <filesystem>
#include <system_error>

namespace tandrel {

namespace fs = std::filesystem;

std::string FolderOf(const std::string& file) {
  if (file.empty()) return {};
  return fs::path(file).parent_path().string();
}

std::string DialogStartFolder(const std::string& sideFile, const std::string& lastFolder) {
  // A folder that went away since is passed over: the dialog would open in
  // its own start folder instead without saying so.
  std::error_code ec;
  for (const std::string& folder : {FolderOf(sideFile), lastFolder})
    if (!folder.empty() && fs::is_directory(folder, ec)) return folder;
  return {};
}

}  // namespace tandrel
