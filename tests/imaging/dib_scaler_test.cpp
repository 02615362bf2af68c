// The area-averaging scaler against a direct two-dimensional reference of the
// same filter, and the placed form against the whole-image form.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "imaging/dib_scaler.h"
#include "imaging/pixel_ops.h"

namespace tandrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Each destination pixel: the exact average of the source area it covers,
// rounded half up, computed pixel by pixel with real-valued overlaps.
Bytes ReferenceScale(int sw, int sh, const Bytes& src, int dw, int dh) {
  // The reference treats all four bytes of a pixel, alpha included, as independent channels
  // averaged the same way.
  Bytes dst(size_t(dw) * dh * 4);
  // overlap gives the length of the intersection of two intervals, and 0 when they don't meet.
  auto overlap = [](double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
  };
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      // The destination pixel's area in source pixels.
      const double x0 = double(x) * sw / dw, x1 = double(x + 1) * sw / dw;
      // For example, with sh 3 and dh 11, destination row 0 covers source rows 0 to 3/11. It
      // overlaps only source row 0, by 3/11.
      const double y0 = double(y) * sh / dh, y1 = double(y + 1) * sh / dh;
      for (int c = 0; c < 4; ++c) {
        // Integer units (1 / (sw dw) by 1 / (sh dh)) keep the sums exact.
        long long sum = 0;
        // The loops start at the source pixel holding the area's start, stop at the first pixel
        // starting at or past its end, and never run past the source's size.
        for (int j = int(y0); j < sh && j < y1; ++j)
          for (int i = int(x0); i < sw && i < x1; ++i) {
            // Area bounds are multiples of 1/dw, so an overlap times dw is a whole number; llround
            // only removes floating-point error. Across one destination pixel, the wx weights add
            // up to sw and the wy weights to sh.
            const long long wx = std::llround(overlap(x0, x1, i, i + 1) * dw);
            const long long wy = std::llround(overlap(y0, y1, j, j + 1) * dh);
            sum += wx * wy * src[size_t((j * sw + i) * 4 + c)];
          }
        const long long den = 1LL * sw * sh;
        // The weights total sw * sh, so dividing by den gives the weighted mean, and adding den /
        // 2 first rounds halves up. For 37 to 8, each destination column spans 37/8 source
        // columns.
        dst[size_t((y * dw + x) * 4 + c)] = static_cast<uint8_t>((sum + den / 2) / den);
      }
    }
  return dst;
}

// Each byte keeps the low 8 bits of one generator output. The fixed seeds make every run use the
// same images.
Bytes RandomImage(std::mt19937& rng, int w, int h) {
  Bytes image(size_t(w) * h * 4);
  for (uint8_t& b : image) b = static_cast<uint8_t>(rng());
  return image;
}

TEST(DibScaler, MatchesTheReferenceOnRandomImages) {
  std::mt19937 rng(12345);
  // Each entry is {source width, source height, destination width, destination height}. Together
  // they cover shrinking, enlarging, equal size, a 1 by 1 source, and sources thousands of pixels
  // wide scaled to a few pixels.
  const int sizes[][4] = {{37, 23, 8, 5}, {5, 3, 17, 11}, {64, 48, 32, 24}, {100, 10, 32, 4},
                          {10, 100, 2, 24}, {7, 7, 7, 7}, {1, 1, 3, 2}, {33, 1, 4, 1},
                          {3001, 3, 2, 1}, {1200, 5, 3, 2}};
  CDibScaler scaler;
  for (const auto& s : sizes) {
    const Bytes src = RandomImage(rng, s[0], s[1]);
    Bytes dst(size_t(s[2]) * s[3] * 4);
    ASSERT_TRUE(scaler.Scale(s[0], s[1], 32, src.data(), s[2], s[3], 32, dst.data()));
    EXPECT_EQ(dst, ReferenceScale(s[0], s[1], src, s[2], s[3])) << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3];
  }
}

// Bands of destination rows, each by a scaler of its own, write what one
// scaler writes for the whole image, and nothing outside their rows.
TEST(DibScaler, BandsOfRowsMakeTheWholeImage) {
  std::mt19937 rng(777);
  // A fifth value gives the number of bands the destination rows are split into.
  const int sizes[][5] = {{37, 23, 8, 5, 2}, {5, 3, 17, 11, 4}, {101, 77, 13, 9, 9}, {64, 48, 32, 24, 5},
                          {9, 100, 3, 40, 7}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3] << " in " << s[4]);
    const Bytes src = RandomImage(rng, s[0], s[1]);
    // banded and each band's buffer start filled with 0xA5, so any byte a band writes outside its
    // own rows shows up.
    Bytes whole(size_t(s[2]) * s[3] * 4), banded(whole.size(), 0xA5);
    ASSERT_TRUE(CDibScaler().Scale(s[0], s[1], 32, src.data(), s[2], s[3], 32, whole.data()));
    for (int band = 0; band < s[4]; ++band) {
      // The rows are split into near-equal bands by integer division. For example, 11 rows in 4
      // bands give rows 0 to 2, 2 to 5, 5 to 8 and 8 to 11, so every row falls in exactly one
      // band.
      const int top = s[3] * band / s[4], bottom = s[3] * (band + 1) / s[4];
      Bytes alone(whole.size(), 0xA5);
      // Each band uses a new scaler, so no band can lean on state left by an earlier one.
      ASSERT_TRUE(CDibScaler().ScaleRows(s[0], s[1], src.data(), s[2], s[3], top, bottom, alone.data()));
      const size_t from = size_t(top) * s[2] * 4, to = size_t(bottom) * s[2] * 4;
      EXPECT_TRUE(std::all_of(alone.begin(), alone.begin() + from, [](uint8_t b) { return b == 0xA5; }));
      EXPECT_TRUE(std::all_of(alone.begin() + to, alone.end(), [](uint8_t b) { return b == 0xA5; }));
      // Only the band's own rows are copied into banded. Once all bands have run, every row has
      // been written once.
      std::copy(alone.begin() + from, alone.begin() + to, banded.begin() + from);
    }
    EXPECT_EQ(banded, whole);
  }
}

TEST(DibScaler, SameSizeIsACopyAndTransparentStaysTransparent) {
  std::mt19937 rng(7);
  const Bytes src = RandomImage(rng, 9, 4);
  Bytes dst(src.size());
  CDibScaler scaler;
  ASSERT_TRUE(scaler.Scale(9, 4, 32, src.data(), 9, 4, 32, dst.data()));
  EXPECT_EQ(dst, src);

  Bytes clear = RandomImage(rng, 50, 30);
  // Every alpha byte is zeroed while the colour bytes stay random. Averaging only zeros must leave
  // each scaled alpha at 0.
  for (size_t i = 3; i < clear.size(); i += 4) clear[i] = 0;
  Bytes small(12 * 7 * 4);
  ASSERT_TRUE(scaler.Scale(50, 30, 32, clear.data(), 12, 7, 32, small.data()));
  for (size_t i = 3; i < small.size(); i += 4) EXPECT_EQ(small[i], 0) << i;
}

TEST(DibScaler, WhiteStaysWhiteOverLongSpans) {
  // Wide spans add many bytes of 255: no sum may overflow.
  const Bytes white(size_t(30000) * 2 * 4, 255);
  Bytes dst(2 * 1 * 4);
  CDibScaler scaler;
  // Each of the two destination pixels averages a 15000 by 2 block of 255s, which must come out as
  // exactly 255.
  ASSERT_TRUE(scaler.Scale(30000, 2, 32, white.data(), 2, 1, 32, dst.data()));
  EXPECT_EQ(dst, Bytes(8, 255));
}

// A zero source width, a zero destination height and a 24-bit source each make Scale return false.
TEST(DibScaler, RejectsEmptySizesAndOtherDepths) {
  Bytes px(16, 0);
  CDibScaler scaler;
  EXPECT_FALSE(scaler.Scale(0, 2, 32, px.data(), 2, 2, 32, px.data()));
  EXPECT_FALSE(scaler.Scale(2, 2, 32, px.data(), 2, 0, 32, px.data()));
  EXPECT_FALSE(scaler.Scale(2, 2, 24, px.data(), 2, 2, 32, px.data()));
}

TEST(DibScaler, PlacedImageGivesThePixelsOfTheWholeImage) {
  std::mt19937 rng(99);
  // Each case gives the image size, the destination size, the rectangle the placed pixels occupy,
  // and the byte value that fills the rest of the image.
  struct Case {
    int sw, sh, dw, dh;
    PsdRect rect;
    uint8_t background;
  } cases[] = {
      {97, 61, 32, 20, {10, 5, 40, 33}, 0},   {97, 61, 32, 20, {0, 0, 97, 61}, 255},
      {97, 61, 32, 20, {96, 60, 97, 61}, 0},  {40, 30, 32, 24, {3, 3, 4, 29}, 255},
      {13, 9, 32, 24, {2, 2, 11, 8}, 0},      {300, 20, 32, 2, {150, 0, 151, 20}, 255},
  };
  CDibScaler scaler;
  for (const Case& c : cases) {
    const Bytes placed = RandomImage(rng, int(c.rect.Width()), int(c.rect.Height()));
    // The expected result comes from building the full image (background everywhere, placed pixels
    // copied into rect) and scaling it with Scale.
    Bytes whole(size_t(c.sw) * c.sh * 4, c.background);
    CopyRectPixels(c.rect, placed.data(), {0, 0, c.sw, c.sh}, whole.data());
    Bytes expected(size_t(c.dw) * c.dh * 4), actual(expected.size());
    ASSERT_TRUE(scaler.Scale(c.sw, c.sh, 32, whole.data(), c.dw, c.dh, 32, expected.data()));
    const uint8_t bg[4] = {c.background, c.background, c.background, c.background};
    // ScalePlaced gets only the placed pixels, the rectangle and the one background pixel, and
    // must give the same bytes. The cases include the whole image, a single corner pixel and
    // one-pixel-wide columns.
    ASSERT_TRUE(scaler.ScalePlaced(c.sw, c.sh, c.rect, placed.data(), bg, c.dw, c.dh, actual.data()));
    EXPECT_EQ(actual, expected) << c.rect.left << "," << c.rect.top;
  }
  // A rectangle reaching outside the image is refused.
  const uint8_t bg[4] = {};
  Bytes out(4 * 4 * 4);
  Bytes placed(8 * 4);
  // The rectangle {2,2,6,4} ends at x 6, past the image's width of 4, so ScalePlaced must return
  // false.
  EXPECT_FALSE(scaler.ScalePlaced(4, 4, {2, 2, 6, 4}, placed.data(), bg, 4, 4, out.data()));
}

}  // namespace
}  // namespace tandrel
