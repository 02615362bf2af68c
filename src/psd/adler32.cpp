#include "psd/adler32.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TANDREL_ADLER_X86 1
#endif

namespace tandrel {

namespace {

constexpr uint32_t kModulus = 65521;
// Sums are taken modulo after every block of this many bytes: none
// overflows 32 bits first.
constexpr size_t kBlock = 4096;

// The bytes one at a time.
void AddBytes(const uint8_t* data, size_t size, uint32_t& a, uint32_t& b) {
  while (size > 0) {
    const size_t n = size < kBlock ? size : kBlock;
    for (size_t i = 0; i < n; ++i) {
      a += data[i];
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
    data += n;
    size -= n;
  }
}

// Over one block of n chunks of w bytes, starting from (a, b):
//   a += the sum of the bytes,
//   b += n * w * a + w * (over the chunks, the byte sums before each)
//        + (over the chunks, (w - j) * byte j).
// The vector versions keep these three sums in lanes and fold them per block.
void FoldBlock(uint64_t byteSum, uint64_t before, uint64_t weighted, size_t bytes, size_t width, uint32_t& a,
               uint32_t& b) {
  b = uint32_t((b + uint64_t(bytes) * a + width * before + weighted) % kModulus);
  a = uint32_t((a + byteSum) % kModulus);
}

#if defined(TANDREL_ADLER_X86)
uint64_t SumLanes(__m128i v) {
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
  return uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
}

// 16 bytes a step; SSE2 is there on every x86-64.
__attribute__((target("sse2"))) size_t AddChunksSse2(const uint8_t* data, size_t size, uint32_t& a, uint32_t& b) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  size_t done = 0;
  while (size - done >= 16) {
    const size_t chunks = (size - done < kBlock ? size - done : kBlock) / 16;
    __m128i sums = zero, before = zero, weighted = zero;
    for (size_t k = 0; k < chunks; ++k, done += 16) {
      before = _mm_add_epi32(before, sums);
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + done));
      sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsHigh));
    }
    FoldBlock(SumLanes(sums), SumLanes(before), SumLanes(weighted), chunks * 16, 16, a, b);
  }
  return done;
}

__attribute__((target("avx2"))) uint64_t SumLanes256(__m256i v) {
  return SumLanes(_mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

// 32 bytes a step, where the processor has AVX2.
__attribute__((target("avx2"))) size_t AddChunksAvx2(const uint8_t* data, size_t size, uint32_t& a, uint32_t& b) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15,
                                           14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m256i ones = _mm256_set1_epi16(1);
  size_t done = 0;
  while (size - done >= 32) {
    const size_t chunks = (size - done < kBlock ? size - done : kBlock) / 32;
    __m256i sums = zero, before = zero, weighted = zero;
    for (size_t k = 0; k < chunks; ++k, done += 32) {
      before = _mm256_add_epi32(before, sums);
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + done));
      sums = _mm256_add_epi32(sums, _mm256_sad_epu8(bytes, zero));
      weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
    }
    FoldBlock(SumLanes256(sums), SumLanes256(before), SumLanes256(weighted), chunks * 32, 32, a, b);
  }
  return done;
}
#endif

}  // namespace

uint32_t Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  size_t done = 0;
#if defined(TANDREL_ADLER_X86)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  done = avx2 ? AddChunksAvx2(data, size, a, b) : AddChunksSse2(data, size, a, b);
#endif
  AddBytes(data + done, size - done, a, b);
  return b << 16 | a;
}

}  // namespace tandrel
