#pragma once
#include <cstdint>

namespace tandrel {

// Left, top, right, bottom; right and bottom exclusive. The file stores
// top, left, bottom, right: readers reorder on reading.
struct PsdRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int64_t Width() const { return int64_t{right} - left; }
  int64_t Height() const { return int64_t{bottom} - top; }
  bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
  bool operator==(const PsdRect&) const = default;
};

// Bytes of one row of a plane: (width x depth + 7) / 8.
inline uint64_t PlaneRowBytes(int64_t width, uint32_t depth) {
  return width <= 0 ? 0 : (static_cast<uint64_t>(width) * depth + 7) / 8;
}

// Bytes of a plane over a rectangle: rows of PlaneRowBytes; 0 when empty.
inline uint64_t PlaneSize(const PsdRect& r, uint32_t depth) {
  return r.IsEmpty() ? 0 : static_cast<uint64_t>(r.Height()) * PlaneRowBytes(r.Width(), depth);
}

}  // namespace tandrel
