// The one-call inflater must give zlib's bytes for every stream zlib accepts
// (it accepts a few that zlib rejects: the reader never takes its word on
// soundness), and the reader's checks, also those made while decoding, must
// keep zlib's verdict exactly. The strict inflater, whose yes stands for
// zlib's, is held to zlib's verdict both ways and to its bytes: it may refuse
// a sound stream by its contract but does not in fact, so any refusal shows a
// decoding slip. The
// first two bytes give the size the stream must inflate to; the rest is tried
// as a zlib stream (as planes store it) and as raw deflate data (without the
// checksum that hides most decoding differences). The same bytes are also
// compressed by zlib with settings they choose, for streams of every shape
// zlib writes, which mutations of a stream rarely keep sound.
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/byte_block.h"
#include "psd/channel_decoders.h"
#include "psd/strict_inflate.h"
#include "psd/whole_inflate.h"

namespace {

// zlib's own verdict: the stream ends within `size` bytes, after exactly
// `size` bytes. windowBits 15: zlib wrapper; -15: raw deflate.
bool ZlibInflates(const uint8_t* in, size_t inSize, int windowBits, std::vector<uint8_t>& out) {
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) std::abort();
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = uInt(inSize);
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  int result = Z_OK;
  while (result == Z_OK) result = inflate(&stream, Z_NO_FLUSH);
  const bool sound = result == Z_STREAM_END && stream.total_out == out.size();
  inflateEnd(&stream);
  return sound;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

void CompressedByZlibInflatesTheSame(const uint8_t* data, size_t size) {
  const int level = data[0] % 10, strategy = data[1] % 5, memLevel = 1 + data[2] % 9, windowBits = 9 + data[3] % 7;
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, memLevel, strategy) != Z_OK) return;
  std::vector<uint8_t> packed(deflateBound(&stream, uLong(size)) + 16);
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = uInt(size);
  stream.next_out = packed.data();
  stream.avail_out = uInt(packed.size());
  const int result = deflate(&stream, Z_FINISH);
  const size_t packedSize = stream.total_out;
  deflateEnd(&stream);
  Require(result == Z_STREAM_END);
  std::vector<uint8_t> out(size);
  Require(tandrel::InflateWhole(packed.data(), packedSize, out.data(), size) &&
          std::equal(out.begin(), out.end(), data));
  std::fill(out.begin(), out.end(), 0);
  Require(tandrel::InflateWholeStrict(packed.data(), packedSize, out.data(), size) &&
          std::equal(out.begin(), out.end(), data));
}

}  // namespace

// The bytes after the first four as an RLE plane of a few short rows: the
// decode that checks agrees with the check and with the plain decode.
void PackBitsCheckedInTheSamePass(const uint8_t* data, size_t size) {
  tandrel::StoredPlane plane;
  plane.compression = tandrel::kCompressionRLE;
  plane.rows = 1 + data[2] % 4;
  plane.rowBytes = 1 + data[3] % 64;
  plane.bytes = data + 4;
  if (size - 4 < plane.rows * 2) return;
  uint64_t packed = 0;
  for (uint64_t row = 0; row < plane.rows; ++row) packed += uint64_t(plane.bytes[row * 2]) << 8 | plane.bytes[row * 2 + 1];
  if (packed > size - 4 - plane.rows * 2) return;
  plane.size = plane.rows * 2 + packed;
  std::vector<uint8_t> checkedOnTheWay(plane.DecodedSize()), plain;
  bool rowsFull = false;
  const bool sound = tandrel::DecodeAndCheckStoredPlane(plane, checkedOnTheWay.data(), rowsFull);
  std::string message;
  uint64_t offset = 0;
  tandrel::StoredPlane checked = plane;
  Require(tandrel::CheckStoredPlane(checked, message, offset) == sound);
  if (!sound) return;
  Require(checked.rowsFull == rowsFull);
  tandrel::DecodeStoredPlane(plane, plain);
  Require(plain == checkedOnTheWay);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  CompressedByZlibInflatesTheSame(data, size);
  const size_t planeSize = size_t(data[0]) << 8 | data[1];
  if (planeSize == 0) return 0;
  const uint8_t* stream = data + 2;
  const size_t streamSize = size - 2;

  std::vector<uint8_t> byZlib(planeSize), whole(planeSize);
  const bool sound = ZlibInflates(stream, streamSize, 15, byZlib);
  if (sound) Require(tandrel::InflateWhole(stream, streamSize, whole.data(), planeSize) && whole == byZlib);
  std::vector<uint8_t> strict(planeSize);
  Require(tandrel::InflateWholeStrict(stream, streamSize, strict.data(), planeSize) == sound);
  if (sound) Require(strict == byZlib);

  // The reader's check, its decode, and its decode that checks, of a plane
  // stored this way.
  tandrel::StoredPlane plane;
  plane.compression = tandrel::kCompressionZip;
  plane.bytes = stream;
  plane.size = streamSize;
  plane.rows = 1;
  plane.rowBytes = planeSize;
  std::string message;
  uint64_t offset = 0;
  Require(tandrel::CheckStoredPlane(plane, message, offset) == sound);
  // With a block to inflate the plane whole: the same verdict, reason and place.
  tandrel::CByteBlock scratch;
  std::string wholeMessage;
  uint64_t wholeOffset = 0;
  Require(tandrel::CheckStoredPlane(plane, wholeMessage, wholeOffset, &scratch) == sound);
  Require(wholeMessage == message && wholeOffset == offset);
  std::vector<uint8_t> decoded;
  tandrel::DecodeStoredPlane(plane, decoded);
  if (sound) Require(decoded == byZlib);
  bool rowsFull = false;
  Require(tandrel::DecodeAndCheckStoredPlane(plane, decoded.data(), rowsFull) == sound);
  if (sound) Require(decoded == byZlib);
  PackBitsCheckedInTheSamePass(data, size);

  static libdeflate_decompressor* raw = libdeflate_alloc_decompressor();
  std::vector<uint8_t> rawZlib(planeSize), rawWhole(planeSize), rawStrict(planeSize);
  const bool rawSound = ZlibInflates(stream, streamSize, -15, rawZlib);
  if (rawSound)
    Require(libdeflate_deflate_decompress(raw, stream, streamSize, rawWhole.data(), planeSize, nullptr) ==
                LIBDEFLATE_SUCCESS &&
            rawWhole == rawZlib);
  Require(tandrel::InflateRawStrict(stream, streamSize, rawStrict.data(), planeSize) == rawSound);
  if (rawSound) Require(rawStrict == rawZlib);
  return 0;
}
