#pragma once
// The status bar's read-out of the pixel under the pointer: its place on the
// canvas, both documents' colour there and how far apart they are.
#include <cstdint>
#include <optional>
#include <string>

namespace tandrel {

class CCompositeDifference;

// One document's pixel in straight colour; none outside its composite.
struct ReadoutPixel {
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

// A pixel as the previews hold it (0xAARRGGBB), premultiplied by its alpha
// when `premultiplied`, in straight colour (rounded).
ReadoutPixel ReadoutPixelOf(uint32_t argb, bool premultiplied);

// "x 120 y 45 | left 255 0 0 | right 250 0 0 | difference 5": red, green and
// blue of each side, the alpha after a slash where it is not opaque,
// "transparent" for alpha 0 and "none" outside that side's composite. The
// difference is the comparison's own (the largest channel difference), with
// ", changed" where it exceeds the threshold; left out without one.
std::string PixelReadoutText(int32_t x, int32_t y, const std::optional<ReadoutPixel>& left,
                             const std::optional<ReadoutPixel>& right, const CCompositeDifference* difference);

}  // namespace tandrel
