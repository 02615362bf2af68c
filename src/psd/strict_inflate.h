#pragma once
// A whole-buffer inflater for zlib streams of known inflated size that
// accepts only what zlib's inflate accepts, so that its yes can stand for
// zlib's verdict on a plane while costing about half of zlib's time.
#include <cstdint>

namespace tandrel {

// Inflates the zlib stream at `in` into exactly `size` bytes at `out`. True
// only when zlib would accept the stream as a plane of `size` bytes: a sound
// header without a preset dictionary, blocks zlib decodes without error, the
// last one ending after exactly `size` bytes, then a matching Adler-32
// trailer (bytes after it are ignored). On true `out` holds zlib's bytes.
// False may also mean "not sure" (a code table without room); the caller then
// asks zlib, which gives the verdict and says why. On false the bytes at
// `out` are unspecified.
bool InflateWholeStrict(const uint8_t* in, uint64_t inSize, uint8_t* out, uint64_t size);

// The same for raw DEFLATE data, without the zlib header and trailer, held to
// zlib's raw inflate: without a checksum every decoding difference shows.
bool InflateRawStrict(const uint8_t* in, uint64_t inSize, uint8_t* out, uint64_t size);

}  // namespace tandrel
