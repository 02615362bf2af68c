#pragma once
// The text of the settings file: one value a line, NAME=TYPE:DATA, TYPE
// being s (string), d (32-bit number in hex) or n (no data). Backslash, line
// breaks, tabs, other control bytes and, in names, "=" are written as
// escapes, so any bytes survive a round trip; bytes from 0x80 up stay as they
// are. Lines starting with "#" and empty lines are comments.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/settings_store.h"

namespace tandrel {

// The values in file order; a name given twice keeps its place and its last value.
using SettingsEntries = std::vector<std::pair<std::string, CSettingsStore::Value>>;

struct ParsedSettings {
  SettingsEntries entries;
  size_t badLines = 0;  // lines that were not values and not comments; each is skipped alone
};

// Linear in the text's length.
ParsedSettings ParseSettingsText(std::string_view text);
// The text of the values in their order; `sizeHint` (the length expected,
// such as the file's size before) saves growing the text step by step.
std::string FormatSettingsText(const SettingsEntries& entries, size_t sizeHint = 0);
std::string FormatSettingsText(const CSettingsStore::Values& values, size_t sizeHint = 0);
// The same lines without the file's header: what an append adds.
std::string FormatSettingsLines(const SettingsEntries& entries);
// Applies the changes in order (set or delete), in time linear in the
// entries plus the changes.
void ApplySettingsChanges(SettingsEntries& entries, const std::vector<CSettingsStore::Change>& changes);
// The same on values by name, in time logarithmic in the values per change.
void ApplySettingsChanges(CSettingsStore::Values& values, const std::vector<CSettingsStore::Change>& changes);

}  // namespace tandrel
