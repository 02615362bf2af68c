// Raw, RLE (PackBits) and ZIP decoding of channel planes.
#include "psd/channel_decoders.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace tandrel {

namespace {

bool AllocatePlane(CPSDStream& file, uint64_t size, uint64_t fillableBytes, const char* how,
                   std::vector<uint8_t>& plane) {
  if (size > fillableBytes)
    return file.Fail(std::string("plane of ") + std::to_string(size) + " bytes cannot be filled by " + how);
  if (!file.ReserveDecoded(size)) return false;
  plane.assign(size, 0);
  return true;
}

bool DecodeRaw(CPSDStream& file, uint64_t planeSize, std::vector<uint8_t>& plane, uint64_t& consumed) {
  if (!AllocatePlane(file, planeSize, file.Remaining(), "the rest of the file", plane)) return false;
  if (!file.ReadExact(plane.data(), planeSize)) return false;
  consumed = planeSize;
  return true;
}

bool DecodeRLE(CPSDStream& file, uint64_t rowBytes, uint64_t rows, std::vector<uint8_t>& plane, uint64_t& consumed) {
  if (rows * 2 > file.Remaining()) return file.Fail("RLE row counts run past the end of the file");
  std::vector<uint16_t> counts(rows);
  file.ReadBE16Array(counts.data(), rows);
  uint64_t packedTotal = 0;
  for (uint16_t count : counts) packedTotal += count;
  if (packedTotal > file.Remaining()) return file.Fail("RLE rows run past the end of the file");
  const uint64_t planeSize = rows * rowBytes;
  if (!AllocatePlane(file, planeSize, (rows * 2 + packedTotal) * PsdLimits::kPackBitsOutputPerInputByte,
                     "its RLE data", plane))
    return false;
  uint64_t out = 0;
  for (uint64_t row = 0; row < rows; ++row) {
    const uint8_t* packed = file.Take(counts[row]);
    uint64_t produced = 0;
    // A row may produce less than a full row; the next continues right after it.
    if (!UnpackBitsRow(packed, counts[row], plane.data() + out, std::min(rowBytes, planeSize - out), produced))
      return file.Fail("RLE row " + std::to_string(row) + " is malformed or longer than " +
                       std::to_string(rowBytes) + " bytes");
    out += produced;
  }
  consumed = rows * 2 + packedTotal;
  return true;
}

// zlib allocation over the C heap.
voidpf ZAlloc(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
void ZFree(voidpf, voidpf address) { std::free(address); }

bool DecodeZip(CPSDStream& file, uint64_t compressedSize, uint64_t planeSize, std::vector<uint8_t>& plane,
               uint64_t& consumed) {
  if (compressedSize > file.Remaining()) return file.Fail("ZIP data runs past the end of the file");
  consumed = compressedSize;
  // Nothing stored: no plane, which reads as zero. Allocating one would let a
  // two-byte channel claim any amount of memory.
  if (compressedSize == 0) return true;
  if (!AllocatePlane(file, planeSize, compressedSize * PsdLimits::kZlibOutputPerInputByte, "its ZIP data", plane))
    return false;
  const uint8_t* input = file.Take(compressedSize);
  if (compressedSize > UINT32_MAX || planeSize > UINT32_MAX) return file.Fail("ZIP plane larger than 4 GiB");

  z_stream stream{};
  stream.zalloc = ZAlloc;
  stream.zfree = ZFree;
  if (inflateInit(&stream) != Z_OK) return file.Fail("cannot start zlib");
  stream.next_in = const_cast<Bytef*>(input);
  stream.avail_in = static_cast<uInt>(compressedSize);
  stream.next_out = plane.data();
  stream.avail_out = static_cast<uInt>(planeSize);
  const int result = inflate(&stream, Z_FINISH);
  const uint64_t produced = stream.total_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END)
    return file.Fail(std::string("ZIP data is corrupt or does not end within the plane (zlib: ") +
                     (stream.msg ? stream.msg : std::to_string(result)) + ")");
  if (produced != planeSize)
    return file.Fail("ZIP data inflates to " + std::to_string(produced) + " bytes, the plane needs " +
                     std::to_string(planeSize));
  return true;
}

}  // namespace

namespace {

// Runs are short (2 to 128 bytes) and many: copy them in 8-byte steps inline
// rather than through a library call per run.
inline void CopyRun(uint8_t* dst, const uint8_t* src, uint64_t n) {
  uint64_t i = 0;
  for (; i + 8 <= n; i += 8) std::memcpy(dst + i, src + i, 8);
  for (; i < n; ++i) dst[i] = src[i];
}

inline void FillRun(uint8_t* dst, uint8_t value, uint64_t n) {
  const uint64_t pattern = value * 0x0101010101010101ull;
  uint64_t i = 0;
  for (; i + 8 <= n; i += 8) std::memcpy(dst + i, &pattern, 8);
  for (; i < n; ++i) dst[i] = value;
}

}  // namespace

bool UnpackBitsRow(const uint8_t* packed, uint64_t packedLength, uint8_t* output, uint64_t capacity,
                   uint64_t& produced) {
  uint64_t in = 0, out = 0;
  while (in < packedLength) {
    // The header byte is signed: 0..127 literal run, -1..-127 repeat, -128 no operation.
    const int header = static_cast<int8_t>(packed[in++]);
    if (header >= 0) {
      const uint64_t n = uint64_t(header) + 1;
      if (n > packedLength - in || n > capacity - out) return false;
      CopyRun(output + out, packed + in, n);
      in += n;
      out += n;
    } else if (header != -128) {
      const uint64_t n = uint64_t(1 - header);
      if (in >= packedLength || n > capacity - out) return false;
      FillRun(output + out, packed[in++], n);
      out += n;
    }
  }
  produced = out;
  return true;
}

bool DecodePlane(CPSDStream& file, uint64_t compressedSize, uint64_t rowBytes, uint64_t rows, uint16_t compression,
                 std::vector<uint8_t>& plane, uint64_t& consumed) {
  // Sizes come from untrusted rectangles: reject what cannot be addressed.
  if (rowBytes != 0 && rows > UINT64_MAX / 2 / rowBytes) return file.Fail("plane size overflows");
  const uint64_t planeSize = rows * rowBytes;
  switch (compression) {
    case kCompressionRaw:
      return DecodeRaw(file, planeSize, plane, consumed);
    case kCompressionRLE:
      return DecodeRLE(file, rowBytes, rows, plane, consumed);
    case kCompressionZip:
    case kCompressionZipPrediction:
      return DecodeZip(file, compressedSize, planeSize, plane, consumed);
    default:
      return file.Fail("unknown compression " + std::to_string(compression));
  }
}

}  // namespace tandrel
