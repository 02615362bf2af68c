#pragma once
// The difference picture, composed in one place for every output that
// shows it: tandrel-diff's difference.png (full size), the report's picture
// (fitted) and the window's difference mode (at the zoom shown). It is the
// composite in pale grey, the changed pixels in red on top (in the window
// shaded by how much they changed) and the changed regions outlined, for any
// part of the canvas at any size.
//
// To add a new marking of changed pixels (another colour for another kind
// of change, a halo, ...): draw it in MarkChangedPixels, or next to it with
// the same reduced mask, and every picture shows it.
#include <cstdint>
#include <utility>
#include <vector>

#include "compare/composite_difference.h"
#include "compare/composite_source.h"
#include "imaging/difference_picture.h"
#include "psd/psd_rect.h"

namespace tandrel {

// How changed pixels are marked: all in kChangedPixelColor (the written
// pictures), or each in the ChangeShade of its largest difference (the
// window's difference view).
enum class ChangeMarks { kFlat, kShaded };

// The changed pixels of the canvas part `source` shown at outWidth x
// outHeight: every shown pixel that covers a changed one, however little, is
// marked (shrunk by "any", never averaged: no change is lost at any size;
// shaded, it takes the largest change it covers); the others are left as
// they are. Rows of `bgra` are `stride` bytes apart.
void MarkChangedPixels(const CCompositeDifference& difference, const PsdRect& source, int32_t outWidth,
                       int32_t outHeight, uint8_t* bgra, int64_t stride, ChangeMarks marks = ChangeMarks::kFlat);

// The picture's ground: `height` rows of `width` pixels, `stride` bytes
// apart, turned to pale grey in place; premultiplied pixels (the window's)
// take the grey of their straight colour, premultiplied again.
void GreyPixels(uint8_t* bgra, int32_t width, int32_t height, int64_t stride, bool premultiplied);

// The regions moved from the canvas to a picture of outWidth x outHeight
// showing the whole canvas, each at least one pixel.
std::vector<PsdRect> ScaledRegions(const CCompositeDifference& difference, int32_t outWidth, int32_t outHeight);

// Canvas pixels to screen pixels for one frame: canvas x lands at
// left + (x - sourceLeft) * scaleX, and likewise for y.
struct ScreenMapping {
  double left = 0, top = 0, scaleX = 1, scaleY = 1;
  int32_t sourceLeft = 0, sourceTop = 0;
  bool operator==(const ScreenMapping&) const = default;
};

// A region's outline is never drawn smaller than this many screen pixels
// across: a change too small to see at the zoom shown still gets a mark.
constexpr int32_t kMinRegionMarker = 9;

// The screen pixels of a region's outline (inclusive): one whole pixel
// outside the screen pixels its box covers, widened about its centre to
// kMinRegionMarker where it would be narrower or lower.
PsdRect RegionOutlineOnScreen(const PsdRect& region, const ScreenMapping& map);

// Draws in `color` the outlines of the regions that show in a view of
// width x height screen pixels (rows `stride` bytes apart). Only the
// regions near the rows shown are visited, and outlines that fall on one
// screen pixel are drawn once: at a small zoom, a crowd of tiny regions costs
// what the screen pixels they cover cost. False when memory runs out.
bool PaintRegionOutlines(const CCompositeDifference& difference, const ScreenMapping& map, int32_t width,
                         int32_t height, uint8_t* bgra, int64_t stride, const uint8_t color[4]);

// The canvas the picture greys: the right composite over the left's (white
// where neither reaches), straight colour, row by row. The composites'
// rows are read in order, a few at a time, so that no whole canvas is held.
class CDifferenceCanvas {
 public:
  CDifferenceCanvas(const CCompositeDifference& difference, CCompositeSource left, CCompositeSource right)
      : difference_(difference), left_(std::move(left)), right_(std::move(right)) {}
  int32_t Width() const { return difference_.Width(); }
  int32_t Height() const { return difference_.Height(); }
  // Canvas row y in pale grey, `Width()` pixels. False when memory runs out.
  bool GreyRow(int32_t y, uint8_t* bgra);
  // Canvas row y of the whole picture at full size: grey, red, outlines.
  bool PictureRow(int32_t y, uint8_t* bgra, std::vector<uint8_t>& changed);
  // The whole picture fitted to outWidth x outHeight (the grey averaged
  // down, then marked and outlined at that size), rows packed. False when
  // memory runs out.
  bool Picture(int32_t outWidth, int32_t outHeight, std::vector<uint8_t>& bgra);

 private:
  const CCompositeDifference& difference_;
  CCompositeSource left_, right_;
};

}  // namespace tandrel
