/*
 * Maps file names between raw bytes and shown UTF-8. Showing a name sanitizes its bytes. Mapping
 * back walks the shown path one component at a time and swaps each component holding U+FFFD for
 * the single entry of its folder that displays the same.
 */
#include "views/file_name_text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "stream/text_encoding.h"

namespace tandrel {
namespace {

// U+FFFD in UTF-8, the mark that a shown name lost bytes.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Uses lstat, so a dangling symbolic link still counts as present.
bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The one entry of `folder` that shows as `shown`; empty for none or several.
std::string EntryShownAs(const std::string& folder, const std::string& shown) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return {};
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (DisplayFileName(entry->d_name) != shown) continue;
    found = entry->d_name;
    // A second match makes the shown name ambiguous, so no entry is chosen.
    if (++matches > 1) return {};
  }
  return found;
}

}  // namespace

std::string DisplayFileName(std::string_view bytes) { return SanitizeUtf8(bytes); }

std::string FileNameFromDisplay(const std::string& shown) {
  if (shown.find(kReplacement) == std::string::npos || Exists(shown)) return shown;
  std::string resolved;
  size_t start = 0;
  // An absolute path keeps its leading slash, and the walk starts past it.
  if (!shown.empty() && shown.front() == '/') {
    resolved = "/";
    start = 1;
  }
  // The <= lets a trailing slash give an empty last part: "a/" resolves back to "a/".
  while (start <= shown.size()) {
    size_t end = shown.find('/', start);
    if (end == std::string::npos) end = shown.size();
    std::string part = shown.substr(start, end - start);
    if (part.find(kReplacement) != std::string::npos) {
      const std::string folder = resolved.empty() ? std::string() : resolved;
      part = EntryShownAs(folder, part);
      // One unresolved component abandons the whole mapping.
      if (part.empty()) return shown;
    }
    resolved += part;
    if (end < shown.size()) resolved += '/';
    start = end + 1;
  }
  return resolved;
}

}  // namespace tandrel
