#pragma once
// Draws a plan's layer tree into one band of rows at a time. One painter per
// thread: it keeps its band buffers and row scratch from band to band.
#include <cstdint>
#include <vector>

#include "compose/draw_plan.h"
#include "compose/span_blend.h"

namespace tandrel {

template <int Max>
class CBandPainter {
 public:
  CBandPainter(const DrawPlan& plan, int32_t bandRows);
  // Draws rows [top, top + rows) into out as 32-bit pixels (blue, green, red,
  // alpha), rows `stride` bytes apart. Throws std::bad_alloc when a buffer
  // cannot be had.
  void DrawBand(int32_t top, int32_t rows, uint8_t* out, int64_t stride);

 private:
  struct Region {
    int32_t left, top, right, bottom;  // document coordinates inside the band
    bool Empty() const { return right <= left || bottom <= top; }
  };
  uint16_t* Buffer(int level);
  // The alpha of a clipping group's base, kept while its clipped layers are drawn.
  uint16_t* Shape(int level);
  uint16_t* Pixel(int level, int32_t x, int32_t y) {
    return Buffer(level) + (size_t(y - top_) * size_t(plan_.width) + size_t(x)) * kSamplesPerPixel;
  }
  Region Clip(const PsdRect& r) const;
  void Clear(int level, const Region& r);
  void DrawList(const std::vector<DrawNode>& nodes, int level);
  // Whether the node, drawn in its list, hides everything below it in this band.
  bool CoversBand(const DrawNode& node);
  void Prepare(LayerPaint& paint);
  void DrawOne(const DrawNode& node, int level, bool atop);
  // The node without its clipped layers, in `mode` at `opacity`.
  void DrawNodeAs(const DrawNode& node, int level, BlendMode mode, uint8_t opacity, bool atop);
  void PaintLayer(const DrawNode& node, int level, BlendMode mode, uint8_t opacity, bool atop);
  // Composites buffer level + 1 over `r` onto level, scaled by opacity and
  // the masks of `paint` (when given).
  void CompositeUp(int level, const Region& r, const LayerPaint* paint, BlendMode mode, uint8_t opacity, bool atop);
  // Moves level toward level + 1 (drawn from a copy of it) by opacity and masks.
  void MixUp(int level, const Region& r, const LayerPaint& paint, uint8_t opacity);
  // The masks of `paint` over pixels [x0, x1) of row y into maskRow_ (0..Max);
  // false when they cover every pixel fully.
  bool MaskRow(const LayerPaint& paint, int32_t y, int32_t x0, int32_t x1);
  void SourceRow(const LayerPaint& paint, int32_t y, int32_t x0, int32_t x1);
  void ConvertOut(int32_t rows, uint8_t* out, int64_t stride);

  const DrawPlan& plan_;
  int32_t bandRows_;
  int32_t top_ = 0, bottom_ = 0;
  std::vector<std::vector<uint16_t>> buffers_;
  std::vector<std::vector<uint16_t>> shapes_;
  std::vector<uint16_t> source_;
  std::vector<uint16_t> maskRow_;
  std::vector<uint8_t> coverage_;
  std::vector<float> acc_, crossings_;
  std::vector<uint8_t> planeScratch_;
  std::vector<uint8_t> outPlanes_;
};

extern template class CBandPainter<255>;
extern template class CBandPainter<65535>;

}  // namespace tandrel
