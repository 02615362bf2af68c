// Raw, RLE (PackBits) and ZIP channel planes: checked where they are stored,
// decoded when asked.
#include "psd/channel_decoders.h"

#include <zlib.h>

#include "platform/byte_block.h"
#include "psd/psd_document.h"
#include "psd/strict_inflate.h"
#include "psd/whole_inflate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tandrel {

namespace {

// Inflating through a window keeps the check of a ZIP plane small.
constexpr uint64_t kInflateWindow = 64 * 1024;
// The row reader inflates a ZIP plane whole up to this size; larger ones go
// through bands, so that its memory stays bounded.
constexpr uint64_t kWholeZipPlaneLimit = 64ull << 20;

bool CheckFillable(CPSDStream& file, uint64_t size, uint64_t fillableBytes, const char* how) {
  if (size > fillableBytes)
    return file.Fail(std::string("plane of ") + std::to_string(size) + " bytes cannot be filled by " + how);
  return file.ReserveDecoded(size);
}

bool StoreRaw(CPSDStream& file, uint64_t planeSize, StoredPlane& plane, uint64_t& consumed) {
  if (!CheckFillable(file, planeSize, file.Remaining(), "the rest of the file")) return false;
  plane.bytes = file.Take(planeSize);
  if (!plane.bytes) return false;
  plane.size = planeSize;
  consumed = planeSize;
  return true;
}

bool StoreRLE(CPSDStream& file, uint64_t rowBytes, uint64_t rows, StoredPlane& plane, uint64_t& consumed) {
  plane.countBytes = file.RleCountBytes();
  const uint64_t countsSize = RleCountsSize(plane);
  if (countsSize > file.Remaining()) return file.Fail("RLE row counts run past the end of the file");
  plane.bytes = file.Take(0);
  file.Skip(countsSize);
  // Summed with a check per row: wide counts could otherwise wrap the sum.
  const uint64_t left = file.Remaining();
  uint64_t packedTotal = 0;
  for (uint64_t row = 0; row < rows; ++row) {
    packedTotal += RleRowLength(plane, row);
    if (packedTotal > left) return file.Fail("RLE rows run past the end of the file");
  }
  if (!CheckFillable(file, rows * rowBytes, (countsSize + packedTotal) * PsdLimits::kPackBitsOutputPerInputByte,
                     "its RLE data"))
    return false;
  file.Skip(packedTotal);
  plane.size = countsSize + packedTotal;
  consumed = plane.size;
  return true;
}

bool StoreZip(CPSDStream& file, uint64_t compressedSize, uint64_t planeSize, StoredPlane& plane, uint64_t& consumed) {
  if (compressedSize > file.Remaining()) return file.Fail("ZIP data runs past the end of the file");
  consumed = compressedSize;
  // Nothing stored: no plane, which reads as zero. A two-byte channel must not
  // claim any amount of memory.
  if (compressedSize == 0) return true;
  if (!CheckFillable(file, planeSize, compressedSize * PsdLimits::kZlibOutputPerInputByte, "its ZIP data"))
    return false;
  const uint8_t* input = file.Take(compressedSize);
  if (!input) return false;
  if (compressedSize > UINT32_MAX || planeSize > UINT32_MAX) return file.Fail("ZIP plane larger than 4 GiB");
  plane.bytes = input;
  plane.size = compressedSize;
  return true;
}

// zlib allocation over the C heap.
voidpf ZAlloc(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
void ZFree(voidpf, voidpf address) { std::free(address); }

bool StartInflate(z_stream& stream, const StoredPlane& plane) {
  stream = z_stream{};
  stream.zalloc = ZAlloc;
  stream.zfree = ZFree;
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(plane.bytes);
  stream.avail_in = static_cast<uInt>(plane.size);
  return true;
}

// Inflates into `out` until `want` more bytes are produced, the stream ends or
// fails. Returns zlib's last result.
int InflateInto(z_stream& stream, uint8_t* out, uint64_t want) {
  stream.next_out = out;
  stream.avail_out = static_cast<uInt>(want);
  int result = Z_OK;
  while (stream.avail_out > 0) {
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK) break;
  }
  return result;
}

bool CheckZip(const StoredPlane& plane, std::string& message, uint64_t& offset, CByteBlock* scratch) {
  offset = plane.size;
  const uint64_t planeSize = plane.rows * plane.rowBytes;
  // A plane the row reader would inflate whole goes first through the strict
  // inflater, whose yes is zlib's in about half of zlib's time; zlib judges
  // what it refuses, through a small window.
  if (scratch && planeSize <= kWholeZipPlaneLimit) {
    // Allocate lets the old block go first; without the memory the window does.
    if ((scratch->size() >= planeSize || scratch->Allocate(size_t(planeSize))) &&
        InflateWholeStrict(plane.bytes, plane.size, scratch->data(), planeSize))
      return true;
  }
  z_stream stream;
  if (!StartInflate(stream, plane)) {
    message = "cannot start zlib";
    return false;
  }
  uint8_t window[kInflateWindow];
  int result = Z_OK;
  for (;;) {
    // Past the plane's size the output goes nowhere: the stream must end within it.
    const uint64_t left = planeSize - stream.total_out;
    stream.next_out = window;
    stream.avail_out = static_cast<uInt>(std::min(left, kInflateWindow));
    // With no room left, zlib either ends the stream or reports that it needs room.
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK) break;
  }
  const uint64_t produced = stream.total_out;
  const char* zlibMessage = stream.msg;
  const std::string reason = zlibMessage ? zlibMessage : std::to_string(result);
  inflateEnd(&stream);
  if (result != Z_STREAM_END) {
    message = "ZIP data is corrupt or does not end within the plane (zlib: " + reason + ")";
    return false;
  }
  if (produced != planeSize) {
    message = "ZIP data inflates to " + std::to_string(produced) + " bytes, the plane needs " +
              std::to_string(planeSize);
    return false;
  }
  return true;
}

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

// One PackBits row, written to `output` or (without it) only measured. Runs
// past `capacity` are cut there: some writers pack a row a little too long.
template <bool kWrite>
bool PackBitsRow(const uint8_t* packed, uint64_t packedLength, uint8_t* output, uint64_t capacity,
                 uint64_t& produced) {
  uint64_t in = 0, out = 0;
  while (in < packedLength) {
    // The header byte is signed: 0..127 literal run, -1..-127 repeat, -128 no operation.
    const int header = static_cast<int8_t>(packed[in++]);
    if (header >= 0) {
      const uint64_t n = uint64_t(header) + 1;
      if (n > packedLength - in) return false;
      const uint64_t kept = std::min(n, capacity - out);
      if constexpr (kWrite) CopyRun(output + out, packed + in, kept);
      in += n;
      out += kept;
    } else if (header != -128) {
      if (in >= packedLength) return false;
      const uint64_t kept = std::min(uint64_t(1 - header), capacity - out);
      if constexpr (kWrite) FillRun(output + out, packed[in], kept);
      ++in;
      out += kept;
    }
  }
  produced = out;
  return true;
}

bool CheckRLE(StoredPlane& plane, std::string& message, uint64_t& offset) {
  const uint8_t* packed = plane.bytes + RleCountsSize(plane);
  offset = RleCountsSize(plane);
  bool full = true;
  for (uint64_t row = 0; row < plane.rows; ++row) {
    const uint32_t count = RleRowLength(plane, row);
    uint64_t produced = 0;
    offset += count;
    if (!PackBitsRow<false>(packed, count, nullptr, plane.rowBytes, produced)) {
      message = "RLE row " + std::to_string(row) + " is malformed or longer than " + std::to_string(plane.rowBytes) +
                " bytes";
      return false;
    }
    full = full && produced == plane.rowBytes;
    packed += count;
  }
  plane.rowsFull = full;
  return true;
}

// Decodes a plane and checks it as CheckRLE does, in one pass: false on a
// malformed row (the rest of the plane then zero), rowsFull as CheckRLE
// finds it. A row may produce less than a full row; the next continues right
// after it.
bool DecodeAndCheckRLE(const StoredPlane& plane, uint8_t* out, bool& rowsFull) {
  const uint64_t planeSize = plane.rows * plane.rowBytes;
  const uint8_t* packed = plane.bytes + RleCountsSize(plane);
  uint64_t at = 0;
  bool full = true, sound = true;
  for (uint64_t row = 0; row < plane.rows; ++row) {
    const uint32_t count = RleRowLength(plane, row);
    uint64_t produced = 0;
    // Earlier short rows leave at least a whole row of room.
    if (!PackBitsRow<true>(packed, count, out + at, plane.rowBytes, produced)) {
      sound = false;
      break;
    }
    full = full && produced == plane.rowBytes;
    packed += count;
    at += produced;
  }
  std::memset(out + at, 0, planeSize - at);
  rowsFull = full;
  return sound;
}

void DecodeRLE(const StoredPlane& plane, uint8_t* out) {
  bool rowsFull = true;
  DecodeAndCheckRLE(plane, out, rowsFull);
}

// Only what the stream produced holds differences; the rest becomes zero.
void FinishZipPlane(const StoredPlane& plane, uint8_t* out, uint64_t produced) {
  const uint64_t planeSize = plane.rows * plane.rowBytes;
  if (plane.predictionBytes != 0)
    for (uint64_t start = 0; start < produced; start += plane.rowBytes)
      UndoRowPrediction(out + start, std::min(plane.rowBytes, produced - start), plane.predictionBytes);
  std::memset(out + produced, 0, planeSize - produced);
}

// The one-call inflater gives the same bytes as zlib for every stream zlib
// accepts (it accepts a few that zlib rejects, which a checked plane is not).
// Whatever it refuses, zlib inflates as far as it goes.
void DecodeZip(const StoredPlane& plane, uint8_t* out) {
  const uint64_t planeSize = plane.rows * plane.rowBytes;
  z_stream stream;
  uint64_t produced = 0;
  if (InflateWhole(plane.bytes, plane.size, out, planeSize)) {
    produced = planeSize;
  } else if (StartInflate(stream, plane)) {
    InflateInto(stream, out, planeSize);
    produced = stream.total_out;
    inflateEnd(&stream);
  }
  FinishZipPlane(plane, out, produced);
}

// One pass over the whole plane, with the verdict of CheckZip: the stream
// ends, soundly, after exactly the plane's bytes. The strict inflater's yes
// is zlib's; whatever it refuses, zlib inflates and judges.
bool DecodeAndCheckZip(const StoredPlane& plane, uint8_t* out) {
  const uint64_t planeSize = plane.rows * plane.rowBytes;
  if (InflateWholeStrict(plane.bytes, plane.size, out, planeSize)) {
    FinishZipPlane(plane, out, planeSize);
    return true;
  }
  z_stream stream;
  uint64_t produced = 0;
  int result = Z_DATA_ERROR;
  if (StartInflate(stream, plane)) {
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(planeSize);
    // With the plane full, zlib either ends the stream or reports that it needs room.
    do result = inflate(&stream, Z_NO_FLUSH);
    while (result == Z_OK);
    produced = stream.total_out;
    inflateEnd(&stream);
  }
  FinishZipPlane(plane, out, produced);
  return result == Z_STREAM_END && produced == planeSize;
}

}  // namespace

void UndoRowPrediction(uint8_t* row, uint64_t length, uint8_t sampleBytes) {
  if (sampleBytes == 1) {
    for (uint64_t i = 1; i < length; ++i) row[i] = uint8_t(row[i] + row[i - 1]);
    return;
  }
  if (sampleBytes != 2) return;
  uint16_t previous = 0;
  for (uint64_t i = 0; i + 1 < length; i += 2) {
    previous = uint16_t(previous + (row[i] << 8 | row[i + 1]));
    row[i] = uint8_t(previous >> 8);
    row[i + 1] = uint8_t(previous);
  }
}

bool UnpackBitsRow(const uint8_t* packed, uint64_t packedLength, uint8_t* output, uint64_t capacity,
                   uint64_t& produced) {
  return PackBitsRow<true>(packed, packedLength, output, capacity, produced);
}

bool ReadStoredPlane(CPSDStream& file, uint64_t compressedSize, uint64_t rowBytes, uint64_t rows, uint16_t compression,
                     StoredPlane& plane, uint64_t& consumed) {
  // Sizes come from untrusted rectangles: reject what cannot be addressed.
  if (rowBytes != 0 && rows > UINT64_MAX / 2 / rowBytes) return file.Fail("plane size overflows");
  plane = StoredPlane{};
  plane.compression = compression;
  plane.rowBytes = rowBytes;
  plane.rows = rows;
  switch (compression) {
    case kCompressionRaw:
      return StoreRaw(file, rows * rowBytes, plane, consumed);
    case kCompressionRLE:
      return StoreRLE(file, rowBytes, rows, plane, consumed);
    case kCompressionZip:
    case kCompressionZipPrediction:
      return StoreZip(file, compressedSize, rows * rowBytes, plane, consumed);
    default:
      return file.Fail("unknown compression " + std::to_string(compression));
  }
}

bool CheckStoredPlane(StoredPlane& plane, std::string& message, uint64_t& offset, CByteBlock* scratch) {
  switch (plane.compression) {
    case kCompressionRLE:
      return CheckRLE(plane, message, offset);
    case kCompressionZip:
    case kCompressionZipPrediction:
      return CheckZip(plane, message, offset, scratch);
    default:
      return true;
  }
}

void DecodeStoredPlane(const StoredPlane& plane, uint8_t* out) {
  if (!plane.Present()) return;
  switch (plane.compression) {
    case kCompressionRaw:
      std::memcpy(out, plane.bytes, plane.size);
      break;
    case kCompressionRLE:
      DecodeRLE(plane, out);
      break;
    default:
      DecodeZip(plane, out);
      break;
  }
}

bool DecodeAndCheckStoredPlane(const StoredPlane& plane, uint8_t* out, bool& rowsFull) {
  rowsFull = true;
  if (!plane.Present()) return true;
  switch (plane.compression) {
    case kCompressionRLE:
      return DecodeAndCheckRLE(plane, out, rowsFull);
    case kCompressionZip:
    case kCompressionZipPrediction:
      return DecodeAndCheckZip(plane, out);
    default:
      std::memcpy(out, plane.bytes, plane.size);
      return true;
  }
}

void DecodeStoredPlane(const StoredPlane& plane, std::vector<uint8_t>& out) {
  out.resize(plane.Present() ? plane.DecodedSize() : 0);
  DecodeStoredPlane(plane, out.data());
}

// ---- CPlaneRowReader ----

struct CPlaneRowReader::ZipState {
  z_stream stream;
};

CPlaneRowReader::CPlaneRowReader() = default;

CPlaneRowReader::~CPlaneRowReader() { CloseZip(); }

void CPlaneRowReader::CloseZip() {
  if (!zip_) return;
  inflateEnd(&zip_->stream);
  delete zip_;
  zip_ = nullptr;
}

// ZIP rows are inflated a band at a time: zlib's fast path stops short of
// the end of every output buffer, which a single row would meet often.
uint64_t CPlaneRowReader::BandRows(uint64_t rowBytes) {
  constexpr uint64_t kBandBytes = 256 << 10;
  return std::max<uint64_t>(1, kBandBytes / rowBytes);
}

bool CPlaneRowReader::Open(const StoredPlane& plane, const CPSDDocument* document) {
  CloseZip();
  plane_ = plane;
  row_ = 0;
  whole_ = false;
  checkFor_ = nullptr;
  if (!plane.Present() || plane.rowBytes == 0) {
    plane_.rows = 0;
    return false;
  }
  if (document && document->PlaneCheckPending(plane)) {
    checkFor_ = document;
    // Until a row says otherwise, every row unpacks whole.
    plane_.rowsFull = true;
  } else if (document) {
    plane_.rowsFull = document->PlaneRowsFull(plane);
  }
  switch (plane.compression) {
    case kCompressionRaw:
      // A raw plane held decoded may be shorter than its rectangle says.
      plane_.rows = plane.size / plane.rowBytes;
      break;
    case kCompressionRLE:
      packed_ = plane.bytes + RleCountsSize(plane);
      if (!plane_.rowsFull) {
        // Short rows shift the rows after them: only the whole plane tells where a row is.
        whole_ = true;
        buffer_.resize(plane.DecodedSize());
        DecodeRLE(plane, buffer_.data());
      } else if (buffer_.size() < plane.rowBytes) {
        buffer_.resize(plane.rowBytes);
      }
      break;
    default:
      // A plane of bounded size is decoded whole by the one-call inflaters,
      // about twice as fast as zlib (with zlib's verdict when its check is
      // pending); larger ones go through bands, so that memory stays bounded.
      if (plane.DecodedSize() <= kWholeZipPlaneLimit) {
        if (checkFor_) {
          DecodeWholeAndCheck(0);
        } else {
          whole_ = true;
          buffer_.resize(plane.DecodedSize());
          DecodeStoredPlane(plane_, buffer_.data());
        }
        break;
      }
      if (buffer_.size() < BandRows(plane.rowBytes) * plane.rowBytes)
        buffer_.resize(BandRows(plane.rowBytes) * plane.rowBytes);
      bandStart_ = bandEnd_ = 0;
      zip_ = new ZipState;
      zipResult_ = Z_OK;
      if (!StartInflate(zip_->stream, plane)) {
        delete zip_;
        zip_ = nullptr;
        checkFor_ = nullptr;  // left to the document's own check
      }
      break;
  }
  return true;
}

const uint8_t* CPlaneRowReader::DecodeWholeAndCheck(uint64_t row) {
  whole_ = true;
  buffer_.resize(plane_.DecodedSize());
  bool rowsFull = true;
  if (DecodeAndCheckStoredPlane(plane_, buffer_.data(), rowsFull)) checkFor_->NoteSoundPlane(plane_.bytes, rowsFull);
  checkFor_ = nullptr;
  return buffer_.data() + row * plane_.rowBytes;
}

void CPlaneRowReader::FinishZipCheck() {
  // As CheckStoredPlane: with the plane full the stream must end, soundly.
  int result = zipResult_;
  while (result == Z_OK) {
    zip_->stream.avail_out = 0;
    result = inflate(&zip_->stream, Z_NO_FLUSH);
  }
  if (result == Z_STREAM_END && zip_->stream.total_out == plane_.DecodedSize())
    checkFor_->NoteSoundPlane(plane_.bytes, true);
  checkFor_ = nullptr;
}

const uint8_t* CPlaneRowReader::NextRow() {
  if (row_ >= plane_.rows) return nullptr;
  const uint64_t row = row_++;
  const uint64_t rowBytes = plane_.rowBytes;
  if (whole_) return buffer_.data() + row * rowBytes;
  switch (plane_.compression) {
    case kCompressionRaw:
      return plane_.bytes + row * rowBytes;
    case kCompressionRLE: {
      const uint32_t count = RleRowLength(plane_, row);
      uint64_t produced = 0;
      const bool sound = PackBitsRow<true>(packed_, count, buffer_.data(), rowBytes, produced);
      // A short or malformed row decides how the plane reads: the whole check tells.
      if (checkFor_ && (!sound || produced != rowBytes)) return DecodeWholeAndCheck(row);
      if (!sound) produced = 0;
      packed_ += count;
      if (checkFor_ && row_ == plane_.rows) {
        checkFor_->NoteSoundPlane(plane_.bytes, true);
        checkFor_ = nullptr;
      }
      return buffer_.data();
    }
    default:
      if (row >= bandEnd_) InflateBand(row);
      return buffer_.data() + (row - bandStart_) * rowBytes;
  }
}

void CPlaneRowReader::CompleteCheck() {
  while (checkFor_ && NextRow()) {
  }
}

void CPlaneRowReader::InflateBand(uint64_t row) {
  const uint64_t rowBytes = plane_.rowBytes;
  const uint64_t rows = std::min(BandRows(rowBytes), plane_.rows - row);
  const uint64_t bytes = rows * rowBytes;
  uint64_t produced = 0;
  if (zip_) {
    const uLong before = zip_->stream.total_out;
    zipResult_ = InflateInto(zip_->stream, buffer_.data(), bytes);
    produced = zip_->stream.total_out - before;
    if (checkFor_ && row + rows == plane_.rows) FinishZipCheck();
  }
  if (plane_.predictionBytes != 0)
    for (uint64_t start = 0; start < produced; start += rowBytes)
      UndoRowPrediction(buffer_.data() + start, std::min(rowBytes, produced - start), plane_.predictionBytes);
  std::memset(buffer_.data() + produced, 0, bytes - produced);
  bandStart_ = row;
  bandEnd_ = row + rows;
}

}  // namespace tandrel
