#pragma once
// The small pictures of the layers lists and the marker strip, drawn by the
// program itself from a few shapes, so that they come out sharp at any pixel
// density: RowPictureImage(picture, 2) is the same picture at twice the size.
#include <cstdint>
#include <vector>

namespace tandrel {

enum class RowPicture : int32_t {
  kEye,            // 16 x 16: the layer is visible
  kFadedEye,       // 16 x 16: visible itself, but inside a hidden group
  kTriangleRight,  // 9 x 9: a folded row
  kTriangleDown,   // 9 x 9: an unfolded row
  kEffectsMark,    // 16 x 16: the italic "f" of a layer with effects
  kFolder,         // 16 x 16: a group
  kMarkerArrow,    // 16 x 16: the marker strip's purple arrowhead pointing right
};
constexpr int32_t kRowPictureCount = 7;

struct RowPictureSize {
  int32_t width = 0;
  int32_t height = 0;
};

// Size in logical pixels (scale 1).
RowPictureSize GetRowPictureSize(RowPicture picture);

// Largest scale kept; larger requests get this one.
constexpr int32_t kMaxRowPictureScale = 4;

// The picture rendered at scale (1 to kMaxRowPictureScale) as 32-bit pixels
// (blue, green, red, alpha), colours premultiplied by alpha, rows top to
// bottom, width x scale by height x scale. Rendered once per scale and kept
// for the life of the program; safe to call from any thread.
struct RowPictureBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};
const RowPictureBitmap& RowPictureImage(RowPicture picture, int32_t scale = 1);

}  // namespace tandrel
