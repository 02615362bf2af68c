/*
 * Composites a DrawPlan into output rows one band of rows at a time, on a sample scale of 0..Max
 * (255 or 65535). DrawBand clears level 0, walks the node tree and converts the finished band into
 * planes. Each nesting level owns a band-sized buffer of interleaved samples, kSamplesPerPixel per
 * pixel with alpha at kAlphaSlot. A group or clipping base is drawn into level + 1 and then
 * blended down into its level. The row scratch (source_, maskRow_, coverage_, planeScratch_) is
 * shared by all levels, so each row is filled and used within one loop step.
 */
#include "compose/band_painter.h"

#include <algorithm>
#include <cstring>

#include "psd/pixels.h"

namespace tandrel {

namespace {

template <int Max>
inline int Sample(const uint8_t* row, int64_t i) {
  // 16-bit samples are big-endian byte pairs: 0x12, 0x34 reads 0x1234.
  if constexpr (Max == 255) {
    return row[i];
  } else {
    return row[2 * i] << 8 | row[2 * i + 1];
  }
}

// A byte (0..255) on the scale 0..Max.
template <int Max>
inline int FromByte(int v) {
  // Times 257 maps 255 exactly to 65535 and 0 to 0.
  return Max == 255 ? v : v * 257;
}

// Which pixels a dissolving layer keeps: a fixed pattern of the pixel's place.
inline uint32_t DissolveNoise(int32_t x, int32_t y) {
  // The result depends only on x and y, so a dissolving layer keeps the same pixels in every band
  // and every redraw.
  uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

}  // namespace

template <int Max>
CBandPainter<Max>::CBandPainter(const DrawPlan& plan, int32_t bandRows) : plan_(plan), bandRows_(bandRows) {
  const size_t width = size_t(plan.width);
  source_.resize(width * kSamplesPerPixel);
  maskRow_.resize(width);
  coverage_.resize(width);
  planeScratch_.resize(plan.widestRow + 8);
  // Two bytes per sample for each slot: enough for one row of every output plane at 16 bits.
  outPlanes_.resize(width * 2 * kSamplesPerPixel);
}

template <int Max>
uint16_t* CBandPainter<Max>::Buffer(int level) {
  // Level buffers are created on first use. Growing buffers_ moves the inner vectors without
  // moving their data, so pointers to shallower levels stay valid.
  if (size_t(level) >= buffers_.size()) buffers_.resize(size_t(level) + 1);
  std::vector<uint16_t>& buffer = buffers_[size_t(level)];
  if (buffer.empty()) buffer.resize(size_t(plan_.width) * size_t(bandRows_) * kSamplesPerPixel);
  return buffer.data();
}

template <int Max>
typename CBandPainter<Max>::Region CBandPainter<Max>::Clip(const PsdRect& r) const {
  // The result can come out empty: a node left of, right of, above or below the band leaves right
  // <= left or bottom <= top.
  return {std::max(r.left, 0), std::max(r.top, top_), std::min(r.right, plan_.width), std::min(r.bottom, bottom_)};
}

template <int Max>
void CBandPainter<Max>::Clear(int level, const Region& r) {
  const size_t bytes = size_t(r.right - r.left) * kSamplesPerPixel * sizeof(uint16_t);
  for (int32_t y = r.top; y < r.bottom; ++y) std::memset(Pixel(level, r.left, y), 0, bytes);
}

template <int Max>
void CBandPainter<Max>::DrawBand(int32_t top, int32_t rows, uint8_t* out, int64_t stride) {
  top_ = top;
  bottom_ = top + rows;
  // DrawBand sets top_ and bottom_; Clip, Clear and CoversBand all read them.
  const Region band{0, top_, plan_.width, bottom_};
  Clear(0, band);
  DrawList(plan_.roots, 0);
  ConvertOut(rows, out, stride);
}

template <int Max>
void CBandPainter<Max>::DrawList(const std::vector<DrawNode>& nodes, int level) {
  // Below a node that covers the whole band opaquely nothing shows.
  size_t first = nodes.size();
  while (first > 0 && !CoversBand(nodes[first - 1])) --first;
  // Example: with nodes [A, B, C] and only B covering, the scan stops with first at 2, then steps
  // back to 1, so B and C are drawn. With no covering node, first reaches 0 and everything is
  // drawn.
  if (first > 0) --first;
  for (size_t i = first; i < nodes.size(); ++i) DrawOne(nodes[i], level, false);
}

template <int Max>
bool CBandPainter<Max>::CoversBand(const DrawNode& node) {
  // Only a node drawn as is in normal mode at full strength replaces what is
  // below it; its pixels must all be opaque over every row of the band.
  if (node.opacity != 255 || !node.clipped.empty()) return false;
  const PsdRect& b = node.bounds;
  // The bounds must span the full canvas width and every row of the current band.
  if (b.left > 0 || b.right < plan_.width || b.top > top_ || b.bottom < bottom_) return false;
  const LayerPaint& paint = *node.paint;
  if (paint.hasMask || paint.hasVectorMask) return false;
  if (node.kind == DrawNode::Kind::kGroup) {
    if (node.mode != BlendMode::kPassThrough && node.mode != BlendMode::kNormal) return false;
    // A normal or pass-through group is opaque over the band when any one child covers it.
    for (const DrawNode& child : node.children)
      if (CoversBand(child)) return true;
    return false;
  }
  if (node.mode != BlendMode::kNormal || node.fill != 255) return false;
  if (paint.solidFill) return true;
  if (!paint.hasPixels) return false;
  // Planes must be prepared before alpha rows are read, which is why CoversBand is not const.
  Prepare(*node.paint);
  if (!paint.alpha.Present()) return true;
  // from is the index of canvas x = 0 within the layer's row: a rect.left of -4 gives from 4 and
  // to 4 + width.
  const int64_t from = int64_t(0) - paint.rect.left, to = from + plan_.width;
  for (int32_t y = top_; y < bottom_; ++y) {
    const uint8_t* row = paint.alpha.Row(uint64_t(y - paint.rect.top), planeScratch_.data());
    for (int64_t i = from; i < to; ++i)
      if (Sample<Max>(row, i) != Max) return false;
  }
  return true;
}

template <int Max>
void CBandPainter<Max>::Prepare(LayerPaint& paint) {
  PreparePlanes(paint, *plan_.document, plan_.colors);
}

template <int Max>
void CBandPainter<Max>::DrawOne(const DrawNode& node, int level, bool atop) {
  const Region r = Clip(node.bounds);
  if (r.Empty()) return;
  if (node.clipped.empty()) {
    DrawNodeAs(node, level, node.mode, node.opacity, atop);
    return;
  }
  // A pass-through base blends its composite as normal.
  const BlendMode mode = node.mode == BlendMode::kPassThrough ? BlendMode::kNormal : node.mode;
  Clear(level + 1, r);
  // The base is drawn alone, normal at full strength, so its own mode and opacity are applied only
  // once, by CompositeUp.
  DrawNodeAs(node, level + 1, BlendMode::kNormal, 255, false);
  if (node.clipAsGroup) {
    // The clipped layers blend with the base alone, kept to its pixels; the
    // whole then blends in the base's mode and opacity.
    for (const DrawNode& clipped : node.clipped) DrawOne(clipped, level + 1, true);
    CompositeUp(level, r, nullptr, mode, node.opacity, atop);
    return;
  }
  // Each layer blends with what is below in its own mode, the clipped ones
  // only where the base has pixels.
  const int32_t n = r.right - r.left;
  // Holds the base's alpha for each pixel of the band. It is captured before CompositeUp scales
  // the alpha at level + 1 in place.
  uint16_t* shape = Shape(level);  // stays put while deeper levels grow
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint16_t* p = Pixel(level + 1, r.left, y);
    uint16_t* out = shape + size_t(y - top_) * size_t(plan_.width) + size_t(r.left);
    for (int32_t i = 0; i < n; ++i) out[i] = p[i * kSamplesPerPixel + kAlphaSlot];
  }
  CompositeUp(level, r, nullptr, mode, node.opacity, atop);
  for (const DrawNode& clipped : node.clipped) {
    // Each clipped layer is drawn alone at level + 1, then cut to the base's alpha and blended
    // down in its own mode.
    Clear(level + 1, r);
    DrawNodeAs(clipped, level + 1, BlendMode::kNormal, 255, false);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint16_t* p = Pixel(level + 1, r.left, y) + kAlphaSlot;
      const uint16_t* cut = shape + size_t(y - top_) * size_t(plan_.width) + size_t(r.left);
      // Example at Max 255: alpha 200 against a base alpha of 128 gives (25600 + 127) / 255 = 100.
      for (int32_t i = 0; i < n; ++i, p += kSamplesPerPixel) *p = uint16_t((int64_t(*p) * cut[i] + Max / 2) / Max);
    }
    const BlendMode clippedMode = clipped.mode == BlendMode::kPassThrough ? BlendMode::kNormal : clipped.mode;
    CompositeUp(level, r, nullptr, clippedMode, clipped.opacity, atop);
  }
}

template <int Max>
uint16_t* CBandPainter<Max>::Shape(int level) {
  if (size_t(level) >= shapes_.size()) shapes_.resize(size_t(level) + 1);
  std::vector<uint16_t>& shape = shapes_[size_t(level)];
  // One sample per pixel of the band, since only alpha is kept.
  if (shape.empty()) shape.resize(size_t(plan_.width) * size_t(bandRows_));
  return shape.data();
}

template <int Max>
void CBandPainter<Max>::DrawNodeAs(const DrawNode& node, int level, BlendMode mode, uint8_t opacity,
                                   bool atop) {
  // Layers go to PaintLayer; everything below this point handles groups.
  if (node.kind == DrawNode::Kind::kLayer) {
    PaintLayer(node, level, mode, opacity, atop);
    return;
  }
  const Region r = Clip(node.bounds);
  if (r.Empty()) return;
  const LayerPaint& paint = *node.paint;
  const bool masked = paint.hasMask || paint.hasVectorMask;
  // Mask planes are prepared only when the group has a mask.
  if (masked) Prepare(*node.paint);
  if (mode == BlendMode::kPassThrough && !atop) {
    // Full opacity without masks: the children draw straight into this level, with no extra buffer
    // or blend.
    if (opacity == 255 && !masked) {
      DrawList(node.children, level);
      return;
    }
    // The group's layers blend with what is below; its opacity and masks
    // then weigh the result against what was there before.
    const size_t bytes = size_t(r.right - r.left) * kSamplesPerPixel * sizeof(uint16_t);
    // The lower pixels are copied up first, so the children blend onto them; MixUp then weighs the
    // result against the unchanged copy at level.
    for (int32_t y = r.top; y < r.bottom; ++y) std::memcpy(Pixel(level + 1, r.left, y), Pixel(level, r.left, y), bytes);
    DrawList(node.children, level + 1);
    MixUp(level, r, paint, opacity);
    return;
  }
  // Every other group composites its children on a transparent level + 1 and blends the result as
  // one layer; a pass-through group with atop also ends here, as normal.
  Clear(level + 1, r);
  DrawList(node.children, level + 1);
  CompositeUp(level, r, &paint, mode == BlendMode::kPassThrough ? BlendMode::kNormal : mode, opacity, atop);
}

template <int Max>
bool CBandPainter<Max>::MaskRow(const LayerPaint& paint, int32_t y, int32_t x0, int32_t x1) {
  // False means no mask, and callers then leave alpha untouched.
  if (!paint.hasMask && !paint.hasVectorMask) return false;
  uint16_t* m = maskRow_.data();
  const int32_t n = x1 - x0;
  if (paint.hasMask) {
    // Outside the mask's rect every pixel takes the mask default.
    const int outside = FromByte<Max>(paint.maskDefault);
    std::fill(m, m + n, uint16_t(outside));
    const PsdRect& mr = paint.maskRect;
    if (paint.mask.Present() && y >= mr.top && y < mr.bottom) {
      const int32_t a = std::max(x0, mr.left), b = std::min(x1, mr.right);
      if (a < b) {
        const uint8_t* row = paint.mask.Row(uint64_t(y - mr.top), planeScratch_.data());
        for (int32_t x = a; x < b; ++x) m[x - x0] = uint16_t(Sample<Max>(row, x - mr.left));
      }
    }
    if (paint.maskDensity != 255)
      for (int32_t i = 0; i < n; ++i) m[i] = uint16_t(Max - (int64_t(Max - m[i]) * paint.maskDensity + 127) / 255);
  } else {
    // With only a vector mask, the raster part starts fully open.
    std::fill(m, m + n, uint16_t(Max));
  }
  if (paint.hasVectorMask) {
    uint8_t* c = coverage_.data();
    const uint8_t outside = paint.vectorMask.OutsideValue();
    std::fill(c, c + n, outside);
    const PsdRect& vb = paint.vectorMask.Bounds();
    if (y >= vb.top && y < vb.bottom) {
      const int32_t a = std::max(x0, vb.left), b = std::min(x1, vb.right);
      // Coverage is computed only inside the vector bounds; elsewhere the outside value stays.
      if (a < b) paint.vectorMask.CoverRow(y, a, b, c + (a - x0), acc_, crossings_);
    }
    for (int32_t i = 0; i < n; ++i) {
      int v = c[i];
      if (paint.vectorDensity != 255) v = 255 - ((255 - v) * paint.vectorDensity + 127) / 255;
      // Coverage is always 0..255 whatever Max is, so it scales the mask with a divide by 255.
      m[i] = uint16_t((int64_t(m[i]) * v + 127) / 255);
    }
  }
  return true;
}

template <int Max>
void CBandPainter<Max>::SourceRow(const LayerPaint& paint, int32_t y, int32_t x0, int32_t x1) {
  uint16_t* s = source_.data();
  const int32_t n = x1 - x0;
  const int colors = plan_.colors;
  // A solid fill is opaque and the same color everywhere.
  if (paint.solidFill) {
    for (int32_t i = 0; i < n; ++i, s += kSamplesPerPixel) {
      for (int c = 0; c < colors; ++c) s[c] = uint16_t(FromByte<Max>(paint.fillColor[c]));
      s[kAlphaSlot] = Max;
    }
    return;
  }
  const uint64_t py = uint64_t(y - paint.rect.top);
  const int64_t px = int64_t(x0) - paint.rect.left;
  for (int c = 0; c < colors; ++c) {
    // A missing color plane reads as 0.
    if (!paint.color[c].Present()) {
      for (int32_t i = 0; i < n; ++i) s[i * kSamplesPerPixel + c] = 0;
      continue;
    }
    const uint8_t* row = paint.color[c].Row(py, planeScratch_.data());
    for (int32_t i = 0; i < n; ++i) s[i * kSamplesPerPixel + c] = uint16_t(Sample<Max>(row, px + i));
  }
  // No alpha plane: every pixel is opaque.
  if (!paint.alpha.Present()) {
    for (int32_t i = 0; i < n; ++i) s[i * kSamplesPerPixel + kAlphaSlot] = Max;
  } else {
    const uint8_t* row = paint.alpha.Row(py, planeScratch_.data());
    for (int32_t i = 0; i < n; ++i) s[i * kSamplesPerPixel + kAlphaSlot] = uint16_t(Sample<Max>(row, px + i));
  }
}

template <int Max>
void CBandPainter<Max>::PaintLayer(const DrawNode& node, int level, BlendMode mode, uint8_t opacity,
                                   bool atop) {
  const LayerPaint& paint = *node.paint;
  const Region r = Clip(paint.bounds);
  if (r.Empty()) return;
  Prepare(*node.paint);
  if (mode == BlendMode::kPassThrough) mode = BlendMode::kNormal;
  const bool dissolve = mode == BlendMode::kDissolve;
  const SpanBlendFunction blend = SpanBlendFor<Max>(mode, atop);
  // Example: fill 128 at opacity 255 gives (32640 + 127) / 255 = 128.
  const int k = (node.fill * opacity + 127) / 255;  // fill and opacity together, 0..255
  const int32_t n = r.right - r.left;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    SourceRow(paint, y, r.left, r.right);
    uint16_t* s = source_.data() + kAlphaSlot;
    // The mask scales alpha first, then fill and opacity. The pointer is reset after each pass
    // because every pass walks the row from the start.
    if (MaskRow(paint, y, r.left, r.right)) {
      const uint16_t* m = maskRow_.data();
      for (int32_t i = 0; i < n; ++i, s += kSamplesPerPixel)
        *s = uint16_t((int64_t(*s) * m[i] + Max / 2) / Max);
      s = source_.data() + kAlphaSlot;
    }
    if (k != 255) {
      for (int32_t i = 0; i < n; ++i, s += kSamplesPerPixel) *s = uint16_t((int64_t(*s) * k + 127) / 255);
      s = source_.data() + kAlphaSlot;
    }
    if (dissolve) {
      for (int32_t i = 0; i < n; ++i, s += kSamplesPerPixel)
        *s = DissolveNoise(r.left + i, y) % Max < *s ? Max : 0;
    }
    // The blend function is chosen once per layer from its mode and atop.
    blend(Pixel(level, r.left, y), source_.data(), n, plan_.colors);
  }
}

template <int Max>
void CBandPainter<Max>::CompositeUp(int level, const Region& r, const LayerPaint* paint, BlendMode mode,
                                    uint8_t opacity, bool atop) {
  // Reads level + 1, scales its alpha in place by mask and opacity, and blends it into level.
  const SpanBlendFunction blend = SpanBlendFor<Max>(mode, atop);
  const int32_t n = r.right - r.left;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint16_t* src = Pixel(level + 1, r.left, y);
    if (paint && MaskRow(*paint, y, r.left, r.right)) {
      const uint16_t* m = maskRow_.data();
      for (int32_t i = 0; i < n; ++i) {
        uint16_t& a = src[i * kSamplesPerPixel + kAlphaSlot];
        a = uint16_t((int64_t(a) * m[i] + Max / 2) / Max);
      }
    }
    if (opacity != 255)
      for (int32_t i = 0; i < n; ++i) {
        uint16_t& a = src[i * kSamplesPerPixel + kAlphaSlot];
        a = uint16_t((int64_t(a) * opacity + 127) / 255);
      }
    blend(Pixel(level, r.left, y), src, n, plan_.colors);
  }
}

template <int Max>
void CBandPainter<Max>::MixUp(int level, const Region& r, const LayerPaint& paint, uint8_t opacity) {
  const int32_t n = r.right - r.left;
  const int colors = plan_.colors;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const bool masked = MaskRow(paint, y, r.left, r.right);
    uint16_t* before = Pixel(level, r.left, y);
    const uint16_t* after = Pixel(level + 1, r.left, y);
    for (int32_t i = 0; i < n; ++i, before += kSamplesPerPixel, after += kSamplesPerPixel) {
      // f weighs the group's result against what was below: Max replaces the lower pixel, 0 keeps
      // it.
      int64_t f = masked ? maskRow_[size_t(i)] : Max;
      f = (f * opacity + 127) / 255;
      const int64_t ab = before[kAlphaSlot], aa = after[kAlphaSlot];
      // Example at Max 255: ab 255, aa 255 and f 128 give aoScaled = 255 * 127 + 255 * 128 =
      // 65025, which is alpha 255.
      const int64_t aoScaled = ab * (Max - f) + aa * f;  // alpha x Max
      // Zero combined alpha leaves no color to keep, so every slot is cleared and the division
      // below is avoided.
      if (aoScaled == 0) {
        for (int c = 0; c < kSamplesPerPixel; ++c) before[c] = 0;
        continue;
      }
      for (int c = 0; c < colors; ++c)
        before[c] = uint16_t((before[c] * ab * (Max - f) + after[c] * aa * f + aoScaled / 2) / aoScaled);
      before[kAlphaSlot] = uint16_t((aoScaled + Max / 2) / Max);
    }
  }
}

template <int Max>
void CBandPainter<Max>::ConvertOut(int32_t rows, uint8_t* out, int64_t stride) {
  const int32_t width = plan_.width;
  const size_t sampleBytes = Max == 255 ? 1 : 2;
  const size_t planeBytes = size_t(width) * sampleBytes;
  PixelJob job;
  job.colorMode = plan_.colorMode;
  job.depth = plan_.depth;
  job.planeWidth = width;
  job.width = width;
  // One row per ConvertPlanes call; outPlanes_ holds one row of each plane.
  job.rows = 1;
  for (int c = 0; c < plan_.colors; ++c) job.color[c] = outPlanes_.data() + size_t(c) * planeBytes;
  job.alpha = outPlanes_.data() + size_t(kAlphaSlot) * planeBytes;
  for (int32_t y = 0; y < rows; ++y) {
    const uint16_t* p = Pixel(0, 0, top_ + y);
    for (int slot = 0; slot < kSamplesPerPixel; ++slot) {
      // Slots between the last color and kAlphaSlot are skipped.
      if (slot < kAlphaSlot && slot >= plan_.colors) continue;
      uint8_t* plane = outPlanes_.data() + size_t(slot) * planeBytes;
      for (int32_t x = 0; x < width; ++x) {
        const uint16_t v = p[size_t(x) * kSamplesPerPixel + size_t(slot)];
        if constexpr (Max == 255) {
          plane[x] = uint8_t(v);
        } else {
          plane[2 * x] = uint8_t(v >> 8);
          plane[2 * x + 1] = uint8_t(v);
        }
      }
    }
    // Band row y goes to out + y * stride.
    ConvertPlanes(job, out + int64_t(y) * stride, stride);
  }
}

// Only the 8-bit and 16-bit scales are built.
template class CBandPainter<255>;
template class CBandPainter<65535>;

}  // namespace tandrel
