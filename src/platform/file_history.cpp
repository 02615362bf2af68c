/*
 * Keeps a list of names most recent first, with no duplicates and a capped length.
 */
#include "platform/file_history.h"

#include <algorithm>

namespace tandrel {

void AddToHistory(std::vector<std::string>& entries, const std::string& name) {
  // Erasing before cutting means a name already in the list never pushes an older entry out.
  if (auto it = std::find(entries.begin(), entries.end(), name); it != entries.end()) entries.erase(it);
  if (entries.size() > kHistoryMaxEntries - 1) entries.resize(kHistoryMaxEntries - 1);
  entries.insert(entries.begin(), name);
}

}  // namespace tandrel
