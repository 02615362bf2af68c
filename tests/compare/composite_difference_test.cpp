// The difference of two composites: changed pixels, share and regions on the
// shared canvas, and the changed mask shrunk for the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "compare/composite_difference.h"
#include "fixtures/psd_builder.h"
#include "platform/worker_pool.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

// A w x h composite filled with one opaque colour, pixels set one by one.
struct Picture {
  int32_t width, height;
  std::vector<uint8_t> bytes;
  Picture(int32_t w, int32_t h, uint32_t bgra = 0xFF808080u) : width(w), height(h), bytes(size_t(w) * h * 4) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) Set(x, y, bgra);
  }
  void Set(int32_t x, int32_t y, uint32_t bgra) {
    uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
    for (int c = 0; c < 4; ++c) p[c] = uint8_t(bgra >> (8 * c));
  }
  void Fill(const PsdRect& r, uint32_t bgra) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) Set(x, y, bgra);
  }
  BgraImage View() const { return {bytes.data(), width, height, int64_t{width} * 4}; }
};

constexpr uint32_t kGrey = 0xFF808080u, kRed = 0xFFFF0000u;

struct DifferenceCase {
  const char* what;
  Picture left, right;
  int threshold;
  int32_t width, height;
  uint64_t changed;
  std::vector<PsdRect> regions;
};

void PrintTo(const DifferenceCase& c, std::ostream* os) { *os << c.what; }

Picture With(Picture p, const PsdRect& r, uint32_t bgra) {
  p.Fill(r, bgra);
  return p;
}

std::vector<DifferenceCase> Cases() {
  const Picture plain(30, 20);
  return {
      {"identical", plain, plain, 0, 30, 20, 0, {}},
      {"one changed pixel", plain, With(plain, {7, 5, 8, 6}, kRed), 0, 30, 20, 1, {{7, 5, 8, 6}}},
      // A 4 x 3 block at 10, 4 moves right by one: only its first and its
      // new last column change.
      {"layer moved by one pixel", With(plain, {10, 4, 14, 7}, kRed), With(plain, {11, 4, 15, 7}, kRed), 0, 30,
       20, 6, {{10, 4, 15, 7}}},
      // The larger canvas: the right is wider, the left higher; what lies
      // outside one side is compared with transparency.
      {"documents of different sizes", Picture(4, 3), Picture(6, 2), 0, 6, 3, 8, {{0, 0, 6, 3}}},
      {"alpha only", plain, With(plain, {2, 2, 3, 3}, 0x40808080u), 0, 30, 20, 1, {{2, 2, 3, 3}}},
      {"below the threshold", plain, With(plain, {2, 2, 3, 3}, 0xFF808090u), 16, 30, 20, 0, {}},
      {"at the threshold plus one", plain, With(plain, {2, 2, 3, 3}, 0xFF808091u), 16, 30, 20, 1, {{2, 2, 3, 3}}},
      {"transparent pixels of other colours", Picture(3, 3, 0x00FF0000u), Picture(3, 3, 0x000000FFu), 0, 3, 3, 0,
       {}},
      // Seven empty pixels between two changes join them; eight keep them
      // apart. Regions are listed top to bottom, then left to right.
      {"gaps", plain,
       With(With(With(plain, {0, 0, 1, 1}, kRed), {8, 0, 9, 1}, kRed), {0, 10, 1, 11}, kRed), 0, 30, 20, 3,
       {{0, 0, 9, 1}, {0, 10, 1, 11}}},
      {"order", plain, With(With(With(plain, {20, 2, 21, 3}, kRed), {2, 2, 3, 3}, kRed), {10, 15, 11, 16}, kRed), 0,
       30, 20, 3, {{2, 2, 3, 3}, {20, 2, 21, 3}, {10, 15, 11, 16}}},
  };
}

class DifferenceTable : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(DifferenceTable, CountShareAndRegions) {
  const DifferenceCase& c = GetParam();
  CCompositeDifference difference;
  ASSERT_TRUE(difference.Compute(c.left.View(), c.right.View(), c.threshold));
  EXPECT_EQ(difference.Width(), c.width);
  EXPECT_EQ(difference.Height(), c.height);
  EXPECT_EQ(difference.ChangedCount(), c.changed);
  EXPECT_DOUBLE_EQ(difference.ChangedShare(), double(c.changed) / (double(c.width) * c.height));
  EXPECT_EQ(difference.Regions(), c.regions);
}

INSTANTIATE_TEST_SUITE_P(Pairs, DifferenceTable, ::testing::ValuesIn(Cases()));

TEST(CompositeDifference, MovedLayerChangesOnlyTheColumnsThatMoved) {
  Picture left(40, 30), right(40, 30);
  left.Fill({5, 6, 25, 16}, kRed);
  right.Fill({6, 6, 26, 16}, kRed);
  CCompositeDifference difference;
  ASSERT_TRUE(difference.Compute(left.View(), right.View(), 0));
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x)
      EXPECT_EQ(difference.IsChanged(x, y), (x == 5 || x == 25) && y >= 6 && y < 16) << x << ", " << y;
  // Two columns twenty pixels apart are two regions inside the union of both rectangles.
  EXPECT_EQ(difference.Regions(), (std::vector<PsdRect>{{5, 6, 6, 16}, {25, 6, 26, 16}}));
}

// The regions of changed pixels as their definition says: start from one box
// per pixel and merge any two closer than the gap until none are.
std::vector<PsdRect> NaiveRegions(const CCompositeDifference& d) {
  std::vector<PsdRect> boxes;
  for (int32_t y = 0; y < d.Height(); ++y)
    for (int32_t x = 0; x < d.Width(); ++x)
      if (d.IsChanged(x, y)) boxes.push_back({x, y, x + 1, y + 1});
  auto gap = [](const PsdRect& a, const PsdRect& b) {
    return std::max({0, b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom});
  };
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i)
      for (size_t j = i + 1; j < boxes.size() && !merged; ++j)
        if (gap(boxes[i], boxes[j]) < kRegionMergeGap) {
          boxes[i] = {std::min(boxes[i].left, boxes[j].left), std::min(boxes[i].top, boxes[j].top),
                      std::max(boxes[i].right, boxes[j].right), std::max(boxes[i].bottom, boxes[j].bottom)};
          boxes.erase(boxes.begin() + std::ptrdiff_t(j));
          merged = true;
        }
  }
  std::sort(boxes.begin(), boxes.end(),
            [](const PsdRect& a, const PsdRect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
  return boxes;
}

TEST(CompositeDifference, RegionsAgreeWithTheirDefinitionOnScatteredChanges) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const int32_t w = 20 + int32_t(random() % 90), h = 10 + int32_t(random() % 70);
    Picture left(w, h), right(w, h);
    const int changes = 1 + int(random() % 40);
    for (int k = 0; k < changes; ++k) {
      const int32_t x = int32_t(random() % uint32_t(w)), y = int32_t(random() % uint32_t(h));
      right.Fill({x, y, std::min(w, x + 1 + int32_t(random() % 3)), std::min(h, y + 1 + int32_t(random() % 3))},
                 0xFF808080u + uint32_t(random() % 60));
    }
    const int threshold = int(random() % 40);
    CCompositeDifference difference;
    ASSERT_TRUE(difference.Compute(left.View(), right.View(), threshold));
    EXPECT_EQ(difference.Regions(), NaiveRegions(difference)) << "round " << round;
  }
}

TEST(CompositeDifference, AnotherThresholdCountsAsComputingAgain) {
  Picture left(300, 200), right(300, 200);
  std::mt19937 random(3);
  for (int k = 0; k < 500; ++k)
    right.Set(int32_t(random() % 300), int32_t(random() % 200), 0xFF808000u + uint32_t(random() % 256));
  CCompositeDifference stepped, fresh;
  ASSERT_TRUE(stepped.Compute(left.View(), right.View(), 0));
  for (int threshold : {40, 0, 100, 255}) {
    ASSERT_TRUE(stepped.SetThreshold(threshold));
    ASSERT_TRUE(fresh.Compute(left.View(), right.View(), threshold));
    EXPECT_EQ(stepped.ChangedCount(), fresh.ChangedCount()) << threshold;
    EXPECT_EQ(stepped.Regions(), fresh.Regions()) << threshold;
  }
  EXPECT_EQ(stepped.ChangedCount(), 0u);  // no difference exceeds 255
}

TEST(CompositeDifference, OneThreadAndManyAgree) {
  Picture left(1000, 700), right(1000, 700);
  std::mt19937 random(11);
  for (int k = 0; k < 3000; ++k) right.Set(int32_t(random() % 1000), int32_t(random() % 700), kRed);
  CCompositeDifference single, many;
  SetWorkerThreadCount(1);
  ASSERT_TRUE(single.Compute(left.View(), right.View(), 0));
  SetWorkerThreadCount(4);
  ASSERT_TRUE(many.Compute(left.View(), right.View(), 0));
  SetWorkerThreadCount(0);
  EXPECT_EQ(single.ChangedCount(), many.ChangedCount());
  EXPECT_EQ(single.Regions(), many.Regions());
  EXPECT_TRUE(std::equal(single.Magnitudes(), single.Magnitudes() + 700000, many.Magnitudes()));
}

TEST(CompositeDifference, ShrinkingKeepsEveryChangedPixel) {
  // One changed pixel on a large canvas shrunk 100 times in each direction:
  // exactly the screen pixel that covers it is set, where averaging would
  // leave a hundredth of a pixel.
  Picture left(4000, 3000), right(4000, 3000);
  right.Set(1234, 2345, kRed);
  CCompositeDifference difference;
  ASSERT_TRUE(difference.Compute(left.View(), right.View(), 0));
  std::vector<uint8_t> screen(40 * 30, 7);
  difference.ReduceChanged({0, 0, 4000, 3000}, 40, 30, screen.data());
  for (int32_t j = 0; j < 30; ++j)
    for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(screen[size_t(j) * 40 + i], i == 12 && j == 23 ? 1 : 0);
}

TEST(CompositeDifference, ScreenPixelsCoveringPartOfAChangeAreSet) {
  Picture left(10, 10), right(10, 10);
  right.Set(4, 4, kRed);
  CCompositeDifference difference;
  ASSERT_TRUE(difference.Compute(left.View(), right.View(), 0));
  // 10 pixels onto 4: screen pixel 1 covers 2.5 .. 5, pixel 2 covers 5 .. 7.5.
  std::vector<uint8_t> small(4 * 4);
  difference.ReduceChanged({0, 0, 10, 10}, 4, 4, small.data());
  EXPECT_EQ(std::count(small.begin(), small.end(), 1), 1);
  EXPECT_EQ(small[1 * 4 + 1], 1);
  // Enlarged three times from a part of the canvas: a 3 x 3 block.
  std::vector<uint8_t> large(9 * 9);
  difference.ReduceChanged({2, 2, 5, 5}, 9, 9, large.data());
  for (int32_t j = 0; j < 9; ++j)
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(large[size_t(j) * 9 + i], i >= 6 && j >= 6 ? 1 : 0) << i << "," << j;
  // A view reaching past the canvas reads nothing there.
  std::vector<uint8_t> outside(5 * 5, 9);
  difference.ReduceChanged({10, 10, 15, 15}, 5, 5, outside.data());
  EXPECT_EQ(std::count(outside.begin(), outside.end(), 0), 25);
}

// Shrunk for the shaded view, a screen pixel keeps the largest change it
// covers, and nothing of the differences at or under the threshold.
TEST(CompositeDifference, ShrinkingForShadesKeepsTheLargestChangeOverTheThreshold) {
  Picture left(10, 10), right(10, 10);
  right.Set(1, 1, 0xFF808084u);  // 4 levels of blue
  right.Set(2, 2, 0xFF80C080u);  // 64 of green
  right.Set(7, 7, 0xFF808082u);  // 2 of blue
  CCompositeDifference difference;
  ASSERT_TRUE(difference.Compute(left.View(), right.View(), 0));
  // 10 pixels onto 2: the top-left screen pixel covers 1, 1 and 2, 2.
  std::vector<uint8_t> shades(2 * 2, 9);
  difference.ReduceMagnitudes({0, 0, 10, 10}, 2, 2, shades.data());
  EXPECT_EQ(shades, (std::vector<uint8_t>{64, 0, 0, 2}));
  ASSERT_TRUE(difference.SetThreshold(2));
  difference.ReduceMagnitudes({0, 0, 10, 10}, 2, 2, shades.data());
  EXPECT_EQ(shades, (std::vector<uint8_t>{64, 0, 0, 0}));
  // Enlarged, each canvas pixel's own change; the mask agrees on where.
  std::vector<uint8_t> large(3 * 3), mask(3 * 3);
  difference.ReduceMagnitudes({0, 0, 3, 3}, 3, 3, large.data());
  difference.ReduceChanged({0, 0, 3, 3}, 3, 3, mask.data());
  EXPECT_EQ(large, (std::vector<uint8_t>{0, 0, 0, 0, 4, 0, 0, 0, 64}));
  for (size_t k = 0; k < large.size(); ++k) EXPECT_EQ(mask[k], large[k] != 0 ? 1 : 0) << k;
}

TEST(CompositeDifference, MissingImagesMakeAnEmptyOrOneSidedCanvas) {
  CCompositeDifference difference;
  ASSERT_TRUE(difference.Compute({}, {}, 0));
  EXPECT_TRUE(difference.IsEmpty());
  EXPECT_EQ(difference.ChangedShare(), 0.0);
  const Picture only(3, 2);
  ASSERT_TRUE(difference.Compute(only.View(), {}, 0));
  EXPECT_EQ(difference.ChangedCount(), 6u);
  EXPECT_EQ(difference.Regions(), (std::vector<PsdRect>{{0, 0, 3, 2}}));
}

// Worked out band by band keeping one bit a pixel: the same count, regions,
// changed pixels and shrunk mask as keeping every difference; another
// threshold then cannot be counted and says so.
TEST(CompositeDifference, KeepingOnlyTheChangedBitsFindsTheSame) {
  std::mt19937 random(3);
  for (int round = 0; round < 12; ++round) {
    // Widths that end inside a byte of bits, a right side narrower and shorter.
    const int32_t w = 9 + int32_t(random() % 70), h = 5 + int32_t(random() % 90);
    Picture left(w, h), right(w - int32_t(random() % 4), h - int32_t(random() % 3));
    for (int k = 0; k < 25; ++k)
      right.Set(int32_t(random() % uint32_t(right.width)), int32_t(random() % uint32_t(right.height)),
                0xFF808080u + uint32_t(random() % 40));
    const int threshold = int(random() % 30);
    CCompositeDifference bytes, bits;
    ASSERT_TRUE(bytes.Compute(left.View(), right.View(), threshold));
    ASSERT_TRUE(bits.Start(w, h, threshold, false));
    for (int32_t y0 = 0; y0 < h; y0 += 16)
      bits.DiffBand(left.View(), left.bytes.data() + size_t(y0) * w * 4, right.View(),
                    y0 < right.height ? right.bytes.data() + size_t(y0) * right.width * 4 : nullptr, y0, y0 + 16);
    ASSERT_TRUE(bits.Finish());
    EXPECT_EQ(bits.Magnitudes(), nullptr);
    EXPECT_EQ(bits.ChangedCount(), bytes.ChangedCount()) << "round " << round;
    EXPECT_EQ(bits.Regions(), bytes.Regions()) << "round " << round;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) ASSERT_EQ(bits.IsChanged(x, y), bytes.IsChanged(x, y)) << x << "," << y;
    std::vector<uint8_t> a(7 * 5), b(7 * 5);
    bytes.ReduceChanged({0, 0, w, h}, 7, 5, a.data());
    bits.ReduceChanged({0, 0, w, h}, 7, 5, b.data());
    EXPECT_EQ(a, b);
    // Shades need the sizes: from bits alone a change shows as the largest.
    bits.ReduceMagnitudes({0, 0, w, h}, 7, 5, b.data());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(b[i], a[i] ? 255 : 0) << i;
    EXPECT_TRUE(bits.SetThreshold(threshold));
    EXPECT_EQ(bits.Regions(), bytes.Regions());
    EXPECT_FALSE(bits.SetThreshold(threshold + 1));
  }
}

}  // namespace
}  // namespace tandrel
