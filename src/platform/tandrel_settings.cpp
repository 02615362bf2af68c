#include "platform/tandrel_settings.h"

#include <cstring>

namespace tandrel {
namespace {

const char* CurrentFileName(int side) {
  return side == 0 ? kSettingLeftName : side == 1 ? kSettingRightName : nullptr;
}

std::string HistoryName(int side, size_t index) {
  return std::string(CurrentFileName(side)) + std::to_string(index);
}

}  // namespace

void WriteCurrentFile(CSettingsStore& store, int side, const std::string* fullName) {
  const char* name = CurrentFileName(side);
  if (name == nullptr) return;
  if (fullName != nullptr) {
    store.WriteString(name, *fullName);
  } else {
    store.WriteEmpty(name);
  }
}

std::vector<std::string> LoadHistory(const CSettingsStore& store, int side) {
  std::vector<std::string> entries;
  if (CurrentFileName(side) == nullptr) return entries;
  std::string text;
  while (store.ReadString(HistoryName(side, entries.size()), text, kSettingNameCapacity)) {
    entries.push_back(text);
  }
  return entries;
}

void SaveHistory(CSettingsStore& store, int side, const std::vector<std::string>& entries) {
  if (CurrentFileName(side) == nullptr) return;
  for (size_t n = 0; n < entries.size(); ++n) store.WriteString(HistoryName(side, n), entries[n]);
  std::string text;
  for (size_t n = entries.size(); store.ReadString(HistoryName(side, n), text, kSettingNameCapacity); ++n) {
    store.Delete(HistoryName(side, n));
  }
}

bool ReadSplitterPos(const CSettingsStore& store, float& fraction) {
  uint32_t bits = 0;
  if (!store.ReadDWord(kSettingSplitterPos, bits)) return false;
  std::memcpy(&fraction, &bits, sizeof fraction);
  return true;
}

bool WriteSplitterPos(CSettingsStore& store, float fraction) {
  uint32_t bits = 0;
  std::memcpy(&bits, &fraction, sizeof bits);
  return store.WriteDWord(kSettingSplitterPos, bits);
}

std::string ReadPathSetting(const CSettingsStore& store, const char* name) {
  std::string text;
  if (!store.ReadString(name, text, kSettingNameCapacity)) return {};
  return text;
}

}  // namespace tandrel
