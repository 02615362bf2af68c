// Loads arbitrary bytes as a PSD file through the same reader as the program.
#include <cstddef>
#include <cstdint>

#include "psd/psd_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tandrel::PsdLimits limits;
  limits.maxDecodedBytes = 256u << 20;  // keep each run within the fuzzer's memory limit
  tandrel::CPSDDocument document;
  if (document.LoadFromMemory(data, size, limits)) {
    // Walk what was built, as the comparison would.
    volatile int32_t count = document.CountLayersWithoutGroupEnds();
    (void)count;
  }
  return 0;
}
