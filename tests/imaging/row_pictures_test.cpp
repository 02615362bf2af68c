// The lists' pictures: sizes, premultiplied pixels, the same picture at
// every scale, and drawing through a canvas.
#include <gtest/gtest.h>

#include <cstdlib>

#include "imaging/dib_surface.h"
#include "imaging/row_pictures.h"
#include "imaging/software_canvas.h"

namespace tandrel {
namespace {

constexpr RowPicture kAll[] = {RowPicture::kEye,         RowPicture::kFadedEye, RowPicture::kTriangleRight,
                               RowPicture::kTriangleDown, RowPicture::kEffectsMark, RowPicture::kFolder,
                               RowPicture::kMarkerArrow};

const uint8_t* At(const RowPictureBitmap& image, int32_t x, int32_t y) {
  return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
}

TEST(RowPictures, SizesAndPremultipliedPixelsAtEveryScale) {
  for (RowPicture picture : kAll) {
    const RowPictureSize size = GetRowPictureSize(picture);
    const bool triangle = picture == RowPicture::kTriangleRight || picture == RowPicture::kTriangleDown;
    EXPECT_EQ(size.width, triangle ? 9 : 16);
    EXPECT_EQ(size.height, size.width);
    for (int32_t scale = 1; scale <= kMaxRowPictureScale; ++scale) {
      const RowPictureBitmap& image = RowPictureImage(picture, scale);
      ASSERT_EQ(image.width, size.width * scale);
      ASSERT_EQ(image.height, size.height * scale);
      ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
      int opaque = 0;
      for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint8_t alpha = image.pixels[i + 3];
        ASSERT_LE(std::max({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]}), alpha);
        opaque += alpha == 255;
      }
      EXPECT_GT(opaque, 0) << static_cast<int>(picture) << " is not empty";
      EXPECT_EQ(At(image, 0, image.height - 1)[3], 0) << "bottom-left corner stays transparent";
    }
    EXPECT_EQ(&RowPictureImage(picture, 9), &RowPictureImage(picture, kMaxRowPictureScale)) << "clamped";
    EXPECT_EQ(&RowPictureImage(picture, 0), &RowPictureImage(picture, 1));
  }
}

// A larger rendering averaged back down is the 1x picture, so a sharp screen
// shows the same shapes.
TEST(RowPictures, LargerScalesShowTheSameShapes) {
  for (RowPicture picture : kAll) {
    const RowPictureBitmap& small = RowPictureImage(picture, 1);
    const RowPictureBitmap& large = RowPictureImage(picture, 2);
    int64_t total = 0;
    for (int32_t y = 0; y < small.height; ++y)
      for (int32_t x = 0; x < small.width; ++x)
        for (int c = 0; c < 4; ++c) {
          const int sum = At(large, 2 * x, 2 * y)[c] + At(large, 2 * x + 1, 2 * y)[c] +
                          At(large, 2 * x, 2 * y + 1)[c] + At(large, 2 * x + 1, 2 * y + 1)[c];
          const int difference = std::abs(sum / 4 - At(small, x, y)[c]);
          // Edges sampled more finely differ a little; shapes that moved differ a lot.
          ASSERT_LE(difference, 64) << static_cast<int>(picture) << " at " << x << "," << y << " channel " << c;
          total += difference;
        }
    EXPECT_LE(total / (small.width * small.height * 4), 4) << static_cast<int>(picture);
  }
}

TEST(RowPictures, ShapesThatTheRowsRelyOn) {
  // The two triangles are mirror images across the diagonal.
  const RowPictureBitmap& right = RowPictureImage(RowPicture::kTriangleRight);
  const RowPictureBitmap& down = RowPictureImage(RowPicture::kTriangleDown);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(At(right, x, y)[3], At(down, y, x)[3]) << x << "," << y;
  // The effects mark leaves its first six columns to a folded row's triangle,
  // drawn three pixels to its left.
  const RowPictureBitmap& mark = RowPictureImage(RowPicture::kEffectsMark);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(At(mark, x, y)[3], 0) << x << "," << y;
  // The faded eye is lighter than the eye: its pupil is grey, not black.
  EXPECT_LT(At(RowPictureImage(RowPicture::kEye), 8, 8)[1], 64);
  EXPECT_GT(At(RowPictureImage(RowPicture::kFadedEye), 8, 8)[1], 128);
  // The arrowhead is purple: red and blue above green.
  const uint8_t* arrow = At(RowPictureImage(RowPicture::kMarkerArrow), 4, 8);
  EXPECT_EQ(arrow[3], 255);
  EXPECT_GT(arrow[0], arrow[1] + 60);
  EXPECT_GT(arrow[2], arrow[1] + 60);
}

TEST(RowPictures, CanvasBlendsThePictureByItsAlpha) {
  CDibSurface surface;
  ASSERT_TRUE(surface.Create(20, 20, 32));
  CSoftwareCanvas canvas(surface);
  canvas.FillRect({0, 0, 20, 20}, 0xFFFFFF);
  canvas.DrawPicture(RowPicture::kTriangleRight, 3, 5);
  const auto pixel = [&](int32_t x, int32_t y) { return surface.Bits() + y * surface.RowBytes() + x * 4; };
  EXPECT_EQ(pixel(3 + 3, 5 + 4)[0], 0) << "inside the triangle: black";
  EXPECT_EQ(pixel(3 + 8, 5 + 0)[0], 255) << "outside it: the white below shows";
  EXPECT_EQ(pixel(2, 9)[0], 255) << "left of the picture: untouched";
}

}  // namespace
}  // namespace tandrel
