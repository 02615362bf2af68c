#pragma once
// The changed regions found by the rows they reach: the canvas is cut into
// bands of kRegionBandRows rows, and each band lists the regions that reach
// into it. Drawing or writing a few rows then visits only the regions near
// them, however many the canvas holds.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "psd/psd_rect.h"

namespace tandrel {

constexpr int32_t kRegionBandRows = 16;

class CRegionBands {
 public:
  // Indexes `regions` (boxes on a canvas `height` rows high; rows outside it
  // are cut off). The boxes are not copied: Visit hands out their indices.
  // False, and empty, when memory runs out.
  bool Build(const std::vector<PsdRect>& regions, int32_t height);
  void Clear();

  // Calls visit(k) once for each region k whose rows [top, bottom) meet rows
  // [y0, y1), and for a few more near them (the caller checks the box).
  template <class Fn>
  void Visit(int32_t y0, int32_t y1, Fn&& visit) const {
    if (starts_.size() < 2 || y1 <= y0) return;
    const int32_t bands = int32_t(starts_.size() - 1);
    const int32_t first = std::max<int32_t>(0, BandOf(y0)), last = std::min<int32_t>(bands - 1, BandOf(y1 - 1));
    for (int32_t band = first; band <= last; ++band) {
      for (uint32_t i = starts_[size_t(band)]; i < starts_[size_t(band) + 1]; ++i) {
        const Entry& entry = entries_[i];
        // A region listed in several bands is visited in the first of them
        // that the rows reach.
        if (entry.firstBand < first ? band == first : entry.firstBand == band) visit(entry.region);
      }
    }
  }

 private:
  static int32_t BandOf(int32_t y) { return y < 0 ? -1 : y / kRegionBandRows; }
  struct Entry {
    int32_t region;
    int32_t firstBand;
  };
  std::vector<uint32_t> starts_;  // band b's entries: [starts_[b], starts_[b + 1])
  std::vector<Entry> entries_;
};

}  // namespace tandrel
