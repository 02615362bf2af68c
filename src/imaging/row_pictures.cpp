/*
 * Renders the row pictures from a few vector shapes into premultiplied blue, green, red, alpha
 * bitmaps, and caches each picture at each scale. Shapes lists each picture's polygons, ellipses
 * and lens shapes in scale-1 units. Render tests 4 x 4 samples per output pixel against each shape
 * in turn and composites the shapes source over. RowPictureImage renders a picture and scale pair
 * once under its own once_flag, then returns the kept bitmap on every later call.
 */
#include "imaging/row_pictures.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <mutex>

namespace tandrel {

namespace {

// One filled shape of a picture, in the picture's own pixel units (scale 1;
// a pixel's centre is at +0.5).
struct Shape {
  enum Type { kPolygon, kEllipse, kLens, kLensOutline };
  Type type = kPolygon;
  uint32_t argb = 0;  // straight (not premultiplied) colour
  // kPolygon: up to 8 corners, even-odd rule.
  std::array<float, 16> xy{};
  int32_t corners = 0;
  // kEllipse, kLens, kLensOutline: centre and half extents; kLensOutline also
  // the stroke thickness.
  float cx = 0, cy = 0, rx = 0, ry = 0, thickness = 0;
};

Shape Polygon(uint32_t argb, std::initializer_list<float> points) {
  Shape s;
  s.type = Shape::kPolygon;
  s.argb = argb;
  // Values are stored in order as x,y pairs while corners counts values, then halved into a count
  // of points. A list holds at most 16 values (8 corners).
  for (float v : points) s.xy[static_cast<size_t>(s.corners++)] = v;
  s.corners /= 2;
  return s;
}

Shape Round(Shape::Type type, uint32_t argb, float cx, float cy, float rx, float ry, float thickness = 0) {
  Shape s;
  s.type = type;
  s.argb = argb;
  s.cx = cx;
  s.cy = cy;
  s.rx = rx;
  s.ry = ry;
  s.thickness = thickness;
  return s;
}

bool InPolygon(const Shape& s, float x, float y) {
  bool inside = false;
  // Ray casting: j trails i, so each pass tests the edge from corner j to corner i, starting with
  // the closing edge from the last corner to the first. Every crossing right of x flips inside,
  // which gives the even-odd rule.
  for (int32_t i = 0, j = s.corners - 1; i < s.corners; j = i++) {
    const float xi = s.xy[2 * i], yi = s.xy[2 * i + 1], xj = s.xy[2 * j], yj = s.xy[2 * j + 1];
    // The first test skips horizontal edges, so the division never has yi equal to yj.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// The almond of an eye: the overlap of two equal circles, rx wide and ry
// high on each side of the centre.
bool InLens(float cx, float cy, float rx, float ry, float x, float y) {
  if (rx <= 0 || ry <= 0) return false;
  // The lower circle's top must be (cx, cy - ry) and it must pass through the tips (cx +/- rx,
  // cy). Solving rx² + offset² = (offset + ry)² gives this. Eye: rx 7.2, ry 4.4 gives offset about
  // 3.69 and radius about 8.09.
  const float offset = (rx * rx - ry * ry) / (2 * ry);  // circle centres at cy -/+ offset
  const float radius = offset + ry;
  const float dx = x - cx, dyUpper = y - (cy + offset), dyLower = y - (cy - offset);
  return dx * dx + dyUpper * dyUpper <= radius * radius && dx * dx + dyLower * dyLower <= radius * radius;
}

bool Contains(const Shape& s, float x, float y) {
  switch (s.type) {
    case Shape::kPolygon: return InPolygon(s, x, y);
    case Shape::kEllipse: {
      // Normalised so the ellipse becomes the unit circle.
      const float dx = (x - s.cx) / s.rx, dy = (y - s.cy) / s.ry;
      return dx * dx + dy * dy <= 1;
    }
    case Shape::kLens: return InLens(s.cx, s.cy, s.rx, s.ry, x, y);
    case Shape::kLensOutline:
      // The inner lens loses 1.6 times the thickness in width and the thickness in height. For the
      // eye's 1.1 that leaves 5.44 by 3.3, so the stroke is thicker toward the tips.
      return InLens(s.cx, s.cy, s.rx, s.ry, x, y) &&
             !InLens(s.cx, s.cy, s.rx - 1.6f * s.thickness, s.ry - s.thickness, x, y);
  }
  // Reached only for a Type value outside the enumerators.
  return false;
}

std::vector<Shape> EyeShapes(uint32_t ink, uint32_t white) {
  // Painted in order: white almond, dark outline over its rim, iris, then a small highlight up and
  // left of centre.
  return {Round(Shape::kLens, white, 8, 8, 7.2f, 4.4f), Round(Shape::kLensOutline, ink, 8, 8, 7.2f, 4.4f, 1.1f),
          Round(Shape::kEllipse, ink, 8, 8, 2.6f, 2.6f), Round(Shape::kEllipse, white, 7.1f, 7.1f, 0.8f, 0.8f)};
}

std::vector<Shape> Shapes(RowPicture picture) {
  constexpr uint32_t kBlack = 0xFF000000;
  switch (picture) {
    case RowPicture::kEye: return EyeShapes(0xFF202020, 0xFFFFFFFF);
    case RowPicture::kFadedEye: return EyeShapes(0xFFA8A8A8, 0xFFF4F4F4);
    case RowPicture::kTriangleRight: return {Polygon(kBlack, {2.0f, 0.5f, 7.5f, 4.5f, 2.0f, 8.5f})};
    case RowPicture::kTriangleDown: return {Polygon(kBlack, {0.5f, 2.0f, 8.5f, 2.0f, 4.5f, 7.5f})};
    case RowPicture::kEffectsMark:
      // The glyph keeps to the right part: a folded row's triangle overlaps
      // the mark's first columns.
      return {Polygon(kBlack, {10.6f, 3.2f, 12.0f, 3.2f, 9.2f, 14.5f, 7.8f, 14.5f}),
              Polygon(kBlack, {10.7f, 3.4f, 11.6f, 2.2f, 14.6f, 2.0f, 14.3f, 3.4f, 12.0f, 3.6f}),
              Polygon(kBlack, {8.3f, 6.3f, 13.6f, 6.3f, 13.3f, 7.6f, 8.0f, 7.6f})};
    case RowPicture::kFolder:
      // Each later polygon covers the earlier ones. The first shows as a one-unit border around
      // the second (1.5 to 14.5 against 2.5 to 13.5). The band and lighter front then cover the
      // lower part.
      return {Polygon(0xFF8C6A1E, {1.5f, 2.5f, 6.5f, 2.5f, 8.0f, 4.0f, 14.5f, 4.0f, 14.5f, 13.5f, 1.5f, 13.5f}),
              Polygon(0xFFE9BE45, {2.5f, 3.5f, 6.0f, 3.5f, 7.5f, 5.0f, 13.5f, 5.0f, 13.5f, 12.5f, 2.5f, 12.5f}),
              Polygon(0xFFB08A2C, {2.5f, 6.2f, 13.5f, 6.2f, 13.5f, 7.0f, 2.5f, 7.0f}),
              Polygon(0xFFF7D873, {2.5f, 7.0f, 13.5f, 7.0f, 13.5f, 12.5f, 2.5f, 12.5f})};
    case RowPicture::kMarkerArrow:
      return {Polygon(0xFF7A1FA2, {1.0f, 3.5f, 9.5f, 8.0f, 1.0f, 12.5f, 3.5f, 8.0f})};
  }
  return {};
}

// 4 x 4 samples per pixel; shapes composited in order, source over.
RowPictureBitmap Render(RowPicture picture, int32_t scale) {
  constexpr int32_t kSamples = 4;
  const RowPictureSize size = GetRowPictureSize(picture);
  const std::vector<Shape> shapes = Shapes(picture);
  RowPictureBitmap out;
  out.width = size.width * scale;
  out.height = size.height * scale;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  for (int32_t py = 0; py < out.height; ++py) {
    for (int32_t px = 0; px < out.width; ++px) {
      float color[4] = {0, 0, 0, 0};  // premultiplied blue, green, red, alpha
      for (const Shape& shape : shapes) {
        int32_t hits = 0;
        for (int32_t sy = 0; sy < kSamples; ++sy)
          for (int32_t sx = 0; sx < kSamples; ++sx)
            hits += Contains(shape, (px + (sx + 0.5f) / kSamples) / scale, (py + (sy + 0.5f) / kSamples) / scale);
        if (hits == 0) continue;
        // Coverage scales the shape's own alpha: an opaque shape hitting 12 of 16 samples gives
        // alpha 0.75.
        const float alpha = static_cast<float>(shape.argb >> 24) / 255 * hits / (kSamples * kSamples);
        for (int32_t c = 0; c < 3; ++c) {
          const float channel = static_cast<float>((shape.argb >> (8 * c)) & 0xFF);
          // Premultiplied source over: the straight channel times alpha, plus what lies below kept
          // by 1 - alpha. Channels 0 to 2 take argb's low, middle and high bytes (blue, green,
          // red), the output byte order.
          color[c] = channel * alpha + color[c] * (1 - alpha);
        }
        color[3] = 255 * alpha + color[3] * (1 - alpha);
      }
      uint8_t* p = &out.pixels[(static_cast<size_t>(py) * out.width + px) * 4];
      // Rounded to nearest and kept within a byte.
      for (int32_t c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>(std::clamp(color[c] + 0.5f, 0.0f, 255.0f));
    }
  }
  return out;
}

}  // namespace

RowPictureSize GetRowPictureSize(RowPicture picture) {
  switch (picture) {
    case RowPicture::kTriangleRight:
    case RowPicture::kTriangleDown: return {9, 9};
    // Every picture other than the two triangles is 16 x 16.
    default: return {16, 16};
  }
}

const RowPictureBitmap& RowPictureImage(RowPicture picture, int32_t scale) {
  static std::array<std::array<RowPictureBitmap, kMaxRowPictureScale>, kRowPictureCount> images;
  static std::array<std::array<std::once_flag, kMaxRowPictureScale>, kRowPictureCount> rendered;
  // Out-of-range arguments are clamped, not rejected: a scale of 0 gets scale 1 and a scale of 9
  // gets scale 4.
  const auto index = static_cast<size_t>(std::clamp<int32_t>(static_cast<int32_t>(picture), 0, kRowPictureCount - 1));
  const auto level = static_cast<size_t>(std::clamp<int32_t>(scale, 1, kMaxRowPictureScale) - 1);
  // call_once renders each entry at most once, even with concurrent first callers. Later calls
  // only read images, so the returned reference stays valid.
  std::call_once(rendered[index][level], [&] {
    images[index][level] = Render(static_cast<RowPicture>(index), static_cast<int32_t>(level) + 1);
  });
  return images[index][level];
}

}  // namespace tandrel
