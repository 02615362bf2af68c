#include "imaging/plane_area_sums.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

constexpr int kAlphaSlot = 4;

// The first bytes of n samples `Step` bytes apart. Eight bytes at a time
// as one word split into 16-bit lanes: a lane takes two bytes a step at
// Step 1 (128 steps fit) and one at Step 2 (256 fit).
template <int Step>
uint32_t PlainSum(const uint8_t* p, int64_t n) {
  constexpr uint64_t kEven = 0x00FF00FF00FF00FFull;
  constexpr int64_t kPerWord = 8 / Step;
  constexpr int64_t kSteps = Step == 1 ? 128 : 256;
  uint32_t sum = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // At Step 2 a word ends with the last sample's second byte, which a
    // packed run may not hold: a word is read only with a sample after it.
    constexpr int64_t kBeyond = Step == 1 ? 0 : 1;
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
  for (; n > 0; --n, p += Step) sum += *p;
  return sum;
}

// The sum of the weights of span columns [s, t).
uint32_t WeightRange(const CDibScaler::ColumnSpan& span, int32_t s, int32_t t) {
  const uint32_t* w = span.weights;
  if (span.count < 3) {
    uint32_t sum = 0;
    for (int32_t n = s; n < t; ++n) sum += w[n];
    return sum;
  }
  // All weights but the first and the last equal w[1]; unsigned arithmetic
  // wraps back to the true, non-negative sum.
  uint32_t sum = uint32_t(t - s) * w[1];
  if (s == 0) sum += w[0] - w[1];
  if (t == span.count) sum += w[span.count - 1] - w[1];
  return sum;
}

// Sum of weight x sample over span columns [s, t), p at column s's sample.
template <int Step>
uint32_t WeightedSum(const CDibScaler::ColumnSpan& span, int32_t s, int32_t t, const uint8_t* p) {
  const uint32_t* w = span.weights;
  if (span.count < 3) {
    uint32_t sum = 0;
    for (int32_t n = s; n < t; ++n, p += Step) sum += w[n] * *p;
    return sum;
  }
  const int32_t last = span.count - 1;
  uint32_t sum = 0;
  int32_t n = s;
  if (n == 0) {
    sum += w[0] * *p;
    ++n;
    p += Step;
  }
  const int32_t innerEnd = std::min(t, last);
  if (n < innerEnd) {
    sum += w[1] * PlainSum<Step>(p, innerEnd - n);
    p += int64_t{innerEnd - n} * Step;
    n = innerEnd;
  }
  if (n < t) sum += w[last] * *p;  // n == last
  return sum;
}

// Sums of weight x sample per destination column from one row's runs.
template <int Step>
void SumRuns(const std::vector<SampleRun>& runs, const CDibScaler::ColumnSpan* spans, size_t spanCount,
             uint32_t* out) {
  size_t r = 0;
  for (size_t i = 0; i < spanCount; ++i) {
    const CDibScaler::ColumnSpan& span = spans[i];
    uint32_t sum = 0;
    if (span.count > 0) {
      const int64_t f = span.first, e = f + span.count;
      // Spans move right: a run ending before this one ends before the next.
      while (r < runs.size() && runs[r].end <= f) ++r;
      for (size_t q = r; q < runs.size() && runs[q].start < e; ++q) {
        const SampleRun& run = runs[q];
        const int64_t s = std::max(run.start, f), t = std::min(run.end, e);
        if (run.literal)
          sum += WeightedSum<Step>(span, int32_t(s - f), int32_t(t - f), run.literal + (s - run.start) * Step);
        else
          sum += run.value * WeightRange(span, int32_t(s - f), int32_t(t - f));
      }
    }
    out[i] = sum;
  }
}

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
  // Every plane the conversion would read is read (and so checked), used or not.
  for (int slot = 0; slot < 5; ++slot)
    reading_[slot] = found.planes[slot].Present() && readers_[slot].Open(found.planes[slot], layer.document);
  for (int c = 0; c < 4; ++c) {
    source_[c] = slots[c] >= 0 && reading_[slots[c]] ? slots[c] : -1;
    constant_[c] = c == 3 ? 255 : 0;
  }
  window_.first = int64_t{area.left} - found.planeRect.left;
  window_.count = area.Width();
  window_.step = found.depth / 8;
  for (int64_t skip = int64_t{area.top} - found.planeRect.top; skip > 0; --skip)
    for (int slot = 0; slot < 5; ++slot)
      if (reading_[slot]) readers_[slot].SkipRow();
  rows_ = area.Height();
  return true;
}

bool CPlaneAreaSums::SumRow(int32_t row, const CDibScaler::ColumnSpan* spans, size_t spanCount, uint32_t* sums) {
  if (row < nextRow_ || row >= rows_) return false;
  for (; nextRow_ < row; ++nextRow_)
    for (int slot = 0; slot < 5; ++slot)
      if (reading_[slot]) readers_[slot].SkipRow();
  bool used[5] = {}, got[5] = {};
  for (int c = 0; c < 4; ++c)
    if (source_[c] >= 0) used[source_[c]] = true;
  for (int slot = 0; slot < 5; ++slot) {
    if (!reading_[slot]) continue;
    if (!used[slot]) {
      readers_[slot].SkipRow();
      continue;
    }
    // A plane without this row reads as the constant, as in the conversion.
    got[slot] = readers_[slot].NextRuns(window_, runs_);
    if (!got[slot]) continue;
    if (planeSums_[slot].size() < spanCount) planeSums_[slot].resize(spanCount);
    if (window_.step == 2)
      SumRuns<2>(runs_, spans, spanCount, planeSums_[slot].data());
    else
      SumRuns<1>(runs_, spans, spanCount, planeSums_[slot].data());
  }
  for (int c = 0; c < 4; ++c) {
    const int slot = source_[c];
    if (slot >= 0 && got[slot]) {
      for (size_t i = 0; i < spanCount; ++i) sums[4 * i + size_t(c)] = planeSums_[slot][i];
    } else {
      for (size_t i = 0; i < spanCount; ++i) sums[4 * i + size_t(c)] = constant_[c] * spans[i].weightSum;
    }
  }
  if (++nextRow_ == rows_)
    for (int slot = 0; slot < 5; ++slot)
      if (reading_[slot]) readers_[slot].CompleteCheck();
  return true;
}

}  // namespace tandrel
