#include "compare/composite_difference.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/worker_pool.h"
#include "psd/composite_rows.h"
#include "psd/psd_document.h"

namespace tandrel {

namespace {

// Every changed pixel of one cell lies fewer than kRegionMergeGap pixels from
// the others, so a cell's pixels always share a region: regions are found
// between cells, never between pixels.
constexpr int32_t kCell = kRegionMergeGap;
static_assert(kCell == 8, "a cell row is read as one 64-bit word");
// Rows handed to one worker at a time: whole cells, so that no two workers
// write one cell.
constexpr int32_t kBandRows = 8 * kCell;

// The changed pixels of one cell, as offsets inside it (inclusive); empty
// while left > right.
struct CellBox {
  uint8_t left = kCell, top = kCell, right = 0, bottom = 0;
  bool Empty() const { return left > right; }
};

inline uint8_t AbsDiff(uint8_t a, uint8_t b) { return a > b ? uint8_t(a - b) : uint8_t(b - a); }

uint8_t PixelDifference(const uint8_t* a, const uint8_t* b) {
  const uint8_t m = std::max(std::max(AbsDiff(a[0], b[0]), AbsDiff(a[1], b[1])),
                             std::max(AbsDiff(a[2], b[2]), AbsDiff(a[3], b[3])));
  return (a[3] | b[3]) == 0 ? 0 : m;
}

#if defined(__SSE2__)
// Four pixels: per 32-bit lane the largest byte difference in its low byte,
// 0 where both alphas are 0.
inline __m128i FourDifferences(const uint8_t* a, const uint8_t* b) {
  const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  __m128i d = _mm_or_si128(_mm_subs_epu8(p, q), _mm_subs_epu8(q, p));
  d = _mm_max_epu8(d, _mm_srli_epi32(d, 8));
  d = _mm_max_epu8(d, _mm_srli_epi32(d, 16));
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  const __m128i bothClear = _mm_cmpeq_epi32(_mm_srli_epi32(_mm_or_si128(p, q), 24), _mm_setzero_si128());
  return _mm_andnot_si128(bothClear, _mm_and_si128(d, lowByte));
}
#endif

void DiffRow(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out) {
  int32_t x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= n; x += 16, a += 64, b += 64) {
    const __m128i lo = _mm_packs_epi32(FourDifferences(a, b), FourDifferences(a + 16, b + 16));
    const __m128i hi = _mm_packs_epi32(FourDifferences(a + 32, b + 32), FourDifferences(a + 48, b + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < n; ++x, a += 4, b += 4) out[x] = PixelDifference(a, b);
}

// A pixel against the transparent canvas: its largest channel.
void DiffRowWithNothing(const uint8_t* a, int32_t n, uint8_t* out) {
  for (int32_t x = 0; x < n; ++x, a += 4) {
    const uint8_t m = std::max(std::max(a[0], a[1]), std::max(a[2], a[3]));
    out[x] = a[3] == 0 ? 0 : m;
  }
}

const uint8_t* RowOf(const BgraImage& image, int32_t y) {
  return y < image.height ? image.pixels + static_cast<int64_t>(y) * image.stride : nullptr;
}

void CanvasRow(const BgraImage& left, const BgraImage& right, int32_t y, int32_t width, uint8_t* out) {
  const uint8_t* a = RowOf(left, y);
  const uint8_t* b = RowOf(right, y);
  const int32_t aw = a ? left.width : 0, bw = b ? right.width : 0;
  const int32_t common = std::min(aw, bw);
  if (common > 0) DiffRow(a, b, common, out);
  if (aw > common) DiffRowWithNothing(a + int64_t{common} * 4, aw - common, out + common);
  if (bw > common) DiffRowWithNothing(b + int64_t{common} * 4, bw - common, out + common);
  const int32_t filled = std::max(aw, bw);
  if (width > filled) std::memset(out + filled, 0, static_cast<size_t>(width - filled));
}

// Counts the changed pixels of one canvas row and widens the boxes of the
// cells they lie in (row `inCell` of the cell row `cells`).
uint64_t ScanRow(const uint8_t* m, int32_t width, int threshold, uint8_t inCell, CellBox* cells) {
  uint64_t count = 0;
  for (int32_t x0 = 0; x0 < width; x0 += kCell, ++cells) {
    const int32_t n = std::min(kCell, width - x0);
    if (n == kCell) {
      uint64_t word;
      std::memcpy(&word, m + x0, sizeof word);
      if (word == 0) continue;  // the common case: nothing changed here
    }
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
      if (m[x0 + i] <= threshold) continue;
      if (first < 0) first = i;
      last = i;
      ++count;
    }
    if (first < 0) continue;
    CellBox& box = *cells;
    box.left = std::min(box.left, uint8_t(first));
    box.right = std::max(box.right, uint8_t(last));
    box.top = std::min(box.top, inCell);
    box.bottom = inCell;
  }
  return count;
}

// ScanRow over a row of change bits: a cell's row is one byte.
uint64_t ScanBitRow(const uint8_t* bits, int32_t width, uint8_t inCell, CellBox* cells) {
  uint64_t count = 0;
  const int32_t bytes = (width + kCell - 1) / kCell;
  for (int32_t k = 0; k < bytes; ++k) {
    const unsigned byte = bits[k];
    if (byte == 0) continue;
    count += unsigned(__builtin_popcount(byte));
    CellBox& box = cells[k];
    box.left = std::min(box.left, uint8_t(__builtin_ctz(byte)));
    box.right = std::max(box.right, uint8_t(31 - __builtin_clz(byte)));
    box.top = std::min(box.top, inCell);
    box.bottom = inCell;
  }
  return count;
}

// Packs a row of differences into change bits (pixels beyond `width` clear).
void PackChanged(const uint8_t* m, int32_t width, int threshold, uint8_t* bits) {
  const int32_t bytes = (width + kCell - 1) / kCell;
  for (int32_t k = 0; k < bytes; ++k) {
    const int32_t x0 = k * kCell, n = std::min(kCell, width - x0);
    unsigned byte = 0;
    for (int32_t i = 0; i < n; ++i) byte |= unsigned(m[x0 + i] > threshold) << i;
    bits[k] = uint8_t(byte);
  }
}

// Empty pixels between two boxes along the axis where they lie farther apart.
int64_t Gap(const PsdRect& a, const PsdRect& b) {
  const int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right});
  const int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom});
  return std::max(dx, dy);
}

uint64_t NextGeneration() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

bool Close(const PsdRect& a, const PsdRect& b) { return Gap(a, b) < kRegionMergeGap; }

PsdRect Union(const PsdRect& a, const PsdRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

int32_t Find(std::vector<int32_t>& parent, int32_t k) {
  while (parent[size_t(k)] != k) {
    parent[size_t(k)] = parent[size_t(parent[size_t(k)])];
    k = parent[size_t(k)];
  }
  return k;
}

// Merges boxes closer than kRegionMergeGap until no two are: a merged box can
// come close to a third. Boxes are swept in order of their tops, so each is
// tried only against those that start above its bottom plus the gap.
void MergeCloseBoxes(std::vector<PsdRect>& boxes) {
  for (bool merged = true; merged;) {
    merged = false;
    std::sort(boxes.begin(), boxes.end(), [](const PsdRect& a, const PsdRect& b) { return a.top < b.top; });
    std::vector<bool> gone(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (gone[i]) continue;
      for (size_t j = i + 1; j < boxes.size() && int64_t{boxes[j].top} < int64_t{boxes[i].bottom} + kRegionMergeGap;
           ++j) {
        if (gone[j] || !Close(boxes[i], boxes[j])) continue;
        boxes[i] = Union(boxes[i], boxes[j]);
        gone[j] = true;
        merged = true;
      }
    }
    size_t kept = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (!gone[i]) boxes[kept++] = boxes[i];
    boxes.resize(kept);
  }
}

}  // namespace

bool CCompositeDifference::Compute(const BgraImage& left, const BgraImage& right, int threshold) {
  const BgraImage a = left.pixels ? left : BgraImage{};
  const BgraImage b = right.pixels ? right : BgraImage{};
  if (!Start(std::max(a.width, b.width), std::max(a.height, b.height), threshold)) return false;
  return IsEmpty() || CountAndOutline(&a, &b);
}

bool CCompositeDifference::Start(int32_t width, int32_t height, int threshold, bool keepMagnitudes) {
  Clear();
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  threshold_ = std::clamp(threshold, 0, kMaxDifferenceThreshold);
  // Every byte is written with its row's differences before it is read.
  bitStride_ = static_cast<size_t>((width_ + kCell - 1) / kCell);
  const bool allocated = keepMagnitudes
                             ? magnitudes_.Allocate(static_cast<size_t>(width_) * static_cast<size_t>(height_))
                             : bits_.Allocate(bitStride_ * static_cast<size_t>(height_));
  if (!allocated) {
    Clear();
    return false;
  }
  if (IsEmpty()) Clear();
  return true;
}

void CCompositeDifference::DiffBand(const BgraImage& left, const uint8_t* leftBand, const BgraImage& right,
                                    const uint8_t* rightBand, int32_t y0, int32_t y1) {
  std::vector<uint8_t> differences;  // a row's, when only the bits are kept
  if (!bits_.empty()) differences.resize(static_cast<size_t>(width_));
  for (int32_t y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
    // One row of each side as an image of its own: row y of a side that has it.
    const BgraImage a = leftBand && y < left.height
                            ? BgraImage{leftBand + int64_t{y - y0} * left.stride, left.width, 1, left.stride}
                            : BgraImage{};
    const BgraImage b = rightBand && y < right.height
                            ? BgraImage{rightBand + int64_t{y - y0} * right.stride, right.width, 1, right.stride}
                            : BgraImage{};
    if (bits_.empty()) {
      CanvasRow(a, b, 0, width_, magnitudes_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_));
    } else {
      CanvasRow(a, b, 0, width_, differences.data());
      PackChanged(differences.data(), width_, threshold_, bits_.data() + static_cast<size_t>(y) * bitStride_);
    }
  }
}

bool CCompositeDifference::SetThreshold(int threshold) {
  if (!bits_.empty() && std::clamp(threshold, 0, kMaxDifferenceThreshold) != threshold_) {
    Clear();
    return false;
  }
  threshold_ = std::clamp(threshold, 0, kMaxDifferenceThreshold);
  if (IsEmpty()) return true;
  return CountAndOutline(nullptr, nullptr);
}

void CCompositeDifference::Clear() {
  width_ = height_ = 0;
  changed_ = 0;
  magnitudes_.Clear();
  bits_.Clear();
  bitStride_ = 0;
  std::vector<PsdRect>().swap(regions_);
  bands_.Clear();
  generation_ = NextGeneration();
}

double CCompositeDifference::ChangedShare() const {
  const double pixels = double(width_) * double(height_);
  return pixels > 0 ? double(changed_) / pixels : 0.0;
}

bool CCompositeDifference::CountAndOutline(const BgraImage* left, const BgraImage* right) {
  changed_ = 0;
  regions_.clear();
  bands_.Clear();
  generation_ = NextGeneration();
  const int32_t cellCols = (width_ + kCell - 1) / kCell, cellRows = (height_ + kCell - 1) / kCell;
  const size_t cellCount = static_cast<size_t>(cellCols) * static_cast<size_t>(cellRows);
  const size_t bands = static_cast<size_t>((height_ + kBandRows - 1) / kBandRows);
  try {
    std::vector<CellBox> cells(cellCount);
    std::vector<uint64_t> bandCounts(bands);
    ParallelFor(bands, [&](size_t band, unsigned) {
      const int32_t y0 = static_cast<int32_t>(band) * kBandRows, y1 = std::min(height_, y0 + kBandRows);
      uint64_t count = 0;
      for (int32_t y = y0; y < y1; ++y) {
        CellBox* cellRow = cells.data() + static_cast<size_t>(y / kCell) * size_t(cellCols);
        if (!bits_.empty()) {
          count += ScanBitRow(bits_.data() + static_cast<size_t>(y) * bitStride_, width_, uint8_t(y % kCell), cellRow);
          continue;
        }
        uint8_t* row = magnitudes_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        // Each row is scanned while it is still in the cache.
        if (left) CanvasRow(*left, *right, y, width_, row);
        count += ScanRow(row, width_, threshold_, uint8_t(y % kCell),
                         cells.data() + static_cast<size_t>(y / kCell) * size_t(cellCols));
      }
      bandCounts[band] = count;
    });
    for (uint64_t count : bandCounts) changed_ += count;
    if (changed_ == 0) return true;

    // Cells whose boxes are close join one region; only neighbouring cells
    // can be that close.
    auto boxOf = [&](int32_t cx, int32_t cy) {
      const CellBox& c = cells[static_cast<size_t>(cy) * size_t(cellCols) + size_t(cx)];
      const int32_t x = cx * kCell, y = cy * kCell;
      return PsdRect{x + c.left, y + c.top, x + c.right + 1, y + c.bottom + 1};
    };
    std::vector<int32_t> parent(cellCount, -1);
    for (size_t k = 0; k < cellCount; ++k)
      if (!cells[k].Empty()) parent[k] = int32_t(k);
    static constexpr int32_t kForward[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int32_t cy = 0; cy < cellRows; ++cy) {
      for (int32_t cx = 0; cx < cellCols; ++cx) {
        const int32_t k = cy * cellCols + cx;
        if (parent[size_t(k)] < 0) continue;
        const PsdRect box = boxOf(cx, cy);
        for (const auto& step : kForward) {
          const int32_t nx = cx + step[0], ny = cy + step[1];
          if (nx < 0 || nx >= cellCols || ny >= cellRows) continue;
          const int32_t n = ny * cellCols + nx;
          if (parent[size_t(n)] < 0 || !Close(box, boxOf(nx, ny))) continue;
          const int32_t ra = Find(parent, k), rb = Find(parent, n);
          if (ra != rb) parent[size_t(std::max(ra, rb))] = std::min(ra, rb);
        }
      }
    }
    // One box per group of cells, numbered in the order of their first cell.
    std::vector<int32_t> regionOf(cellCount, -1);
    for (int32_t k = 0; k < int32_t(cellCount); ++k) {
      if (parent[size_t(k)] < 0) continue;
      const int32_t root = Find(parent, k);
      const PsdRect box = boxOf(k % cellCols, k / cellCols);
      int32_t& region = regionOf[size_t(root)];
      if (region < 0) {
        region = int32_t(regions_.size());
        regions_.push_back(box);
      } else {
        regions_[size_t(region)] = Union(regions_[size_t(region)], box);
      }
    }
    MergeCloseBoxes(regions_);
    std::sort(regions_.begin(), regions_.end(), [](const PsdRect& a, const PsdRect& b) {
      return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    if (!bands_.Build(regions_, height_)) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  return true;
}

namespace {

// The canvas span [first, second) that each of `count` output indexes
// covers, partly covered pixels included, cut to [0, limit).
std::vector<std::pair<int32_t, int32_t>> CoveredSpans(int32_t origin, int64_t length, int32_t count, int32_t limit) {
  std::vector<std::pair<int32_t, int32_t>> result(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int64_t from = origin + int64_t{i} * length / count;
    const int64_t to = origin + ((int64_t{i} + 1) * length + count - 1) / count;
    result[size_t(i)] = {int32_t(std::clamp<int64_t>(from, 0, limit)),
                         int32_t(std::clamp<int64_t>(std::max(to, from + 1), 0, limit))};
  }
  return result;
}

}  // namespace

namespace {

// Sets out (outWidth x outHeight, cleared first) from the canvas pixels each
// output pixel covers of `source`: `visit(outPixel, y, fromX, toX)` for each
// canvas row the output pixel covers.
template <typename Visit>
void ReduceCovered(const PsdRect& source, int32_t outWidth, int32_t outHeight, int32_t width, int32_t height,
                   uint8_t* out, const Visit& visit) {
  if (outWidth <= 0 || outHeight <= 0) return;
  std::memset(out, 0, static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight));
  if (width <= 0 || height <= 0 || source.IsEmpty()) return;
  const auto columns = CoveredSpans(source.left, source.Width(), outWidth, width);
  const auto rows = CoveredSpans(source.top, source.Height(), outHeight, height);
  for (int32_t j = 0; j < outHeight; ++j) {
    uint8_t* o = out + static_cast<size_t>(j) * static_cast<size_t>(outWidth);
    for (int32_t y = rows[size_t(j)].first; y < rows[size_t(j)].second; ++y)
      for (int32_t i = 0; i < outWidth; ++i) visit(o[i], y, columns[size_t(i)].first, columns[size_t(i)].second);
  }
}

}  // namespace

void CCompositeDifference::ReduceChanged(const PsdRect& source, int32_t outWidth, int32_t outHeight,
                                         uint8_t* out) const {
  const int32_t width = IsEmpty() ? 0 : width_;
  ReduceCovered(source, outWidth, outHeight, width, height_, out, [&](uint8_t& o, int32_t y, int32_t from, int32_t to) {
    if (o) return;
    const uint8_t* m = magnitudes_.empty() ? nullptr : magnitudes_.data() + size_t(y) * size_t(width_);
    for (int32_t x = from; x < to; ++x) {
      if (m ? m[x] > threshold_ : IsChanged(x, y)) {
        o = 1;
        return;
      }
    }
  });
}

void CCompositeDifference::ReduceMagnitudes(const PsdRect& source, int32_t outWidth, int32_t outHeight,
                                            uint8_t* out) const {
  const int32_t width = IsEmpty() ? 0 : width_;
  ReduceCovered(source, outWidth, outHeight, width, height_, out, [&](uint8_t& o, int32_t y, int32_t from, int32_t to) {
    // Kept as one bit a pixel, a change has no size: it shows as the largest.
    if (magnitudes_.empty()) {
      for (int32_t x = from; x < to && o != 255; ++x)
        if (IsChanged(x, y)) o = 255;
      return;
    }
    const uint8_t* m = magnitudes_.data() + size_t(y) * size_t(width_);
    uint8_t largest = o;
    for (int32_t x = from; x < to; ++x) largest = std::max(largest, m[x]);
    // Unchanged pixels leave no trace, however close to the threshold.
    if (largest > threshold_) o = largest;
  });
}

bool CompositePixels(const CPSDDocument& document, std::vector<uint8_t>& pixels) {
  CCompositeRows rows;
  if (!rows.Open(document)) return false;
  pixels.resize(static_cast<size_t>(rows.Width()) * static_cast<size_t>(rows.Height()) * 4);
  ConvertComposites({{&rows, pixels.data()}});
  return true;
}

void ConvertComposites(const std::vector<CompositeTarget>& targets, const CompositeBandHooks& hooks) {
  // A band is a few hundred kilobytes of pixels: enough bands for every
  // thread, each worth handing out.
  constexpr int64_t kBand = 64;
  int64_t height = 0;
  for (const CompositeTarget& target : targets) height = std::max<int64_t>(height, target.rows->Height());
  const size_t bands = size_t((height + kBand - 1) / kBand);
  const size_t workers = std::max<size_t>(1, std::min<size_t>(WorkerThreadCount(), bands));
  std::vector<std::vector<uint8_t>> scratch(workers);
  // Targets without a composite of their own are converted into these, a
  // band per target and worker.
  std::vector<std::vector<std::vector<uint8_t>>> bandBuffers(workers, std::vector<std::vector<uint8_t>>(targets.size()));
  std::vector<std::vector<const uint8_t*>> bandRows(workers, std::vector<const uint8_t*>(targets.size()));
  ParallelFor(bands, unsigned(workers), [&](size_t band, unsigned worker) {
    if (hooks.proceed && !hooks.proceed()) return;
    const int64_t first = int64_t(band) * kBand;
    for (size_t t = 0; t < targets.size(); ++t) {
      const CompositeTarget& target = targets[t];
      bandRows[worker][t] = nullptr;
      if (first >= target.rows->Height()) continue;
      const int64_t stride = int64_t{target.rows->Width()} * 4;
      uint8_t* out = target.out ? target.out + first * stride : nullptr;
      if (!out) {
        std::vector<uint8_t>& buffer = bandBuffers[worker][t];
        buffer.resize(size_t(stride * kBand));
        out = buffer.data();
      }
      target.rows->Convert(first, kBand, out, stride, scratch[worker]);
      bandRows[worker][t] = out;
    }
    if (hooks.done) hooks.done(first, std::min(first + kBand, height), bandRows[worker]);
  });
}

}  // namespace tandrel
