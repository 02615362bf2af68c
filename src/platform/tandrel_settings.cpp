/*
 * Keeps the program's values in a CSettingsStore: it maps side 0 and side 1 to their value names
 * and numbers history entries after them. A history reads from entry 0 until the first one that is
 * missing or unreadable. SaveHistory gathers its sets and deletes into one Apply. The splitter
 * fraction is kept as the raw bits of a float in a 32-bit value.
 */
#include "platform/tandrel_settings.h"

#include <cstring>

namespace tandrel {
namespace {

// Every caller checks for nullptr before HistoryName builds a string from the result, since
// building one from a null pointer is undefined.
const char* CurrentFileName(int side) {
  return side == 0 ? kSettingLeftName : side == 1 ? kSettingRightName : nullptr;
}

// For example, side 1 and index 3 give "RightName3".
std::string HistoryName(int side, size_t index) {
  return std::string(CurrentFileName(side)) + std::to_string(index);
}

// Entry n of a side's history as LoadHistory takes it; false where the list ends.
bool HistoryEntry(const CSettingsStore& store, int side, size_t n, std::string& entry) {
  // A value that is not a string, or that is too long for the capacity, reads as false and ends
  // the list just as a missing one would.
  return store.ReadString(HistoryName(side, n), entry, kSettingNameCapacity);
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
  std::string entry;
  while (HistoryEntry(store, side, entries.size(), entry)) entries.push_back(std::move(entry));
  return entries;
}

void SaveHistory(CSettingsStore& store, int side, const std::vector<std::string>& entries) {
  if (CurrentFileName(side) == nullptr) return;
  std::vector<CSettingsStore::Change> changes;
  for (size_t n = 0; n < entries.size(); ++n)
    changes.push_back({HistoryName(side, n), CSettingsStore::Value{CSettingsStore::ValueType::kString, entries[n], 0}});
  // The old entries behind the new ones, up to the first gap, go.
  std::string entry;
  // The reads run before Apply and see the old values. An old list of 5 replaced by 3 deletes
  // entries 3 and 4, then stops at 5.
  for (size_t n = entries.size(); HistoryEntry(store, side, n, entry); ++n)
    changes.push_back({HistoryName(side, n), std::nullopt});
  // Apply's result is dropped, so a failed write is silent here.
  store.Apply(changes);
}

bool ReadSplitterPos(const CSettingsStore& store, float& fraction) {
  uint32_t bits = 0;
  if (!store.ReadDWord(kSettingSplitterPos, bits)) return false;
  // The bits are copied, not converted, so the float comes back exactly as written.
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
  // Absent, wrong type and too long all give an empty string.
  if (!store.ReadString(name, text, kSettingNameCapacity)) return {};
  return text;
}

}  // namespace tandrel
