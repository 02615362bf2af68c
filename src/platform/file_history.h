#pragma once
// The recent-file list of a side's file-name box, entry 0 the most recent.
#include <cstddef>
#include <string>
#include <vector>

namespace tandrel {

inline constexpr size_t kHistoryMaxEntries = 11;

// Moves name to the top: an equal entry (byte for byte, so letter case
// counts) is removed first, the list is cut to ten entries, then name
// becomes entry 0. The list therefore never holds more than eleven.
void AddToHistory(std::vector<std::string>& entries, const std::string& name);

}  // namespace tandrel
