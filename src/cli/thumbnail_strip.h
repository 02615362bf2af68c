#pragma once
// One side's layer-row thumbnails as one tall image: a line per layer row
// (placeholders included, as empty lines), the layer thumbnail then its mask
// thumbnails side by side. Lines are made as their pixel rows are asked for,
// so only one line's thumbnails are held at a time.
#include <cstdint>
#include <vector>

#include "compare/layer_alignment.h"
#include "imaging/layer_item_factory.h"

namespace tandrel {

class CPSDDocument;

class ThumbnailStrip {
 public:
  static constexpr int32_t kGap = 10;          // between the images of one line, as the rows show them
  static constexpr int32_t kLineSpacing = 2;   // between lines
  static constexpr uint8_t kBackground = 0xF0;  // button face

  ThumbnailStrip(const CPSDDocument& document, const LayerItemList& rows);
  ~ThumbnailStrip() { factory_.Release(); }
  ThumbnailStrip(const ThumbnailStrip&) = delete;
  ThumbnailStrip& operator=(const ThumbnailStrip&) = delete;

  // No layer rows, or a document without thumbnails (a side of size 0).
  bool Empty() const { return lines_.empty() || thumbWidth_ <= 0 || thumbHeight_ <= 0; }
  // More lines than one image can be tall.
  bool TooTall() const { return Height() > INT32_MAX; }
  int32_t Width() const { return 3 * thumbWidth_ + 2 * kGap; }
  int64_t Height() const {
    return static_cast<int64_t>(lines_.size()) * LinePitch() - kLineSpacing;
  }
  int32_t ThumbWidth() const { return thumbWidth_; }
  int32_t ThumbHeight() const { return thumbHeight_; }
  int32_t LinePitch() const { return thumbHeight_ + kLineSpacing; }
  size_t LineCount() const { return lines_.size(); }

  // Mask thumbnails (0 to 2) shown on line `line`, once its rows were asked for.
  int MaskCount(size_t line) const { return line < maskCounts_.size() ? maskCounts_[line] : 0; }

  // Pixel row y as blue, green, red, alpha, valid until the next call.
  // Rows are best asked for top to bottom: a line is rendered when first met.
  const uint8_t* Row(int32_t y);

 private:
  void RenderLine(size_t line);
  void Place(const std::vector<uint8_t>& image, int32_t x);

  std::vector<const CLayerItem*> lines_;
  CLayerItemFactory factory_;
  int32_t thumbWidth_ = 0, thumbHeight_ = 0;
  size_t stride_ = 0;
  std::vector<uint8_t> band_;
  std::vector<uint8_t> spacing_;
  LayerThumbnails thumbnails_;
  size_t bandLine_ = SIZE_MAX;
  std::vector<int8_t> maskCounts_;
};

}  // namespace tandrel
