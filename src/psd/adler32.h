#pragma once
// Adler-32 (RFC 1950), the checksum that ends a zlib stream, computed
// several times faster than zlib's own where SSE2 is there.
#include <cstddef>
#include <cstdint>

namespace tandrel {

// The Adler-32 of `size` bytes, starting from 1 as zlib's adler32() does.
uint32_t Adler32(const uint8_t* data, size_t size);

}  // namespace tandrel
