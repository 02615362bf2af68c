/*
 * Decides whether a pair's converted composites are kept in memory by comparing their pixel counts
 * with a budget, which the environment can override.
 */
#include "kept_pictures.h"

#include <cstdlib>

#include "psd/psd_document.h"

namespace tandrel {

namespace {

constexpr uint64_t kKeptPicturesMiB = 256;

}  // namespace

uint64_t KeptPicturesBudget() {
  const char* text = std::getenv("TANDREL_KEPT_PICTURES_MB");
  if (text == nullptr || *text == '\0') return kKeptPicturesMiB << 20;
  char* end = nullptr;
  const unsigned long long mebibytes = std::strtoull(text, &end, 10);
  // Trailing text, or more than 2^40 mebibytes, falls back to the default budget.
  if (*end != '\0' || mebibytes > (uint64_t{1} << 40)) return kKeptPicturesMiB << 20;
  return uint64_t(mebibytes) << 20;
}

bool KeepPicturesOf(const CPSDDocument& left, const CPSDDocument& right) {
  // Four bytes per pixel: two 1000×1000 documents need 8,000,000 bytes, under the 256 MiB default.
  const uint64_t bytes =
      (uint64_t(left.Width()) * uint64_t(left.Height()) + uint64_t(right.Width()) * uint64_t(right.Height())) * 4;
  return bytes <= KeptPicturesBudget();
}

}  // namespace tandrel
