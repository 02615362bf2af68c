/*
 * Draws straight into the 32-bit blue, green, red, alpha bits of a CDibSurface, writing alpha 255
 * on every pixel it touches. Every write is clipped to clip_, which holds the surface bounds or a
 * part of them. Each drawing call first checks that the surface has a bitmap. Blit and BlitAlpha
 * share ForEachInside, which maps each clipped destination pixel back to its index in the caller's
 * rows.
 */
#include "imaging/software_canvas.h"

#include <algorithm>
#include <cstdint>

#include "imaging/line_raster.h"
#include "imaging/pixel_ops.h"

namespace tandrel {

namespace {
void PutRgb(uint8_t* p, uint32_t rgb) {
  // rgb is 0xRRGGBB, so its low byte is blue and the bytes land in blue, green, red order.
  p[0] = static_cast<uint8_t>(rgb);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb >> 16);
  p[3] = 255;
}
}  // namespace

// surface_ is declared before clip_, so it is already bound when Bounds() runs here.
CSoftwareCanvas::CSoftwareCanvas(CDibSurface& surface) : surface_(surface), clip_(Bounds()) {}

template <typename Fn>
void CSoftwareCanvas::ForEachInside(int32_t x, int32_t y, int32_t w, int32_t h, Fn fn) {
  if (w <= 0 || h <= 0) return;
  // Right and bottom are summed in 64 bits and capped at INT32_MAX, so a large x plus w cannot
  // overflow.
  auto end = [](int32_t from, int32_t size) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{from} + size, INT32_MAX));
  };
  const PsdRect target{x, y, end(x, w), end(y, h)};
  PsdRect inside;
  if (!surface_.HasBitmap() || !IntersectRects(target, clip_, inside)) return;
  for (int64_t py = inside.top; py < inside.bottom; ++py)
    for (int64_t px = inside.left; px < inside.right; ++px) fn(px, py, (py - y) * w + (px - x));
}

void CSoftwareCanvas::FillRect(const PsdRect& r, uint32_t rgb) {
  PsdRect inside;
  if (!surface_.HasBitmap() || !IntersectRects(r, clip_, inside)) return;
  for (int64_t y = inside.top; y < inside.bottom; ++y)
    for (int64_t x = inside.left; x < inside.right; ++x) PutRgb(Pixel(x, y), rgb);
}

void CSoftwareCanvas::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
  if (!surface_.HasBitmap()) return;
  RasterLine({x0, y0}, {x1, y1}, clip_, false, [&](int64_t x, int64_t y) { PutRgb(Pixel(x, y), rgb); });
}

void CSoftwareCanvas::Blit(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) {
  if (!pixels) return;
  ForEachInside(x, y, w, h, [&](int64_t px, int64_t py, int64_t i) {
    uint8_t* d = Pixel(px, py);
    const uint8_t* s = pixels + 4 * i;
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    // Source alpha is ignored: colours are copied as they are and the pixel made opaque.
    d[3] = 255;
  });
}

void CSoftwareCanvas::BlitAlpha(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) {
  if (!pixels) return;
  ForEachInside(x, y, w, h, [&](int64_t px, int64_t py, int64_t i) {
    uint8_t* d = Pixel(px, py);
    const uint8_t* s = pixels + 4 * i;
    const int keep = 255 - s[3];
    for (int c = 0; c < 3; ++c) {
      // Premultiplied source over: the source plus the destination scaled by 255 minus source
      // alpha, rounded. Source 100 at alpha 128 over 200 gives 100 + (200·127 + 127)/255 = 200.
      // The cap keeps sums over 255 within a byte.
      const int v = s[c] + (d[c] * keep + 127) / 255;
      d[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    d[3] = 255;
  });
}

void CSoftwareCanvas::DrawSunkenEdge(const PsdRect& r) {
  if (r.IsEmpty()) return;
  // Last pixel column and row inside the half-open rectangle.
  const int32_t right = r.right - 1, bottom = r.bottom - 1;
  // Dark top and left first; the light bottom and right lines own the
  // bottom-left and top-right corners.
  DrawLine(r.left, r.top, right, r.top, kColor3DDarkShadow);
  DrawLine(r.left, r.top, r.left, bottom, kColor3DDarkShadow);
  DrawLine(r.left, bottom, r.right, bottom, kColor3DLight);
  DrawLine(right, r.top, right, r.bottom, kColor3DLight);
}

// No font here, so text calls draw nothing.
void CSoftwareCanvas::DrawText(const PsdRect&, std::string_view, uint32_t, std::optional<uint32_t>) {}

int32_t CSoftwareCanvas::TextWidth(std::string_view) { return 0; }

void CSoftwareCanvas::SetClip(const PsdRect& r) {
  // A clip that misses the surface becomes the empty rectangle, so later drawing writes nothing.
  if (!IntersectRects(r, Bounds(), clip_)) clip_ = {};
}

void CSoftwareCanvas::ResetClip() { clip_ = Bounds(); }

}  // namespace tandrel
