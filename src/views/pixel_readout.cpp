/*
 * Converts a preview's packed pixel to straight colour and formats the status bar read-out from
 * both sides' pixels. When a difference is given and covers the point, it adds the comparison's
 * magnitude and changed flag there.
 */
#include "views/pixel_readout.h"

#include <algorithm>

#include "compare/composite_difference.h"

namespace tandrel {

namespace {

std::string SideText(const char* side, const std::optional<ReadoutPixel>& pixel) {
  std::string text = side;
  if (!pixel) return text + " none";
  // Alpha 0 reads "transparent" whatever the channels hold.
  if (pixel->alpha == 0) return text + " transparent";
  for (const int channel : {pixel->red, pixel->green, pixel->blue}) text.append(1, ' ').append(std::to_string(channel));
  if (pixel->alpha != 255) text.append(" / ").append(std::to_string(pixel->alpha));
  return text;
}

}  // namespace

ReadoutPixel ReadoutPixelOf(uint32_t argb, bool premultiplied) {
  ReadoutPixel p{uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
  if (!premultiplied || p.alpha == 255) return p;
  if (p.alpha == 0) return {0, 0, 0, 0};
  const uint32_t a = p.alpha;
  // Undoes premultiplication with rounding, capped at 255: channel 64 at alpha 128 gives (16320 +
  // 64) / 128 = 128.
  auto straight = [a](uint8_t c) { return uint8_t(std::min<uint32_t>(255, (c * 255u + a / 2) / a)); };
  return {straight(p.red), straight(p.green), straight(p.blue), p.alpha};
}

std::string PixelReadoutText(int32_t x, int32_t y, const std::optional<ReadoutPixel>& left,
                             const std::optional<ReadoutPixel>& right, const CCompositeDifference* difference) {
  std::string text = "x " + std::to_string(x) + " y " + std::to_string(y) + " | " + SideText("left", left) + " | " +
                     SideText("right", right);
  // The bounds check keeps negative or outside coordinates from indexing the magnitudes, which are
  // row-major and indexed in size_t below.
  if (difference && !difference->IsEmpty() && x >= 0 && y >= 0 && x < difference->Width() &&
      y < difference->Height()) {
    const uint8_t magnitude =
        difference->Magnitudes()[size_t(y) * size_t(difference->Width()) + size_t(x)];
    text += " | difference " + std::to_string(magnitude);
    if (difference->IsChanged(x, y)) text += ", changed";
  }
  return text;
}

}  // namespace tandrel
