/*
 * Finds a program's data file by trying the file beside the program, then below the data folder
 * that TANDREL_BIN_TO_DATA leads to from the program's folder, with leading "../" steps folded
 * into that folder.
 */
#include "platform/install_layout.h"

#include <sys/stat.h>

#ifndef TANDREL_BIN_TO_DATA
#define TANDREL_BIN_TO_DATA "../share/tandrel"
#endif

namespace tandrel {
namespace {

// "/usr/bin" gives "/usr", "/bin" gives "/", and a name without '/' gives ".".
std::string Parent(const std::string& folder) {
  const size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : folder.substr(0, slash);
}

// `relative` below `folder`, its leading "../" taken off the folder, so that
// names shown in messages read "/usr/share/..." and not "/usr/bin/../share/...".
std::string Join(std::string folder, std::string relative) {
  while (relative.rfind("../", 0) == 0) {
    folder = Parent(folder);
    relative.erase(0, 3);
  }
  // For example, "/usr/bin" with "../share/tandrel/x" gives "/usr/share/tandrel/x".
  return folder == "/" ? "/" + relative : folder + "/" + relative;
}

}  // namespace

std::vector<std::string> DataFileCandidates(const std::string& programDir, const std::string& fileName) {
  if (programDir.empty()) return {};
  return {Join(programDir, fileName), Join(programDir, std::string(TANDREL_BIN_TO_DATA) + "/" + fileName)};
}

std::string FindDataFile(const std::string& program, const std::string& fileName) {
  const size_t slash = program.find_last_of('/');
  if (program.empty() || slash == std::string::npos) return {};
  // A program directly in "/" (slash at 0) keeps "/" as its folder rather than an empty one.
  for (const std::string& candidate : DataFileCandidates(program.substr(0, slash == 0 ? 1 : slash), fileName)) {
    struct stat info;
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return candidate;
  }
  return {};
}

}  // namespace tandrel
