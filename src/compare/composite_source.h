#pragma once
// One composite's rows for a writer that reads them top to bottom: from
// pixels kept whole, or converted again from the document a band of rows at
// a time, so that a picture of any size is written holding a few rows.
#include <cstdint>
#include <vector>

#include "compare/composite_difference.h"
#include "psd/composite_rows.h"

namespace tandrel {

class CCompositeSource {
 public:
  CCompositeSource() = default;
  // Rows of kept pixels (none when `kept` has no pixels).
  explicit CCompositeSource(const BgraImage& kept);
  // Rows converted from the document's composite, which must stay loaded
  // and unchanged while this is used; none when it has no composite image.
  explicit CCompositeSource(const CPSDDocument& document);
  // The kept pixels when there are any, else the document's composite.
  CCompositeSource(const BgraImage& kept, const CPSDDocument* document);

  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Row y (0 .. Height() - 1) as Width() straight blue-green-red-alpha
  // pixels, valid until the next call; null when memory runs out. Rows in
  // order cost one conversion per band.
  const uint8_t* Row(int32_t y);

 private:
  static constexpr int32_t kBandRows = 64;
  BgraImage kept_;
  CCompositeRows rows_;
  bool converted_ = false;  // rows come from rows_
  int32_t width_ = 0, height_ = 0;
  int32_t bandFirst_ = -1;  // the first row in band_
  std::vector<uint8_t> band_, scratch_;
};

}  // namespace tandrel
