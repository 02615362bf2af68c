#pragma once
// One call inflates a whole zlib stream whose inflated size is known: about
// twice as fast as inflating through a stream, for the planes that are decoded
// or checked whole.
#include <cstdint>

namespace tandrel {

// Inflates the zlib stream at `in` (bytes after its end are ignored) into
// exactly `size` bytes at `out`. True only when the stream is sound, checksum
// included, and ends after exactly `size` bytes; on false the bytes at `out`
// are unspecified and the caller learns why from zlib.
bool InflateWhole(const uint8_t* in, uint64_t inSize, uint8_t* out, uint64_t size);

}  // namespace tandrel
