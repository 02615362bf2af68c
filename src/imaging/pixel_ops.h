#pragma once
// Plain functions on placed 32-bit images: a buffer of blue, green, red,
// alpha pixels together with the rectangle it covers in a shared coordinate
// space; its rows are (right - left) pixels long with no gap between them.
#include <cstdint>

#include "psd/psd_rect.h"

namespace tandrel {

// out.left/right are the inner horizontal bounds; when they leave nothing,
// returns false at once without setting out.top/bottom. Otherwise sets the
// vertical bounds too and returns whether they leave anything.
bool IntersectRects(const PsdRect& a, const PsdRect& b, PsdRect& out);

// Copies the pixels of the intersection of the two rectangles from src to dst.
void CopyRectPixels(const PsdRect& srcRect, const uint8_t* src, const PsdRect& dstRect, uint8_t* dst);

// Fills width x height pixels with cell x cell squares: colorB where
// cell-row + cell-column is even (so at the top left), colorA where odd.
// Colours are 0xRRGGBB and are written with alpha 0.
void FillChecker(int32_t width, int32_t height, uint8_t* out, int32_t cell, uint32_t colorA, uint32_t colorB);

// Blends src over dst where they intersect: for every source pixel with alpha
// a > 0, each colour byte d becomes d + ((s - d) x a) >> 8 (flooring shift).
// The destination's alpha byte never changes.
void BlendOver(const PsdRect& dstRect, uint8_t* dst, const PsdRect& srcRect, const uint8_t* src);

// Multiplies each pixel's colour bytes by its alpha (c x a / 255, rounded),
// the form a painter blends without dividing. Returns whether any pixel was
// less than opaque; when none is, nothing changed.
bool PremultiplyAlpha(uint8_t* pixels, int64_t count);

// The checkerboard of the thumbnails.
constexpr int32_t kCheckerCell = 4;
constexpr uint32_t kCheckerGrey = 0x808080;
constexpr uint32_t kCheckerWhite = 0xFFFFFF;

}  // namespace tandrel
