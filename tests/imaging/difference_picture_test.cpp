// The grey of the Difference mode for premultiplied pixels: a pixel's grey,
// laid over what shows through it, matches the grey of its straight colour
// at its alpha; opaque pixels are the plain grey.
#include <gtest/gtest.h>

#include <cstdlib>

#include "imaging/difference_picture.h"
#include "imaging/pixel_ops.h"

namespace tandrel {
namespace {

// Source-over of one premultiplied sample onto an opaque background sample.
int OverBackground(int premultiplied, int alpha, int background) {
  return premultiplied + (background * (255 - alpha) + 127) / 255;
}

TEST(PaleGreyPremultiplied, HalfTransparentPixelsAreNotLighter) {
  struct Case {
    uint8_t blue, green, red, alpha;
  };
  for (const Case& c : {Case{0, 0, 0, 128}, Case{255, 255, 255, 128}, Case{40, 200, 90, 128}, Case{0, 0, 0, 32},
                        Case{10, 20, 250, 200}, Case{90, 90, 90, 255}}) {
    SCOPED_TRACE(testing::Message() << int(c.blue) << "," << int(c.green) << "," << int(c.red) << " alpha "
                                    << int(c.alpha));
    uint8_t straight[4] = {c.blue, c.green, c.red, c.alpha};
    uint8_t pixel[4] = {c.blue, c.green, c.red, c.alpha};
    PremultiplyAlpha(pixel, 1);
    PaleGreyPremultiplied(pixel, 1);
    PaleGrey(straight, 1);
    EXPECT_EQ(pixel[0], pixel[1]);
    EXPECT_EQ(pixel[1], pixel[2]);
    EXPECT_EQ(pixel[3], c.alpha) << "alpha kept";
    EXPECT_LE(pixel[0], c.alpha) << "still premultiplied";
    // Over white and over the checkerboard's grey, as the preview draws it.
    for (const int background : {255, 128}) {
      const int expected = (straight[0] * c.alpha + background * (255 - c.alpha) + 127) / 255;
      EXPECT_LE(std::abs(OverBackground(pixel[0], c.alpha, background) - expected), 1) << "over " << background;
    }
  }
}

TEST(PaleGreyPremultiplied, TransparentPixelsStayTransparent) {
  uint8_t pixel[4] = {0, 0, 0, 0};
  PaleGreyPremultiplied(pixel, 1);
  EXPECT_EQ(pixel[0] | pixel[1] | pixel[2] | pixel[3], 0);
}

}  // namespace
}  // namespace tandrel
