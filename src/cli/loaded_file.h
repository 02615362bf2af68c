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

// Loads `path` ("-": standard input) without a word; null with `reason`
// saying why it failed. `forComparison` leaves the planes' checks to the
// comparison, which decodes them anyway (FinishPendingChecks).
std::unique_ptr<LoadedFile> LoadFile(const std::string& path, std::string& reason, bool forComparison = false);

}  // namespace tandrel
