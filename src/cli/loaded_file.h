#pragma once
// A PSD file loaded for tandrel-diff, from a path or standard input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "psd/psd_document.h"

namespace tandrel {

// A loaded document with the bytes it was read from when they came from
// standard input, kept for as long as the document.
struct LoadedFile {
  std::vector<uint8_t> bytes;
  std::unique_ptr<CPSDDocument> document;
};

// Whether writing `output` would write over the input `input` ("-": the
// file standard input reads, by device and inode; a pipe is no file).
bool WouldOverwriteInput(const std::string& output, const std::string& input);

// Reads all of standard input; false with `reason` when it cannot.
bool ReadStandardInput(std::vector<uint8_t>& bytes, std::string& reason);

// Loads `path` ("-": standard input) without a word, every plane checked;
// null with `reason` saying why it failed. (Two files go through
// CPairPipeline, which leaves the checks to the comparison.)
std::unique_ptr<LoadedFile> LoadFile(const std::string& path, std::string& reason);

}  // namespace tandrel
