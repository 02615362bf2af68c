#include "imaging/plane_area_sums.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

constexpr int kAlphaSlot = 4;

// The first bytes of n samples `Step` bytes apart. At Step 2 a block of
// bytes ends with the last sample's second byte, which a packed run may not
// hold: a block is read only with a sample after it.
template <int Step>
uint32_t PlainSum(const uint8_t* p, int64_t n) {
  constexpr int64_t kBeyond = Step == 1 ? 0 : 1;
  uint32_t sum = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, summed by the sum-of-differences instruction
  // against zero (at Step 2 the second byte of each sample masked off).
  constexpr int64_t kPerBlock = 16 / Step;
  if (n - kBeyond >= kPerBlock) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstBytes = _mm_set1_epi16(0x00FF);
    __m128i lanes = zero;
    for (; n - kBeyond >= kPerBlock; n -= kPerBlock, p += 16) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if constexpr (Step == 2) block = _mm_and_si128(block, firstBytes);
      lanes = _mm_add_epi64(lanes, _mm_sad_epu8(block, zero));
    }
    if constexpr (Step == 1) {
      // The last bytes as the last 16 of the run, those already summed masked off.
      if (n > 0) {
        alignas(16) static constexpr uint8_t kTailMasks[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                               255, 255, 255, 255, 255, 255, 255, 255,
                                                               255, 255, 255, 255, 255, 255, 255, 255};
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailMasks + n));
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_and_si128(last, mask), zero));
        n = 0;
      }
    }
    sum = static_cast<uint32_t>(_mm_cvtsi128_si32(lanes)) +
          static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(lanes, lanes)));
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time as one word split into 16-bit lanes: a lane
    // takes two bytes a step at Step 1 (128 steps fit) and one at Step 2.
    constexpr uint64_t kEven = 0x00FF00FF00FF00FFull;
    constexpr int64_t kPerWord = 8 / Step;
    constexpr int64_t kSteps = Step == 1 ? 128 : 256;
    while (n - kBeyond >= kPerWord) {
      const int64_t steps = std::min<int64_t>((n - kBeyond) / kPerWord, kSteps);
      uint64_t lanes = 0;
      for (int64_t k = 0; k < steps; ++k, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        lanes += word & kEven;
        if constexpr (Step == 1) lanes += (word >> 8) & kEven;
      }
      sum += static_cast<uint32_t>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) +
                                   (lanes >> 48));
      n -= steps * kPerWord;
    }
  }
#endif
  for (; n > 0; --n, p += Step) sum += *p;
  return sum;
}

// Takes a row's runs and keeps P(x), the plain sum of the row's samples
// left of x, at the sorted points. Only differences of P are used, so a row
// whose runs start at its window rather than at sample 0 gives the same.
template <int Step>
struct PrefixSink {
  const int64_t* points;
  size_t pointCount;
  uint32_t* prefix;
  size_t k = 0;
  int64_t next = 0;    // points[k], or past every sample
  uint32_t total = 0;  // P at the end of the runs so far

  void Advance() {
    ++k;
    next = k < pointCount ? points[k] : std::numeric_limits<int64_t>::max();
  }
  void Begin() {
    k = 0;
    next = pointCount ? points[0] : std::numeric_limits<int64_t>::max();
    total = 0;
  }
  void Repeat(int64_t start, int64_t end, uint8_t value) {
    for (; next < end; Advance()) prefix[k] = total + value * uint32_t(next - start);
    total += value * uint32_t(end - start);
  }
  // A short literal of single-byte samples is summed as one word.
  void LiteralWithRoom(int64_t start, int64_t end, const uint8_t* bytes) {
    if constexpr (Step == 1 && std::endian::native == std::endian::little) {
      if (next >= end && end - start <= 8) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        const int64_t n = end - start;
        if (n < 8) word &= (uint64_t{1} << (8 * n)) - 1;
        const uint64_t pairs = (word & 0x00FF00FF00FF00FFull) + ((word >> 8) & 0x00FF00FF00FF00FFull);
        total += static_cast<uint32_t>((pairs * 0x0001000100010001ull) >> 48);
        return;
      }
    }
    Literal(start, end, bytes);
  }
  void Literal(int64_t start, int64_t end, const uint8_t* bytes) {
    // Most literals are a few bytes between repeats.
    if (next >= end && end - start <= 8) {
      for (int64_t n = end - start; n > 0; --n, bytes += Step) total += *bytes;
      return;
    }
    int64_t x = start;
    for (; next < end; Advance()) {
      total += PlainSum<Step>(bytes + (x - start) * Step, next - x);
      x = next;
      prefix[k] = total;
    }
    total += PlainSum<Step>(bytes + (x - start) * Step, end - x);
  }
  void End() {
    for (; k < pointCount; Advance()) prefix[k] = total;
  }
};

}  // namespace

bool CPlaneAreaSums::OpenLayer(const CPSDLayer& layer, const PsdRect& area) {
  AreaPlanes found;
  return FindLayerPlanes(layer, area, found) && Open(found, layer, area);
}

bool CPlaneAreaSums::OpenMask(const CPSDLayer& layer, const PsdRect& area) {
  AreaPlanes found;
  return FindMaskPlanes(layer, area, found) && Open(found, layer, area);
}

bool CPlaneAreaSums::Open(const AreaPlanes& found, const CPSDLayer& layer, const PsdRect& area) {
  rows_ = nextRow_ = 0;
  summed_ = false;
  // The slots giving blue, green, red and alpha, as the conversion rules
  // of pixels_convert.cpp take them.
  int slots[4];
  if (found.depth != 8 && found.depth != 16) return false;
  if (found.grayOnly) {
    slots[0] = slots[1] = slots[2] = 0;
    slots[3] = -1;
  } else if (found.colorMode == kColorModeGrayscale || found.colorMode == kColorModeDuotone) {
    slots[0] = slots[1] = slots[2] = 0;
    slots[3] = kAlphaSlot;
  } else if (found.colorMode == kColorModeRGB || found.colorMode == kColorModeMultichannel) {
    slots[0] = 2;
    slots[1] = 1;
    slots[2] = 0;
    slots[3] = kAlphaSlot;
  } else {
    return false;
  }
  // Every plane the conversion would read is read (and so checked), used or
  // not: those the row reader can open.
  for (int slot = 0; slot < 5; ++slot) {
    planes_[slot] = found.planes[slot];
    reading_[slot] = planes_[slot].Present() && planes_[slot].rowBytes != 0;
  }
  document_ = layer.document;
  for (int c = 0; c < 4; ++c) {
    source_[c] = slots[c] >= 0 && reading_[slots[c]] ? slots[c] : -1;
    constant_[c] = c == 3 ? 255 : 0;
  }
  window_.first = int64_t{area.left} - found.planeRect.left;
  window_.count = area.Width();
  window_.step = found.depth / 8;
  rowsAbove_ = int64_t{area.top} - found.planeRect.top;
  rows_ = area.Height();
  return true;
}

void CPlaneAreaSums::PlacePoints(const CDibScaler::ColumnSpan* spans, size_t spanCount) {
  points_.clear();
  for (size_t i = 0; i < spanCount; ++i) {
    const int64_t f = window_.first + spans[i].first, e = f + spans[i].count;
    if (spans[i].count > 0) points_.insert(points_.end(), {f, f + 1, e - 1, e});
  }
  std::sort(points_.begin(), points_.end());
  points_.erase(std::unique(points_.begin(), points_.end()), points_.end());
  pointOf_.resize(spanCount * 4);
  for (size_t i = 0; i < spanCount * 4; ++i) {
    const int64_t f = window_.first + spans[i / 4].first, e = f + spans[i / 4].count;
    const int64_t at[4] = {f, f + 1, e - 1, e};
    pointOf_[i] = size_t(std::lower_bound(points_.begin(), points_.end(), at[i % 4]) - points_.begin());
  }
  prefix_.resize(points_.size());
}

// With P the plain sums at the points, a span's sum is its inner weight
// times the plain sum over it, corrected at its first and last column (all
// in wrapping arithmetic, whose result is the true, non-negative sum).
void CPlaneAreaSums::SpanSums(const CDibScaler::ColumnSpan* spans, size_t spanCount, uint32_t* out) const {
  for (size_t i = 0; i < spanCount; ++i) {
    const CDibScaler::ColumnSpan& span = spans[i];
    if (span.count <= 0) {
      out[i] = 0;
      continue;
    }
    const size_t* at = &pointOf_[4 * i];
    const uint32_t pF = prefix_[at[0]], pF1 = prefix_[at[1]], pE1 = prefix_[at[2]], pE = prefix_[at[3]];
    const uint32_t first = pF1 - pF, last = pE - pE1;
    const uint32_t* w = span.weights;
    if (span.count == 1) {
      out[i] = w[0] * first;
    } else if (span.count == 2) {
      out[i] = w[0] * first + w[1] * last;
    } else {
      const uint32_t inner = w[1];
      out[i] = inner * (pE - pF) + (w[0] - inner) * first + (w[span.count - 1] - inner) * last;
    }
  }
}

template <int Step>
CPlaneRunReader::Row CPlaneAreaSums::SumPlaneRow() {
  PrefixSink<Step> sink{points_.data(), points_.size(), prefix_.data()};
  const CPlaneRunReader::Row read = reader_.NextRow<Step>(window_.first, window_.first + window_.count, sink);
  if (read == CPlaneRunReader::Row::kGiven) sink.End();
  return read;
}

void CPlaneAreaSums::SumPlanes(const CDibScaler::ColumnSpan* spans, size_t spanCount) {
  bool used[5] = {};
  for (int c = 0; c < 4; ++c)
    if (source_[c] >= 0) used[source_[c]] = true;
  const size_t rows = size_t(rows_);
  for (int slot = 0; slot < 5; ++slot) {
    std::vector<uint32_t>& sums = rowSums_[slot];
    std::vector<uint8_t>& given = rowGiven_[slot];
    if (used[slot]) {
      sums.resize(rows * spanCount);
      given.assign(rows, 0);  // rows not read show the constant
    }
    if (!reading_[slot] || !reader_.Open(planes_[slot], document_)) continue;
    if (used[slot]) {
      for (int64_t skip = rowsAbove_; skip > 0; --skip) reader_.SkipRow();
      for (size_t row = 0; row < rows; ++row) {
        const CPlaneRunReader::Row read = window_.step == 2 ? SumPlaneRow<2>() : SumPlaneRow<1>();
        uint32_t* out = sums.data() + row * spanCount;
        if (read == CPlaneRunReader::Row::kGiven) {
          SpanSums(spans, spanCount, out);
        } else if (read == CPlaneRunReader::Row::kSame) {
          // The same packed bytes as the row before, which was read.
          std::copy(out - spanCount, out, out);
        }
        given[row] = read != CPlaneRunReader::Row::kNone;
      }
    }
    reader_.CompleteCheck();
  }
}

bool CPlaneAreaSums::SumRow(int32_t row, const CDibScaler::ColumnSpan* spans, size_t spanCount, uint32_t* sums) {
  if (row < nextRow_ || row >= rows_) return false;
  if (!summed_) {
    PlacePoints(spans, spanCount);
    SumPlanes(spans, spanCount);
    summed_ = true;
  }
  for (int c = 0; c < 4; ++c) {
    const int slot = source_[c];
    if (slot >= 0 && rowGiven_[slot][size_t(row)]) {
      const uint32_t* from = rowSums_[slot].data() + size_t(row) * spanCount;
      for (size_t i = 0; i < spanCount; ++i) sums[4 * i + size_t(c)] = from[i];
    } else {
      for (size_t i = 0; i < spanCount; ++i) sums[4 * i + size_t(c)] = constant_[c] * spans[i].weightSum;
    }
  }
  nextRow_ = row + 1;
  return true;
}

}  // namespace tandrel
