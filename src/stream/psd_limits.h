#pragma once
#include <cstdint>

namespace tandrel {

// Every bound the readers apply to untrusted sizes, in one place, so that tests
// and the fuzz target can lower them. Checked before the first allocation.
struct PsdLimits {
  // The format allows at most 30000 pixels in either direction of the header,
  // its large document format (PSB) 300000.
  int32_t maxDimension = 30000;
  int32_t maxLargeDimension = 300000;
  // Upper bound on all decoded planes of one document together.
  uint64_t maxDecodedBytes = UINT64_MAX;
  // Descriptor nesting (objects and lists inside each other).
  int maxDescriptorDepth = 64;
  // Items of one descriptor object or list.
  uint32_t maxDescriptorItems = 1u << 20;

  // What one input byte can decode to at the most.
  static constexpr uint64_t kPackBitsOutputPerInputByte = 64;  // 128 bytes per 2 input bytes
  static constexpr uint64_t kZlibOutputPerInputByte = 1032;
};

}  // namespace tandrel
