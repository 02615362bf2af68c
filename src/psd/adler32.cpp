#include "psd/adler32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandrel {

namespace {

constexpr uint32_t kModulus = 65521;

// The bytes one at a time; `a` and `b` stay far below 2^32 for 4096 bytes.
void AddBytes(const uint8_t* data, size_t size, uint32_t& a, uint32_t& b) {
  for (size_t i = 0; i < size; ++i) {
    a += data[i];
    b += a;
  }
}

}  // namespace

uint32_t Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  // Taken modulo after every block of this many bytes: no sum overflows first.
  constexpr size_t kBlock = 4096;
#if defined(__SSE2__)
  // Over one block of n 16-byte chunks, starting from (a, b):
  //   a += sum of the bytes,
  //   b += n * 16 * a + 16 * (sum over the chunks of the byte sums before
  //        each) + sum over the chunks of (16 - j) * byte j.
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (size >= 16) {
    const size_t chunks = (size < kBlock ? size : kBlock) / 16;
    __m128i sums = zero, sumsBefore = zero, weighted = zero;
    for (size_t k = 0; k < chunks; ++k, data += 16) {
      sumsBefore = _mm_add_epi32(sumsBefore, sums);
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
      sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsHigh));
    }
    alignas(16) uint32_t lanes[3][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), sumsBefore);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), weighted);
    const uint64_t byteSum = uint64_t(lanes[0][0]) + lanes[0][2];
    const uint64_t before = uint64_t(lanes[1][0]) + lanes[1][2];
    const uint64_t weightedSum = uint64_t(lanes[2][0]) + lanes[2][1] + lanes[2][2] + lanes[2][3];
    b = uint32_t((b + uint64_t(chunks) * 16 * a + 16 * before + weightedSum) % kModulus);
    a = uint32_t((a + byteSum) % kModulus);
    size -= chunks * 16;
  }
#endif
  while (size > 0) {
    const size_t n = size < kBlock ? size : kBlock;
    AddBytes(data, n, a, b);
    a %= kModulus;
    b %= kModulus;
    data += n;
    size -= n;
  }
  return b << 16 | a;
}

}  // namespace tandrel
