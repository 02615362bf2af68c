#pragma once
#include <cstdint>
#include <vector>

#include "effects/effect_values.h"

namespace tandrel {

class CLFX2Field;

// One point of a contour curve, both 16.16 numbers.
struct ContourPoint {
  int32_t horizontal = 0;
  int32_t vertical = 0;
  bool operator==(const ContourPoint&) const = default;
};

// A contour ("TrnS" or "MpgS" object of an effect): a named curve.
class CPSDContour {
 public:
  void Clear();
  // Reads the contour object; never fails (missing parts stay empty).
  bool Read(const CLFX2Field& contourObject);
  bool IsEqual(const CPSDContour& other) const;

  int32_t NameLength() const { return TextLength(name); }
  int32_t PointCount() const { return static_cast<int32_t>(points.size()); }

  EffectText name;  // present once read, even when empty
  std::vector<ContourPoint> points;
};

}  // namespace tandrel
