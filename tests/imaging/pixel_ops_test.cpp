// Rectangle intersection, placing, checkerboard, blending and the surface.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/dib_surface.h"
#include "imaging/pixel_ops.h"

namespace tandrel {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(IntersectRects, Cases) {
  PsdRect out{-1, -1, -1, -1};
  EXPECT_FALSE(IntersectRects({0, 0, 10, 10}, {10, 0, 20, 10}, out));  // touching edges
  EXPECT_EQ(out.top, -1);  // left/right empty: top and bottom are not set
  EXPECT_FALSE(IntersectRects({0, 0, 10, 10}, {0, 10, 10, 20}, out));
  EXPECT_TRUE(IntersectRects({0, 0, 10, 10}, {-5, 3, 4, 30}, out));
  EXPECT_EQ(out, (PsdRect{0, 3, 4, 10}));
  EXPECT_FALSE(IntersectRects({0, 0, 0, 10}, {0, 0, 10, 10}, out));  // empty operand
}

TEST(CopyRectPixels, CopiesOnlyTheIntersectionWithEachRowLength) {
  // A 3 x 2 source at (1, 1) into a 4 x 4 destination at (0, 0).
  Bytes src(3 * 2 * 4);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i + 1);
  Bytes dst(4 * 4 * 4, 0);
  CopyRectPixels({1, 1, 4, 3}, src.data(), {0, 0, 4, 4}, dst.data());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && y >= 1 && y < 3;
      const uint8_t expected = inside ? static_cast<uint8_t>(((y - 1) * 3 + (x - 1)) * 4 + 1) : 0;
      EXPECT_EQ(dst[size_t((y * 4 + x) * 4)], expected) << x << "," << y;
    }
  // Disjoint: nothing happens.
  Bytes untouched(dst);
  CopyRectPixels({10, 10, 13, 12}, src.data(), {0, 0, 4, 4}, dst.data());
  EXPECT_EQ(dst, untouched);
}

TEST(FillChecker, TenByTenWithCellFour) {
  Bytes out(10 * 10 * 4, 0xEE);
  FillChecker(10, 10, out.data(), kCheckerCell, kCheckerGrey, kCheckerWhite);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint8_t grey = ((x / 4 + y / 4) % 2) ? 128 : 255;
      const uint8_t* p = &out[size_t((y * 10 + x) * 4)];
      EXPECT_EQ(p[0], grey) << x << "," << y;
      EXPECT_EQ(p[1], grey);
      EXPECT_EQ(p[2], grey);
      EXPECT_EQ(p[3], 0);  // written as 0x00RRGGBB
    }
  // Colours keep their byte order: 0xRRGGBB gives blue first.
  FillChecker(1, 1, out.data(), 4, 0, 0x112233);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x33, 0x22, 0x11, 0}));
}

TEST(PremultiplyAlpha, ScalesColoursByAlphaAndSaysWhetherAnyPixelWasTranslucent) {
  std::vector<uint8_t> opaque{10, 20, 30, 255, 200, 100, 0, 255};
  const std::vector<uint8_t> before = opaque;
  EXPECT_FALSE(PremultiplyAlpha(opaque.data(), 2));
  EXPECT_EQ(opaque, before);

  // Transparent pixels lose their colour; half alpha halves it, rounded.
  std::vector<uint8_t> mixed{10, 20, 30, 255, 200, 100, 255, 0, 255, 101, 3, 128};
  EXPECT_TRUE(PremultiplyAlpha(mixed.data(), 3));
  EXPECT_EQ(mixed, (std::vector<uint8_t>{10, 20, 30, 255, 0, 0, 0, 0, 128, 51, 2, 128}));

  // Long rows, opaque but for one pixel anywhere, or for none.
  for (int64_t translucentAt : {-1, 0, 7, 8, 13, 24, 29}) {
    SCOPED_TRACE(translucentAt);
    std::vector<uint8_t> row(30 * 4);
    for (size_t i = 0; i < row.size(); ++i) row[i] = i % 4 == 3 ? 255 : uint8_t(i * 7);
    std::vector<uint8_t> expected = row;
    if (translucentAt >= 0) {
      row[size_t(translucentAt) * 4 + 3] = expected[size_t(translucentAt) * 4 + 3] = 128;
      for (size_t c = 0; c < 3; ++c) {
        uint8_t& v = expected[size_t(translucentAt) * 4 + c];
        v = uint8_t((v * 128 + 127) / 255);
      }
    }
    EXPECT_EQ(PremultiplyAlpha(row.data(), 30), translucentAt >= 0);
    EXPECT_EQ(row, expected);
  }
}

TEST(BlendOver, AlphaRules) {
  struct Case {
    Bytes src, dst, expected;
  } cases[] = {
      {{0, 0, 0, 255}, {255, 255, 255, 7}, {0, 0, 0, 7}},
      {{0, 0, 0, 128}, {255, 255, 255, 7}, {127, 127, 127, 7}},  // -32640 >> 8 = -128
      {{200, 100, 50, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},           // alpha 0 leaves the pixel alone
      {{255, 255, 255, 255}, {0, 0, 0, 0}, {254, 254, 254, 0}},
  };
  for (const Case& c : cases) {
    Bytes dst = c.dst;
    BlendOver({0, 0, 1, 1}, dst.data(), {0, 0, 1, 1}, c.src.data());
    EXPECT_EQ(dst, c.expected);
  }
  // Only the intersection is blended.
  Bytes dst(2 * 4, 255);
  const Bytes src{0, 0, 0, 255};
  BlendOver({0, 0, 2, 1}, dst.data(), {1, 0, 2, 1}, src.data());
  EXPECT_EQ(dst, (Bytes{255, 255, 255, 255, 0, 0, 0, 255}));
}

TEST(DibSurface, GrowsOnlyWhenTheSizeDoesNotFit) {
  CDibSurface s;
  EXPECT_FALSE(s.Create(0, 5, 32));
  EXPECT_FALSE(s.Create(5, 5, 0));
  EXPECT_FALSE(s.Create(5, 5, 24));
  ASSERT_TRUE(s.Create(200, 50, 32));
  ASSERT_TRUE(s.Create(100, 100, 32));  // height does not fit: replaced
  EXPECT_EQ(s.AllocatedWidth(), 100);
  EXPECT_EQ(s.AllocatedHeight(), 100);
  s.Bits()[0] = 42;
  ASSERT_TRUE(s.Create(80, 60, 32));  // fits: same bitmap, pixels kept
  EXPECT_EQ(s.AllocatedWidth(), 100);
  EXPECT_EQ(s.Width(), 80);
  EXPECT_EQ(s.Height(), 60);
  EXPECT_EQ(s.Bits()[0], 42);
  s.Release();
  EXPECT_FALSE(s.HasBitmap());
  EXPECT_EQ(s.AllocatedWidth(), 0);
}

TEST(DibSurface, CopyInOutAndByteChannels) {
  CDibSurface s;
  ASSERT_TRUE(s.Create(4, 3, 32));
  Bytes image(2 * 2 * 4);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(s.CopyIn(2, 2, 32, image.data()));
  EXPECT_EQ(s.Bits()[4 * 4], 8);  // second row starts at the allocated row length
  Bytes out(image.size());
  ASSERT_TRUE(s.CopyOut(2, 2, 32, out.data()));
  EXPECT_EQ(out, image);
  EXPECT_FALSE(s.CopyOut(5, 1, 32, out.data()));

  // Alpha bytes in as grey, read back through the blue byte.
  const Bytes alpha{10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0};
  ASSERT_TRUE(s.WriteGrayBytes(2, 2, alpha.data(), 4));
  EXPECT_EQ(Bytes(s.Bits(), s.Bits() + 4), (Bytes{10, 10, 10, 3}));  // alpha untouched
  Bytes back(16, 0);
  ASSERT_TRUE(s.ReadByteChannel(2, 2, back.data() + 3, 4));
  EXPECT_EQ(back[3], 10);
  EXPECT_EQ(back[7], 20);
  EXPECT_EQ(back[11], 30);
  EXPECT_EQ(back[15], 40);
  EXPECT_FALSE(s.WriteGrayBytes(4, 4, alpha.data(), 1));
  EXPECT_FALSE(s.ReadByteChannel(5, 1, back.data(), 1));
}

}  // namespace
}  // namespace tandrel
