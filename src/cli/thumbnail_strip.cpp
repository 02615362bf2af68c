/*
 * Produces one side's thumbnail strip as a tall BGRA image, one row of pixels at a time. The
 * constructor keeps the rows of layer kind as lines, prepares the thumbnail factory for the
 * document and allocates a band holding one line's pixels, plus one background row for the gaps
 * between lines. Row maps a pixel row to its line and re-renders the band through RenderLine only
 * when the line changes; RenderLine places the layer and mask thumbnails and records how many
 * masks it showed.
 */
#include "thumbnail_strip.h"

#include <algorithm>
#include <cstring>

#include "compare/layer_item.h"
#include "psd/psd_document.h"

namespace tandrel {

ThumbnailStrip::ThumbnailStrip(const CPSDDocument& document, const LayerItemList& rows) {
  // Only rows of kind kKindLayer become lines; any other row adds no line.
  for (const auto& row : rows)
    if (row->kind == CLayerItem::kKindLayer) lines_.push_back(row.get());
  factory_.Prepare(document);
  thumbWidth_ = factory_.ThumbWidth();
  thumbHeight_ = factory_.ThumbHeight();
  // Returns before allocating anything, so an Empty strip holds no band and no mask counts.
  if (Empty()) return;
  maskCounts_.assign(lines_.size(), 0);
  stride_ = static_cast<size_t>(Width()) * 4;
  band_.resize(stride_ * static_cast<size_t>(thumbHeight_));
  spacing_.assign(stride_, kBackground);
}

void ThumbnailStrip::Place(const std::vector<uint8_t>& image, int32_t x) {
  const size_t tw = static_cast<size_t>(thumbWidth_);
  // A thumbnail whose byte count does not match the factory's size is skipped, so the copy never
  // reads past it.
  if (image.size() != tw * static_cast<size_t>(thumbHeight_) * 4) return;
  for (int32_t r = 0; r < thumbHeight_; ++r)
    std::memcpy(&band_[static_cast<size_t>(r) * stride_ + static_cast<size_t>(x) * 4],
                &image[static_cast<size_t>(r) * tw * 4], tw * 4);
}

void ThumbnailStrip::RenderLine(size_t line) {
  bandLine_ = line;
  // Cleared for every line, so a line without thumbnails, or with fewer masks, shows background
  // instead of the previous line's images.
  std::memset(band_.data(), kBackground, band_.size());
  const CPSDLayer* record = lines_[line]->ownRecord;
  // A row whose thumbnails cannot be had is shown without them.
  if (record && factory_.RenderThumbnails(*record, thumbnails_)) {
    Place(thumbnails_.layer, 0);
    // At most two masks are shown, matching the three slots of Width; the second mask starts at x
    // = 2 * (thumbWidth + 10).
    const int masks = std::min(thumbnails_.maskCount, 2);
    for (int m = 0; m < masks; ++m) Place(thumbnails_.masks[m], (m + 1) * (thumbWidth_ + kGap));
    maskCounts_[line] = static_cast<int8_t>(masks);
  }
}

const uint8_t* ThumbnailStrip::Row(int32_t y) {
  const size_t line = static_cast<size_t>(y / LinePitch());
  const int32_t r = y % LinePitch();
  if (r >= thumbHeight_) return spacing_.data();
  // Rendering only on a change of line means rows asked for top to bottom render each line once.
  if (line != bandLine_) RenderLine(line);
  return band_.data() + static_cast<size_t>(r) * stride_;
}

}  // namespace tandrel
