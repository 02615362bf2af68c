// The changed regions found by row band, and their outlines drawn from that
// index (the full-size difference picture row by row, a fitted picture
// whole, the window's outlines on screen) against drawing every region.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "compare/composite_difference.h"
#include "compare/region_bands.h"
#include "imaging/difference_picture.h"
#include "pipeline/difference_composer.h"

namespace tandrel {
namespace {

std::vector<PsdRect> RandomBoxes(std::mt19937& random, int count, int32_t width, int32_t height, int32_t tallest) {
  std::vector<PsdRect> boxes;
  for (int k = 0; k < count; ++k) {
    const int32_t x = int32_t(random() % uint32_t(width)), y = int32_t(random() % uint32_t(height));
    boxes.push_back({x, y, std::min(width, x + 1 + int32_t(random() % 5)),
                     std::min(height, y + 1 + int32_t(random() % uint32_t(tallest)))});
  }
  std::sort(boxes.begin(), boxes.end(),
            [](const PsdRect& a, const PsdRect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
  return boxes;
}

TEST(RegionBands, VisitsEveryRegionMeetingTheRowsOnce) {
  std::mt19937 random(11);
  for (int round = 0; round < 30; ++round) {
    const int32_t height = 1 + int32_t(random() % 200);
    // Some boxes span many bands, some reach below the canvas.
    std::vector<PsdRect> boxes = RandomBoxes(random, int(random() % 60), 50, height, 1 + int32_t(random() % 90));
    boxes.push_back({3, height - 1, 5, height + 20});
    CRegionBands bands;
    ASSERT_TRUE(bands.Build(boxes, height));
    for (int query = 0; query < 20; ++query) {
      const int32_t y0 = int32_t(random() % uint32_t(height + 40)) - 20, y1 = y0 + int32_t(random() % 60);
      std::multiset<int32_t> visited;
      bands.Visit(y0, y1, [&](int32_t k) { visited.insert(k); });
      for (int32_t k = 0; k < int32_t(boxes.size()); ++k) {
        const PsdRect& b = boxes[size_t(k)];
        const bool meets = y0 < y1 && b.top < y1 && b.bottom > y0 && b.top < height && y0 < height;
        // Regions near the rows may come too; none twice, none missed.
        EXPECT_EQ(visited.count(k), meets ? 1u : visited.count(k) > 0 ? 1u : 0u)
            << "round " << round << " rows " << y0 << ".." << y1 << " box top " << b.top << " bottom " << b.bottom;
      }
    }
  }
}

// A canvas of grey with the given pixels changed, compared.
CCompositeDifference DifferenceOf(int32_t width, int32_t height, const std::vector<PsdRect>& changes,
                                  std::vector<uint8_t>& left, std::vector<uint8_t>& right) {
  left.assign(size_t(width) * size_t(height) * 4, 128);
  right = left;
  for (const PsdRect& r : changes)
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) right[(size_t(y) * size_t(width) + size_t(x)) * 4 + 2] = 250;
  CCompositeDifference difference;
  EXPECT_TRUE(difference.Compute({left.data(), width, height, int64_t{width} * 4},
                                 {right.data(), width, height, int64_t{width} * 4}, 0));
  return difference;
}

TEST(RegionOutlines, FullSizeRowsOutlineEveryRegionAsDrawingAllWould) {
  // Changes apart enough to stay regions of their own, staggered, one tall
  // one across many bands, some at the edges.
  const int32_t width = 90, height = 140;
  std::vector<PsdRect> changes = {{60, 3, 64, 120}, {0, 0, 2, 2}, {88, 138, 90, 140}};
  for (int32_t y = 2; y + 2 <= height; y += 11)
    for (int32_t x = 1 + y % 7; x + 2 <= 36; x += 12) changes.push_back({x, y, x + 2, y + 2});
  std::vector<uint8_t> left, right;
  const CCompositeDifference difference = DifferenceOf(width, height, changes, left, right);
  ASSERT_GT(difference.Regions().size(), 20u);
  CDifferenceCanvas canvas(difference, CCompositeSource({left.data(), width, height, int64_t{width} * 4}),
                           CCompositeSource({right.data(), width, height, int64_t{width} * 4}));
  std::vector<uint8_t> row(size_t(width) * 4), expected(row.size()), changed;
  for (int32_t y = 0; y < height; ++y) {
    ASSERT_TRUE(canvas.PictureRow(y, row.data(), changed));
    ASSERT_TRUE(canvas.GreyRow(y, expected.data()));
    PaintChanged(expected.data(), changed.data(), width);
    for (const PsdRect& box : difference.Regions()) PaintBoxOutlineRow(expected.data(), width, y, box);
    ASSERT_EQ(row, expected) << "row " << y;
  }
}

TEST(RegionOutlines, WholePictureMatchesTheRowByRowOutlines) {
  // Boxes inside, on and beyond every edge.
  const int32_t width = 20, height = 16;
  const std::vector<PsdRect> boxes = {{0, 0, 3, 3},   {5, 5, 6, 6},     {17, 2, 25, 9},
                                      {-4, 10, 2, 30}, {8, 14, 12, 16}, {3, 7, 15, 12}};
  std::vector<uint8_t> whole(size_t(width) * height * 4, 0), rows(whole.size(), 0);
  PaintOutlines(whole.data(), width, height, int64_t{width} * 4, boxes);
  for (int32_t y = 0; y < height; ++y)
    for (const PsdRect& box : boxes) PaintBoxOutlineRow(rows.data() + size_t(y) * width * 4, width, y, box);
  EXPECT_EQ(whole, rows);
}

// Every region's screen outline drawn, none skipped.
std::vector<uint8_t> NaiveScreenOutlines(const CCompositeDifference& difference, const ScreenMapping& map,
                                         int32_t width, int32_t height) {
  std::vector<uint8_t> out(size_t(width) * height * 4, 0);
  for (const PsdRect& region : difference.Regions()) {
    const PsdRect r = RegionOutlineOnScreen(region, map);
    for (int64_t y = r.top; y <= r.bottom; ++y)
      for (int64_t x = r.left; x <= r.right; ++x) {
        const bool edge = y == r.top || y == r.bottom || x == r.left || x == r.right;
        if (edge && x >= 0 && x < width && y >= 0 && y < height)
          std::copy(kRegionOutlineColor, kRegionOutlineColor + 4, out.begin() + (y * width + x) * 4);
      }
  }
  return out;
}

TEST(RegionOutlines, OnScreenAtAnyZoomAsDrawingEveryRegion) {
  // A crowd of one-pixel changes 9 apart (each its own region) and a few
  // larger ones, seen at zooms from far out to close in, scrolled.
  const int32_t width = 400, height = 300;
  std::vector<PsdRect> changes = {{100, 100, 160, 140}, {300, 20, 390, 30}};
  for (int32_t y = 150; y < 290; y += 9)
    for (int32_t x = 5; x < 395; x += 9) changes.push_back({x, y, x + 1, y + 1});
  std::vector<uint8_t> left, right;
  const CCompositeDifference difference = DifferenceOf(width, height, changes, left, right);
  ASSERT_GT(difference.Regions().size(), 600u);
  struct View {
    double scale;
    int32_t sourceLeft, sourceTop;
    double left, top;
  };
  for (const View& v : {View{1.0 / 16, 0, 0, 0, 0}, View{0.3, 0, 0, 2.5, 1}, View{1, 50, 120, 0, 0},
                        View{3, 90, 140, -0.5, -2}, View{16, 100, 98, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "scale " << v.scale);
    const ScreenMapping map{v.left, v.top, v.scale, v.scale, v.sourceLeft, v.sourceTop};
    const int32_t w = 120, h = 80;
    std::vector<uint8_t> drawn(size_t(w) * h * 4, 0);
    ASSERT_TRUE(PaintRegionOutlines(difference, map, w, h, drawn.data(), int64_t{w} * 4, kRegionOutlineColor));
    EXPECT_EQ(drawn, NaiveScreenOutlines(difference, map, w, h));
  }
}

TEST(RegionOutlines, ARegionTooSmallToSeeGetsAMarkerOfTheMinimumSize) {
  struct Case {
    PsdRect region;
    double scale;
    PsdRect expected;  // inclusive screen pixels of the outline
  };
  const int32_t m = kMinRegionMarker;
  for (const Case& c : {
           // One canvas pixel at 1/10: a marker centred on its screen pixel.
           Case{{50, 80, 51, 81}, 0.1, {5 - m / 2, 8 - m / 2, 5 - m / 2 + m - 1, 8 - m / 2 + m - 1}},
           // Wide but thin: only the height grows.
           Case{{0, 40, 200, 41}, 0.5, {-1, 20 - m / 2, 100, 20 - m / 2 + m - 1}},
           // Large enough: one pixel outside the box's screen pixels.
           Case{{10, 10, 30, 40}, 2, {19, 19, 60, 80}},
       }) {
    const ScreenMapping map{0, 0, c.scale, c.scale, 0, 0};
    EXPECT_EQ(RegionOutlineOnScreen(c.region, map), c.expected)
        << c.region.left << "," << c.region.top << " at " << c.scale;
  }
}

}  // namespace
}  // namespace tandrel
