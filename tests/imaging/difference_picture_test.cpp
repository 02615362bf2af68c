// The grey of the Difference mode for premultiplied pixels: a pixel's grey,
// laid over what shows through it, matches the grey of its straight colour
// at its alpha; opaque pixels are the plain grey.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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

// The window's shades: every change a saturated colour that reads apart
// from the pale grey; the larger the change, the redder (never the other way
// round), pure red from kFullShadeDifference on; 0 paints nothing.
TEST(ChangeShade, RunsFromYellowToRedAsTheChangeGrows) {
  uint8_t previous[4] = {};
  ChangeShade(1, previous);
  EXPECT_EQ(previous[2], 255);
  EXPECT_GE(previous[1], 200) << "a change of one level is yellow";
  for (int d = 2; d < 256; ++d) {
    uint8_t shade[4] = {};
    ChangeShade(uint8_t(d), shade);
    EXPECT_EQ(shade[0], 0) << d;
    EXPECT_EQ(shade[2], 255) << d;
    EXPECT_EQ(shade[3], 255) << d;
    EXPECT_LE(shade[1], previous[1]) << d;
    if (d >= kFullShadeDifference) {
      EXPECT_EQ(std::memcmp(shade, kChangedPixelColor, 4), 0) << d;
    }
    std::memcpy(previous, shade, 4);
  }
  uint8_t one[4], four[4], sixteen[4], sixtyFour[4];
  ChangeShade(1, one);
  ChangeShade(4, four);
  ChangeShade(16, sixteen);
  ChangeShade(64, sixtyFour);
  // 1, 4, 16 and 64 read apart.
  EXPECT_GE(one[1] - four[1], 40);
  EXPECT_GE(four[1] - sixteen[1], 40);
  EXPECT_GE(sixteen[1] - sixtyFour[1], 40);

  uint8_t row[3 * 4] = {7, 7, 7, 255, 7, 7, 7, 255, 7, 7, 7, 255};
  const uint8_t differences[3] = {0, 200, 1};
  PaintChangedShaded(row, differences, 3);
  EXPECT_EQ(row[0], 7) << "an unchanged pixel stays";
  EXPECT_EQ(std::memcmp(row + 4, kChangedPixelColor, 4), 0);
  EXPECT_EQ(std::memcmp(row + 8, one, 4), 0);
}

}  // namespace
}  // namespace tandrel
