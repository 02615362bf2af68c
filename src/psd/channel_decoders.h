#pragma once
#include <cstdint>
#include <vector>

#include "psd/psd_stream.h"

namespace tandrel {

enum PsdCompression : uint16_t {
  kCompressionRaw = 0,
  kCompressionRLE = 1,
  kCompressionZip = 2,
  kCompressionZipPrediction = 3,
};

// Decodes one plane of `rows` rows of `rowBytes` bytes from the stream into
// `plane` (resized to rows x rowBytes, zero where the data produces less).
// `compressedSize` is the stored size of the data; raw and RLE data consume
// what their own structure says, ZIP consumes exactly compressedSize.
// Checks that the data can fill the plane before allocating it.
bool DecodePlane(CPSDStream& file, uint64_t compressedSize, uint64_t rowBytes, uint64_t rows, uint16_t compression,
                 std::vector<uint8_t>& plane, uint64_t& consumed);

// PackBits: unpacks `packedLength` bytes into at most `capacity` bytes.
// Returns false on a run that needs more input or more room than there is.
bool UnpackBitsRow(const uint8_t* packed, uint64_t packedLength, uint8_t* output, uint64_t capacity,
                   uint64_t& produced);

}  // namespace tandrel
