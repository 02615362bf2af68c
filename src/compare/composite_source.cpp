/*
 * Hands out a composite's rows either straight from kept pixels or by converting the document's
 * composite a band of kBandRows rows at a time into one reused buffer. Row converts again only
 * when y leaves the current band, so rows read in order convert each band once. With neither
 * source, width and height stay 0, so Empty is true.
 */
#include "compare/composite_source.h"

#include <algorithm>
#include <new>

namespace tandrel {

CCompositeSource::CCompositeSource(const BgraImage& kept) {
  if (!kept.pixels) return;
  kept_ = kept;
  width_ = kept.width;
  height_ = kept.height;
}

CCompositeSource::CCompositeSource(const CPSDDocument& document) {
  if (!rows_.Open(document)) return;
  converted_ = true;
  width_ = rows_.Width();
  height_ = rows_.Height();
}

CCompositeSource::CCompositeSource(const BgraImage& kept, const CPSDDocument* document) {
  if (kept.pixels)
    *this = CCompositeSource(kept);
  else if (document)
    *this = CCompositeSource(*document);
}

const uint8_t* CCompositeSource::Row(int32_t y) {
  if (y < 0 || y >= height_) return nullptr;
  if (!converted_) return kept_.pixels + int64_t{y} * kept_.stride;
  const int64_t stride = int64_t{width_} * 4;
  if (bandFirst_ < 0 || y < bandFirst_ || y >= bandFirst_ + kBandRows) {
    try {
      band_.resize(size_t(stride) * kBandRows);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    // Bands start at multiples of kBandRows: y = 130 gives the band 128..191, and the next line
    // cuts the last band at the canvas's bottom.
    bandFirst_ = y / kBandRows * kBandRows;
    rows_.Convert(bandFirst_, std::min(kBandRows, height_ - bandFirst_), band_.data(), stride, scratch_);
  }
  return band_.data() + int64_t{y - bandFirst_} * stride;
}

}  // namespace tandrel
