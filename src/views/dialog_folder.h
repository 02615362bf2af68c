#pragma once
// Where the open-file dialog of a side starts: the folder of the file that
// side shows, else the folder the last chosen file came from, else wherever
// the dialog starts by itself (an empty name).
#include <string>

namespace tandrel {

// sideFile: the side's current file, empty when it has none; lastFolder:
// the folder of the file last chosen in a dialog, empty before the first.
std::string DialogStartFolder(const std::string& sideFile, const std::string& lastFolder);

// The folder that holds the chosen file, to become the next lastFolder.
std::string FolderOf(const std::string& file);

}  // namespace tandrel
