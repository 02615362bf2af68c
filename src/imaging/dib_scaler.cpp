#include "imaging/dib_scaler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace tandrel {

namespace {

// Plain sums per channel of n whole pixels, added to plain[]. Two pixels at a
// time as one 64-bit word split into even and odd bytes (16-bit lanes: blue,
// red, blue, red and green, alpha, green, alpha); 256 steps fit the lanes.
void AddPixels(const uint8_t* q, int32_t n, uint32_t plain[4]) {
  constexpr uint64_t kEven = 0x00FF00FF00FF00FFull;
  if constexpr (std::endian::native == std::endian::little) {
    while (n >= 2) {
      const int32_t steps = std::min(n / 2, 256);
      uint64_t even = 0, odd = 0;
      for (int32_t k = 0; k < steps; ++k, q += 8) {
        uint64_t word;
        std::memcpy(&word, q, 8);
        even += word & kEven;
        odd += (word >> 8) & kEven;
      }
      plain[0] += static_cast<uint32_t>((even & 0xFFFF) + ((even >> 32) & 0xFFFF));
      plain[2] += static_cast<uint32_t>(((even >> 16) & 0xFFFF) + (even >> 48));
      plain[1] += static_cast<uint32_t>((odd & 0xFFFF) + ((odd >> 32) & 0xFFFF));
      plain[3] += static_cast<uint32_t>(((odd >> 16) & 0xFFFF) + (odd >> 48));
      n -= 2 * steps;
    }
  }
  for (; n > 0; --n, q += 4)
    for (int c = 0; c < 4; ++c) plain[c] += q[c];
}

}  // namespace

// Sums of weight x value per channel over one span. Inside a shrinking span
// every source pixel but the first and the last lies wholly in the
// destination pixel and has the same weight, so those are added first and
// multiplied once.
void CDibScaler::SumSpan(const uint8_t* p, const ColumnSpan& span, uint32_t sum[4]) {
  sum[0] = sum[1] = sum[2] = sum[3] = 0;
  const int32_t n = span.count;
  if (n < 3) {
    for (int32_t k = 0; k < n; ++k, p += 4)
      for (int c = 0; c < 4; ++c) sum[c] += span.weights[k] * p[c];
    return;
  }
  uint32_t plain[4] = {0, 0, 0, 0};
  AddPixels(p + 4, n - 2, plain);
  const uint32_t inner = span.weights[1];
  const uint8_t* last = p + 4 * (n - 1);
  for (int c = 0; c < 4; ++c)
    sum[c] = span.weights[0] * p[c] + inner * plain[c] + span.weights[n - 1] * last[c];
}

bool CDibScaler::BuildAxis(int32_t srcSize, int32_t dstSize, Axis& axis) {
  // Destination index i covers [i S, (i + 1) S) and source index j covers
  // [j D, (j + 1) D): the weights of one destination index add up to S.
  const int64_t S = srcSize, D = dstSize;
  try {
    axis.first.resize(static_cast<size_t>(dstSize));
    axis.start.resize(static_cast<size_t>(dstSize));
    axis.count.resize(static_cast<size_t>(dstSize));
    axis.weights.clear();
    axis.weights.reserve(static_cast<size_t>(S + D));
    for (int64_t i = 0; i < D; ++i) {
      const int64_t lo = i * S, hi = lo + S;
      const int64_t j0 = lo / D, j1 = (hi + D - 1) / D;  // source indices [j0, j1)
      axis.first[size_t(i)] = static_cast<int32_t>(j0);
      axis.start[size_t(i)] = static_cast<int32_t>(axis.weights.size());
      axis.count[size_t(i)] = static_cast<int32_t>(j1 - j0);
      for (int64_t j = j0; j < j1; ++j)
        axis.weights.push_back(static_cast<uint32_t>(std::min(hi, (j + 1) * D) - std::max(lo, j * D)));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CDibScaler::Scale(int32_t srcW, int32_t srcH, int srcBits, const uint8_t* src, int32_t dstW, int32_t dstH,
                       int dstBits, uint8_t* dst) {
  if (srcBits != 32 || dstBits != 32) return false;
  const uint8_t none[4] = {0, 0, 0, 0};
  return ScalePlaced(srcW, srcH, {0, 0, srcW, srcH}, src, none, dstW, dstH, dst);
}

bool CDibScaler::ScalePlaced(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const uint8_t* placed,
                             const uint8_t background[4], int32_t dstW, int32_t dstH, uint8_t* dst) {
  if (!placedRect.IsEmpty() && !placed) return false;
  const int64_t placedRow = int64_t{placedRect.Width()} * 4;
  return ScalePlacedRows(
      srcW, srcH, placedRect, [placed, placedRow](int32_t k) { return placed + k * placedRow; }, background, dstW,
      dstH, dst);
}

bool CDibScaler::ScalePlacedRows(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const RowSource& rowAt,
                                 const uint8_t background[4], int32_t dstW, int32_t dstH, uint8_t* dst) {
  return ScaleRowsInRows(srcW, srcH, placedRect, rowAt, background, dstW, dstH, 0, dstH, dst);
}

bool CDibScaler::ScaleRows(int32_t srcW, int32_t srcH, const uint8_t* src, int32_t dstW, int32_t dstH,
                           int32_t dstTop, int32_t dstBottom, uint8_t* dst) {
  if (!src) return false;
  const int64_t rowBytes = int64_t{srcW} * 4;
  const uint8_t none[4] = {0, 0, 0, 0};
  return ScaleRowsInRows(
      srcW, srcH, {0, 0, srcW, srcH}, [src, rowBytes](int32_t k) { return src + k * rowBytes; }, none, dstW, dstH,
      dstTop, dstBottom, dst);
}

bool CDibScaler::ScaleRowsInRows(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const RowSource& rowAt,
                                 const uint8_t background[4], int32_t dstW, int32_t dstH, int32_t dstTop,
                                 int32_t dstBottom, uint8_t* dst) {
  const auto sumRow = [&rowAt](int32_t row, const ColumnSpan* spans, size_t spanCount, uint32_t* sums) {
    const uint8_t* pixels = rowAt(row);
    if (!pixels) return false;
    for (size_t i = 0; i < spanCount; ++i) SumSpan(pixels + int64_t{spans[i].first} * 4, spans[i], sums + 4 * i);
    return true;
  };
  return ScaleSumsInRows(srcW, srcH, placedRect, sumRow, background, dstW, dstH, dstTop, dstBottom, dst);
}

bool CDibScaler::ScalePlacedSums(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const RowSums& rowSums,
                                 const uint8_t background[4], int32_t dstW, int32_t dstH, uint8_t* dst) {
  return ScaleSumsInRows(srcW, srcH, placedRect, rowSums, background, dstW, dstH, 0, dstH, dst);
}

bool CDibScaler::ScaleSumsInRows(int32_t srcW, int32_t srcH, const PsdRect& placedRect, const RowSums& rowSums,
                                 const uint8_t background[4], int32_t dstW, int32_t dstH, int32_t dstTop,
                                 int32_t dstBottom, uint8_t* dst) {
  if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0 || !dst) return false;
  if (srcW > kMaxSourceWidth) return false;
  dstTop = std::max(dstTop, 0);
  dstBottom = std::min(dstBottom, dstH);
  if (dstTop >= dstBottom) return true;
  const bool hasPlaced = !placedRect.IsEmpty();
  if (hasPlaced && (placedRect.left < 0 || placedRect.top < 0 || placedRect.right > srcW || placedRect.bottom > srcH))
    return false;

  // Everything the placed image does not reach keeps the background.
  for (int64_t p = int64_t{dstTop} * dstW, end = int64_t{dstBottom} * dstW; p < end; ++p)
    for (int c = 0; c < 4; ++c) dst[4 * p + c] = background[c];
  if (!hasPlaced) return true;

  if (!BuildAxis(srcW, dstW, x_) || !BuildAxis(srcH, dstH, y_)) return false;
  // Destination columns and rows whose area meets the placed rectangle.
  const int64_t S_x = srcW, D_x = dstW, S_y = srcH, D_y = dstH;
  const int32_t col0 = static_cast<int32_t>(int64_t{placedRect.left} * D_x / S_x);
  const int32_t col1 = static_cast<int32_t>((int64_t{placedRect.right} * D_x + S_x - 1) / S_x);
  const int32_t row0 = std::max(dstTop, static_cast<int32_t>(int64_t{placedRect.top} * D_y / S_y));
  const int32_t row1 = std::min(dstBottom, static_cast<int32_t>((int64_t{placedRect.bottom} * D_y + S_y - 1) / S_y));
  const size_t cols = static_cast<size_t>(col1 - col0);
  try {
    rowSums_.resize(cols * 4);
    acc_.resize(cols * 4);
    spans_.resize(cols);
    sums_.resize(cols * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }

  // Per destination column: its source indices inside the placed rectangle,
  // their weights and the sum of those weights (for the background term).
  for (size_t ci = 0; ci < cols; ++ci) {
    const size_t i = static_cast<size_t>(col0) + ci;
    const int32_t j0 = x_.first[i];
    const int32_t from = std::max(j0, placedRect.left);
    const int32_t to = std::min(j0 + x_.count[i], placedRect.right);
    ColumnSpan& span = spans_[ci];
    span.first = from - placedRect.left;
    span.weights = &x_.weights[size_t(x_.start[i]) + size_t(from - j0)];
    span.count = std::max(0, to - from);
    span.weightSum = 0;
    for (int32_t n = 0; n < span.count; ++n) span.weightSum += span.weights[n];
  }

  const int64_t denominator = S_x * S_y;
  int64_t bg[4];
  for (int c = 0; c < 4; ++c) bg[c] = background[c];

  // A source row that two destination rows share is summed once.
  int32_t summedRow = -1;
  bool summedPlaced = false;
  for (int32_t r = row0; r < row1; ++r) {
    std::fill(acc_.begin(), acc_.end(), 0);
    const int32_t k0 = y_.first[size_t(r)];
    const int32_t kCount = y_.count[size_t(r)];
    const uint32_t* wy = &y_.weights[size_t(y_.start[size_t(r)])];
    for (int32_t kk = 0; kk < kCount; ++kk) {
      const int32_t k = k0 + kk;
      if (k < placedRect.top || k >= placedRect.bottom) continue;
      if (k != summedRow) {
        summedRow = k;
        summedPlaced = rowSums(k - placedRect.top, spans_.data(), cols, sums_.data());
        // Horizontal sums of weight x (value - background).
        if (summedPlaced)
          for (size_t ci = 0; ci < cols; ++ci)
            for (int c = 0; c < 4; ++c)
              rowSums_[ci * 4 + size_t(c)] = int64_t{sums_[ci * 4 + size_t(c)]} - bg[c] * spans_[ci].weightSum;
      }
      if (!summedPlaced) continue;
      const int64_t w = wy[kk];
      for (size_t n = 0; n < cols * 4; ++n) acc_[n] += w * rowSums_[n];
    }
    uint8_t* out = dst + (int64_t{r} * dstW + col0) * 4;
    for (size_t ci = 0; ci < cols; ++ci)
      for (int c = 0; c < 4; ++c) {
        // A weighted average of bytes: never below 0 nor above 255 x denominator.
        const int64_t total = bg[c] * denominator + acc_[ci * 4 + size_t(c)];
        out[ci * 4 + size_t(c)] = static_cast<uint8_t>((total + denominator / 2) / denominator);
      }
  }
  return true;
}

void CDibScaler::Release() {
  x_ = Axis();
  y_ = Axis();
  std::vector<int64_t>().swap(rowSums_);
  std::vector<int64_t>().swap(acc_);
  std::vector<ColumnSpan>().swap(spans_);
  std::vector<uint32_t>().swap(sums_);
}

}  // namespace tandrel
