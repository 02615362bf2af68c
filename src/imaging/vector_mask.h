#pragma once
// The outline of a layer's vector mask ("vmsk" block): path records turned
// into pixel points, drawn as one-pixel black lines on white.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/line_raster.h"
#include "psd/psd_rect.h"

namespace tandrel {

// One subpath: a cubic Bezier polyline (start, two control points, end, two
// control points, end, ...), plus a straight closing line for an open one.
struct VectorMaskFigure {
  std::vector<LinePoint> points;
  bool closeWithLine = false;
};

struct VectorMaskShapes {
  std::vector<VectorMaskFigure> figures;
  std::vector<PsdRect> clipboardRects;  // from clipboard records, edges drawn as lines
};

// Converts a path coordinate (signed 8.24 fixed point, relative to the
// document) into pixels: (value x size x 256 + 0x7FFFFFFF) >> 32.
int64_t VectorMaskCoordinate(int32_t value, int32_t size);

// Reads the path records of a whole "vmsk" block. Returns false when the
// block holds fewer than four path records: then nothing is drawn and the
// image is plain white. Subpaths of fewer than 3 knots add no figure; a
// negative knot count, knots running past the block or an unknown selector
// end the reading there.
bool ReadVectorMaskShapes(const uint8_t* block, size_t size, int32_t width, int32_t height, VectorMaskShapes& out);

// Calls plot(x, y) for every pixel of the shapes' outlines inside clip.
// Bezier curves are flattened into straight pieces in integer arithmetic.
template <typename Plot>
void ForEachOutlinePixel(const VectorMaskShapes& shapes, const PsdRect& clip, Plot plot);

// A rectangle that holds every pixel of the outlines (may be empty).
PsdRect OutlineBounds(const VectorMaskShapes& shapes);

// Draws the outlines in black (0, 0, 0, 255) into an image of `area`
// (document coordinates) whose rows are `stride` bytes apart.
void DrawVectorMaskShapes(const VectorMaskShapes& shapes, const PsdRect& area, uint8_t* out, int64_t stride);

// The points a cubic piece p0..p3 is flattened into (its end points
// included), appended to `out` without p0.
void FlattenCubic(const LinePoint& p0, const LinePoint& p1, const LinePoint& p2, const LinePoint& p3,
                  std::vector<LinePoint>& out);

template <typename Plot>
void ForEachOutlinePixel(const VectorMaskShapes& shapes, const PsdRect& clip, Plot plot) {
  std::vector<LinePoint> flat;
  for (const VectorMaskFigure& figure : shapes.figures) {
    const std::vector<LinePoint>& p = figure.points;
    if (p.empty()) continue;
    flat.assign(1, p[0]);
    for (size_t s = 0; s + 3 < p.size(); s += 3) FlattenCubic(p[s], p[s + 1], p[s + 2], p[s + 3], flat);
    if (figure.closeWithLine) flat.push_back(p[0]);
    for (size_t i = 0; i + 1 < flat.size(); ++i) RasterLine(flat[i], flat[i + 1], clip, true, plot);
  }
  for (const PsdRect& r : shapes.clipboardRects) {
    const LinePoint tl{r.left, r.top}, tr{r.right, r.top}, br{r.right, r.bottom}, bl{r.left, r.bottom};
    RasterLine(tl, tr, clip, true, plot);
    RasterLine(tr, br, clip, true, plot);
    RasterLine(br, bl, clip, true, plot);
    RasterLine(bl, tl, clip, true, plot);
  }
}

}  // namespace tandrel
