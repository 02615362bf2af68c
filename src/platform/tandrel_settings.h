#pragma once
// The program's own settings over the per-user store: the current file of
// each side, the file-name histories, the splitter position and the paths of
// the installed program and of the image editor. Failures are silent: a
// value that cannot be read is simply absent, one that cannot be written is
// not stored.
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace tandrel {

// Value names.
inline constexpr const char* kSettingLeftName = "LeftName";
inline constexpr const char* kSettingRightName = "RightName";
inline constexpr const char* kSettingSplitterPos = "SplitterPos";
inline constexpr const char* kSettingWindowPlacement = "WindowPlacement";
inline constexpr const char* kSettingAppPath = "AppPath";
inline constexpr const char* kSettingPhotoshopPath = "PhotoshopPath";
// File names are read into buffers of this many bytes, zero included.
inline constexpr size_t kSettingNameCapacity = 260;

// "LeftName" (side 0) or "RightName" (side 1); nullptr writes the value with
// no data. Other sides are ignored.
void WriteCurrentFile(CSettingsStore& store, int side, const std::string* fullName);
// Entries "LeftName0", "LeftName1", ... up to the first that cannot be read,
// from one reading of the file.
std::vector<std::string> LoadHistory(const CSettingsStore& store, int side);
// Writes entries 0 .. count-1, then deletes from count upward up to the first
// gap, in one replacement of the file.
void SaveHistory(CSettingsStore& store, int side, const std::vector<std::string>& entries);
// The splitter's fraction, stored as the bits of a single-precision number.
bool ReadSplitterPos(const CSettingsStore& store, float& fraction);
bool WriteSplitterPos(CSettingsStore& store, float fraction);
// A string value of at most kSettingNameCapacity - 1 bytes; empty when absent.
std::string ReadPathSetting(const CSettingsStore& store, const char* name);

}  // namespace tandrel
