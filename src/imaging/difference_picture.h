#pragma once
// The difference picture: a composite in pale grey, the changed pixels in
// pure red on top and the changed regions outlined, drawn row by row so that
// a whole picture never has to be held at once.
#include <cstdint>
#include <vector>

#include "psd/psd_rect.h"

namespace tandrel {

// Blue, green, red, alpha of the marks.
constexpr uint8_t kChangedPixelColor[4] = {0, 0, 255, 255};    // pure red
constexpr uint8_t kRegionOutlineColor[4] = {255, 96, 0, 255};  // strong blue, apart from the red

// Turns `count` pixels to pale grey from their brightness, alpha kept: the
// red of a change stands out on any picture.
void PaleGrey(uint8_t* bgra, int32_t count);

// PaleGrey for premultiplied pixels: the grey comes from each pixel's
// straight colour and is premultiplied again by its alpha, so that a
// half-transparent pixel, drawn over what shows through it, is as light as
// its straight colour's grey at half strength, no lighter.
void PaleGreyPremultiplied(uint8_t* bgra, int32_t count);

// Paints the pixels whose `changed` byte is not 0 in kChangedPixelColor.
void PaintChanged(uint8_t* bgra, const uint8_t* changed, int32_t count);

// The window's difference view shades a changed pixel by how large its
// change is (its largest channel difference, 1 .. 255): yellow for a level
// or two, through orange, to kChangedPixelColor's pure red from
// kFullShadeDifference on. The steps follow the difference's logarithm, so
// that 1, 4, 16 and 64 read apart. Blue, green, red, alpha.
constexpr int kFullShadeDifference = 128;
void ChangeShade(uint8_t difference, uint8_t bgra[4]);

// Paints the pixels whose `difference` byte is not 0 in its ChangeShade.
void PaintChangedShaded(uint8_t* bgra, const uint8_t* difference, int32_t count);

// Draws row `y` of the outline of `box` into a row of `width` pixels that
// starts at canvas x = 0: a line one pixel outside the box, so that the
// outline covers none of its pixels.
void PaintBoxOutlineRow(uint8_t* bgra, int32_t width, int32_t y, const PsdRect& box);

// Draws the outlines of `regions` into a whole picture of width x height
// pixels, rows `stride` bytes apart, as PaintBoxOutlineRow would row by row;
// the work grows with the boxes and their outlines, not with the rows.
void PaintOutlines(uint8_t* bgra, int32_t width, int32_t height, int64_t stride, const std::vector<PsdRect>& regions);

}  // namespace tandrel
