/*
 * Parses the records of a vector mask block into closed figures of cubic control points and
 * clipboard rectangles in pixel coordinates. It can also flatten a cubic into line points, bound
 * the parsed outlines, and draw outline pixels opaque black. RenderVectorMask fills the output
 * white and draws over it whatever figures ReadVectorMaskShapes finds. OutlineBounds and
 * DrawVectorMaskShapes both take ReadVectorMaskShapes's output.
 */
#include "imaging/vector_mask.h"

#include <algorithm>
#include <cstring>

#include "psd/pixels.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

constexpr size_t kVersionAndFlags = 8;
// Every record is 26 bytes: a 2-byte selector, then 24 bytes of data.
constexpr size_t kRecordSize = 26;

uint16_t BE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
int32_t BE32(const uint8_t* p) {
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
}

// A point is stored vertical first, then horizontal.
LinePoint ReadPoint(const uint8_t* p, int32_t width, int32_t height) {
  // The second four bytes give x, scaled by the width; the first four give y, scaled by the
  // height.
  return {VectorMaskCoordinate(BE32(p + 4), width), VectorMaskCoordinate(BE32(p), height)};
}

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }
int64_t Chebyshev(const LinePoint& a, const LinePoint& b) { return std::max(Abs(a.x - b.x), Abs(a.y - b.y)); }

}  // namespace

int64_t VectorMaskCoordinate(int32_t value, int32_t size) {
  // Computes value × size / 2^24 rounded to nearest, with exact halves going down. The shift by 32
  // undoes the factor 256, and 0x7FFFFFFF is just under half of 2^32. Example: 0x00800000 with
  // size 100 gives 2^31·100 >> 32 = 50.
  return (int64_t{value} * size * 256 + 0x7FFFFFFF) >> 32;
}

bool ReadVectorMaskShapes(const uint8_t* block, size_t size, int32_t width, int32_t height, VectorMaskShapes& out) {
  out = VectorMaskShapes();
  // Needs the header plus at least four records, tested by subtraction so no sum can wrap. On
  // failure out stays empty.
  if (!block || size < kVersionAndFlags || size - kVersionAndFlags < 4 * kRecordSize) return false;
  // The first two records are the fill rule records that lead every path.
  size_t pos = kVersionAndFlags + 2 * kRecordSize;
  // pos only advances past records already known to fit, so this subtraction never wraps.
  while (size - pos >= kRecordSize) {
    const uint8_t* record = block + pos;
    const uint16_t selector = BE16(record);
    if (selector == 0 || selector == 3) {
      const int16_t knots = static_cast<int16_t>(BE16(record + 2));
      if (knots < 0) break;
      const size_t k = static_cast<size_t>(knots);
      // Dividing first tests that the length record plus k knot records fit without multiplying k.
      if ((size - pos) / kRecordSize < k + 1) break;  // knots run past the block
      // Paths with fewer than 3 knots are skipped, but their records are still consumed below.
      if (k >= 3) {
        VectorMaskFigure figure;
        figure.points.reserve(3 * k + 1);
        // Record 0 is the length record, so knot i lives in record i + 1; the +2 skips its
        // selector.
        auto knot = [&](size_t i) { return block + pos + (i + 1) * kRecordSize + 2; };
        // Each knot: control point before, anchor, control point after.
        for (size_t i = 0; i < k; ++i) {
          if (i > 0) figure.points.push_back(ReadPoint(knot(i), width, height));
          figure.points.push_back(ReadPoint(knot(i) + 8, width, height));
          // Points run anchor, out, in, anchor, so every three points after the first add one
          // cubic segment. With k = 3 that gives 7 points.
          if (i + 1 < k) figure.points.push_back(ReadPoint(knot(i) + 16, width, height));
        }
        if (selector == 0) {
          // Selector 0 closes with a curve from the last knot's out control to the first knot's in
          // control and anchor, reaching 3k + 1 points.
          figure.points.push_back(ReadPoint(knot(k - 1) + 16, width, height));
          figure.points.push_back(ReadPoint(knot(0), width, height));
          figure.points.push_back(ReadPoint(knot(0) + 8, width, height));
        } else {
          figure.closeWithLine = true;  // closes the outline as a filled path would be
        }
        out.figures.push_back(std::move(figure));
      }
      pos += (k + 1) * kRecordSize;
    } else if (selector == 7) {
      const LinePoint a = ReadPoint(record + 2, width, height);
      const LinePoint b = ReadPoint(record + 10, width, height);
      // Both corners go through ReadPoint, so the rectangle is in pixel coordinates.
      out.clipboardRects.push_back({static_cast<int32_t>(a.x), static_cast<int32_t>(a.y), static_cast<int32_t>(b.x),
                                    static_cast<int32_t>(b.y)});
      pos += kRecordSize;
    } else {
      // Any other selector ends parsing, yet the figures already read are kept and the result is
      // still true.
      break;
    }
  }
  return true;
}

void FlattenCubic(const LinePoint& p0, const LinePoint& p1, const LinePoint& p2, const LinePoint& p3,
                  std::vector<LinePoint>& out) {
  // The sum of Chebyshev distances along the control polygon, used as an estimate of the curve's
  // length.
  const int64_t length = Chebyshev(p0, p1) + Chebyshev(p1, p2) + Chebyshev(p2, p3);
  // One segment per 8 pixels, kept between 1 and 128: a length of 100 gives 13.
  const int64_t n = std::clamp<int64_t>((length + 7) / 8, 1, 128);
  const int64_t den = n * n * n;
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t u = n - i;
    // Bernstein weights at t = i/n, scaled by n³ so the sums stay integers. p0 itself is never
    // pushed; the points start one step in.
    const int64_t c0 = u * u * u, c1 = 3 * u * u * i, c2 = 3 * u * i * i, c3 = i * i * i;
    const int64_t x = c0 * p0.x + c1 * p1.x + c2 * p2.x + c3 * p3.x;
    const int64_t y = c0 * p0.y + c1 * p1.y + c2 * p2.y + c3 * p3.y;
    out.push_back({line_raster_detail::RoundDiv(x, den), line_raster_detail::RoundDiv(y, den)});
  }
}

PsdRect OutlineBounds(const VectorMaskShapes& shapes) {
  // Flattened points and line pixels stay inside the box of the control points.
  bool any = false;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  auto add = [&](int64_t x, int64_t y) {
    if (!any) {
      left = right = x;
      top = bottom = y;
      any = true;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  };
  for (const VectorMaskFigure& f : shapes.figures)
    for (const LinePoint& p : f.points) add(p.x, p.y);
  for (const PsdRect& r : shapes.clipboardRects) {
    add(r.left, r.top);
    add(r.right, r.bottom);
  }
  if (!any) return {};
  auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // Right and bottom are made one past the largest point, giving a half-open rectangle.
  return {clamp32(left), clamp32(top), clamp32(right + 1), clamp32(bottom + 1)};
}

void DrawVectorMaskShapes(const VectorMaskShapes& shapes, const PsdRect& area, uint8_t* out, int64_t stride) {
  ForEachOutlinePixel(shapes, area, [&](int64_t x, int64_t y) {
    // area's top-left corner is the origin of out.
    uint8_t* p = out + (y - area.top) * stride + (x - area.left) * 4;
    p[0] = p[1] = p[2] = 0;
    p[3] = 255;
  });
}

int64_t CPSDLayer::RenderVectorMask(int format, int32_t width, int32_t height, int alignBits, uint8_t* out) const {
  // Returns -1 for no vector mask, another pixel format, or a non-positive size.
  if (!vectorMask || format != CPSDDocument::kPixelFormat32 || width <= 0 || height <= 0) return -1;
  const int64_t stride = PixelRowStride(width, alignBits);
  if (stride == 0) return -1;
  const int64_t bytes = int64_t{height} * stride;
  // With a null out only the byte count is returned, so callers can size the buffer first.
  if (!out) return bytes;
  // Each row's pixels start opaque white; stride padding past width × 4 is left as it was.
  for (int32_t y = 0; y < height; ++y) std::memset(out + y * stride, 255, static_cast<size_t>(width) * 4);
  VectorMaskShapes shapes;
  // When parsing fails the image stays all white.
  if (ReadVectorMaskShapes(vectorMask->data.data(), vectorMask->data.size(), width, height, shapes))
    DrawVectorMaskShapes(shapes, {0, 0, width, height}, out, stride);
  return bytes;
}

}  // namespace tandrel
