#pragma once
// "AppPath": where the program is installed, so that the file-manager
// extension can start it and find its menu pictures.
#include <string>

#include "platform/settings_store.h"

namespace tandrel {

// The full name of the running executable; empty when it cannot be known.
std::string RunningProgramPath();

// Writes `programPath` as "AppPath" when the stored value differs. False
// when it is not stored: the name is empty, not absolute or too long for
// the value (kSettingNameCapacity), or the store cannot be written. The
// program calls this at start with RunningProgramPath().
bool RecordAppPath(CSettingsStore& store, const std::string& programPath);

}  // namespace tandrel
