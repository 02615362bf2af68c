/*
 * Bins each region into every band of kRegionBandRows rows that its rows reach. The bins are laid
 * out as one flat array per band through two counting passes, so Visit reads only the bands near
 * the requested rows. Each entry also stores its region's first band, which lets Visit report a
 * tall region only once.
 */
#include "compare/region_bands.h"

#include <algorithm>
#include <new>

namespace tandrel {

bool CRegionBands::Build(const std::vector<PsdRect>& regions, int32_t height) {
  Clear();
  if (height <= 0 || regions.empty()) return true;
  // Rounded up: a height of 40 gives 3 bands, the last holding rows 32 to 39.
  const int32_t bands = (height + kRegionBandRows - 1) / kRegionBandRows;
  // A region's bands, cut to the canvas; none for a box outside it.
  auto span = [&](const PsdRect& r, int32_t& first, int32_t& last) {
    first = std::max(0, BandOf(std::max(r.top, 0)));
    // Example with height 40: a box from row -5 to 20 covers bands 0 to 1.
    last = std::min(bands - 1, BandOf(std::clamp(r.bottom, 1, height) - 1));
    return !r.IsEmpty() && r.top < height && r.bottom > 0;
  };
  try {
    // Counted first, then filled: two passes and no growing.
    starts_.assign(size_t(bands) + 1, 0);
    size_t total = 0;
    for (const PsdRect& r : regions) {
      int32_t first, last;
      if (!span(r, first, last)) continue;
      for (int32_t b = first; b <= last; ++b) ++starts_[size_t(b) + 1];
      total += size_t(last - first + 1);
    }
    // Offsets into entries_ are kept as uint32_t, so a larger total is handled as running out of
    // memory.
    if (total > UINT32_MAX) throw std::bad_alloc();
    for (size_t b = 1; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
    entries_.resize(total);
    std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (size_t k = 0; k < regions.size(); ++k) {
      int32_t first, last;
      if (!span(regions[k], first, last)) continue;
      // Regions are entered in index order, so each band lists its regions ascending.
      for (int32_t b = first; b <= last; ++b) entries_[next[size_t(b)]++] = {int32_t(k), first};
    }
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  return true;
}

void CRegionBands::Clear() {
  std::vector<uint32_t>().swap(starts_);
  std::vector<Entry>().swap(entries_);
}

}  // namespace tandrel
