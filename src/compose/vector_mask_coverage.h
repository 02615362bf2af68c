#pragma once
// A vector mask ("vmsk" block) as an anti-aliased coverage of each pixel:
// the path records' Bezier curves flattened into edges, each row sampled on
// four lines and filled by the even-odd rule, the partial pixels at span ends
// counted by the part they cover.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "psd/psd_rect.h"

namespace tandrel {

class CVectorMaskCoverage {
 public:
  // Reads the block for a document of width x height. False when it has no
  // usable paths (nothing to mask with), is disabled, or TooComplex().
  bool Read(const uint8_t* block, size_t size, int32_t width, int32_t height);
  // The paths make more edges than a drawing samples: the mask is not drawn.
  bool TooComplex() const { return tooComplex_; }
  // Coverage 0..255 of pixels [x0, x1) of row y into out; `acc` is scratch
  // kept by the caller (grown here), `crossings` too.
  void CoverRow(int32_t y, int32_t x0, int32_t x1, uint8_t* out, std::vector<float>& acc,
                std::vector<float>& crossings) const;
  // Pixels outside this rectangle are all covered or all uncovered alike:
  // OutsideValue() says which.
  const PsdRect& Bounds() const { return bounds_; }
  uint8_t OutsideValue() const { return inverted_ ? 255 : 0; }

 private:
  struct Edge {
    float x0, y0, x1, y1;  // y0 < y1
  };
  void AddFigure(const std::vector<double>& knots, bool closed, int32_t width, int32_t height);
  std::vector<Edge> edges_;
  bool inverted_ = false;  // everything outside the paths is covered
  bool tooComplex_ = false;
  PsdRect bounds_;
};

}  // namespace tandrel
