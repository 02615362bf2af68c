/*
 * Loads a PSD document for tandrel-diff from a path or from standard input, and tells whether an
 * output path names the same file as an input. Standard input is read whole into the LoadedFile's
 * byte vector before parsing, so the document parses memory that lives as long as it does.
 */
#include "loaded_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace tandrel {

bool WouldOverwriteInput(const std::string& output, const std::string& input) {
  if (input != "-") {
    std::error_code ec;
    // The error_code overload returns false instead of throwing when a path does not exist, so an
    // output not yet made never counts as an overwrite.
    return std::filesystem::equivalent(output, input, ec);
  }
  struct stat in {}, out {};
  if (::fstat(STDIN_FILENO, &in) != 0 || !S_ISREG(in.st_mode)) return false;
  return ::stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool ReadStandardInput(std::vector<uint8_t>& bytes, std::string& reason) {
  uint8_t chunk[1 << 16];
  size_t n;
  try {
    while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  } catch (const std::bad_alloc&) {
    reason = "out of memory reading standard input";
    return false;
  }
  if (!std::ferror(stdin)) return true;
  reason = std::string("cannot read standard input: ") + std::strerror(errno);
  return false;
}

std::unique_ptr<LoadedFile> LoadFile(const std::string& path, std::string& reason) {
  auto file = std::make_unique<LoadedFile>();
  file->document = std::make_unique<CPSDDocument>();
  if (path == "-") {
    if (ReadStandardInput(file->bytes, reason) && file->document->LoadFromMemory(file->bytes.data(), file->bytes.size()))
      return file;
  } else if (file->document->Load(path)) {
    return file;
  }
  // A reason from ReadStandardInput is kept; only a parse failure takes the document's own error.
  if (reason.empty()) reason = file->document->LoadError().ToString();
  return nullptr;
}

}  // namespace tandrel
