// The status bar's read-out of the pixel under the pointer: straight colour
// from the previews' premultiplied pixels, and the text of each case.
#include <gtest/gtest.h>

#include "compare/composite_difference.h"
#include "views/pixel_readout.h"

namespace tandrel {
namespace {

TEST(PixelReadout, StraightColourFromPremultipliedPixels) {
  struct Case {
    uint32_t argb;
    bool premultiplied;
    uint8_t red, green, blue, alpha;
  };
  const Case cases[] = {
      {0xFF102030u, false, 0x10, 0x20, 0x30, 255},
      {0xFF102030u, true, 0x10, 0x20, 0x30, 255},  // opaque: as it is
      {0x80643214u, true, 199, 100, 40, 128},      // 100 x 255 / 128 = 199.2: near, not exact
      {0x80FFFFFFu, true, 255, 255, 255, 128},     // above its alpha: full
      {0x00123456u, true, 0, 0, 0, 0},
      {0x80643214u, false, 100, 50, 20, 128},      // straight already
  };
  for (const Case& c : cases) {
    const ReadoutPixel p = ReadoutPixelOf(c.argb, c.premultiplied);
    EXPECT_EQ(p.red, c.red) << std::hex << c.argb;
    EXPECT_EQ(p.green, c.green) << std::hex << c.argb;
    EXPECT_EQ(p.blue, c.blue) << std::hex << c.argb;
    EXPECT_EQ(p.alpha, c.alpha) << std::hex << c.argb;
  }
}

TEST(PixelReadout, TextNamesBothSidesAndTheDifference) {
  // A 2 x 1 canvas, the right composite 1 x 1: its pixel differs by 3 in blue.
  const uint8_t left[] = {10, 20, 30, 255, 0, 0, 0, 255};
  const uint8_t right[] = {13, 20, 30, 255};
  CCompositeDifference difference;
  ASSERT_TRUE(difference.Compute({left, 2, 1, 8}, {right, 1, 1, 4}, 2));
  const ReadoutPixel opaque{30, 20, 10, 255}, half{1, 2, 3, 128}, clear{};
  EXPECT_EQ(PixelReadoutText(0, 0, opaque, ReadoutPixel{30, 20, 13, 255}, &difference),
            "x 0 y 0 | left 30 20 10 | right 30 20 13 | difference 3, changed");
  ASSERT_TRUE(difference.SetThreshold(3));
  EXPECT_EQ(PixelReadoutText(0, 0, opaque, ReadoutPixel{30, 20, 13, 255}, &difference),
            "x 0 y 0 | left 30 20 10 | right 30 20 13 | difference 3");
  // Outside the right composite; the canvas there is transparent.
  EXPECT_EQ(PixelReadoutText(1, 0, half, std::nullopt, &difference),
            "x 1 y 0 | left 1 2 3 / 128 | right none | difference 255, changed");
  // Without a comparison of the pixels, and off the canvas: no difference.
  EXPECT_EQ(PixelReadoutText(1, 0, clear, opaque, nullptr), "x 1 y 0 | left transparent | right 30 20 10");
  EXPECT_EQ(PixelReadoutText(5, 0, std::nullopt, opaque, &difference), "x 5 y 0 | left none | right 30 20 10");
}

}  // namespace
}  // namespace tandrel
