// Reading vector mask path records and drawing their outlines.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "path_block.h"
#include "imaging/line_raster.h"
#include "imaging/vector_mask.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using Bytes = std::vector<uint8_t>;
using testing_paths::PathBlock;
using testing_paths::Pt;

// Parses a block for a 100 x 80 image by default and expects it to be accepted.
VectorMaskShapes Read(const Bytes& block, int32_t w = 100, int32_t h = 80) {
  VectorMaskShapes shapes;
  EXPECT_TRUE(ReadVectorMaskShapes(block.data(), block.size(), w, h, shapes));
  return shapes;
}

TEST(VectorMaskCoordinate, RoundsFixedPointTimesSize) {
  // Coordinates are fixed point with 24 fraction bits, so 1 << 24 is 1.0 and gives the full size.
  EXPECT_EQ(VectorMaskCoordinate(1 << 24, 300), 300);
  EXPECT_EQ(VectorMaskCoordinate(1 << 23, 301), 150);  // an exact half (150.5) rounds down
  EXPECT_EQ(VectorMaskCoordinate((1 << 23) + 1, 301), 151);
  EXPECT_EQ(VectorMaskCoordinate(0, 300), 0);
  EXPECT_EQ(VectorMaskCoordinate(-(1 << 24), 300), -300);
  // INT32_MAX is just under 128.0; 128 x 30000 = 3840000, which only comes out if the product is
  // formed wider than 32 bits.
  EXPECT_EQ(VectorMaskCoordinate(INT32_MAX, 30000), 3840000);  // no overflow
}

TEST(VectorMaskShapes, ClosedSubpathOfFourKnotsHasThirteenPoints) {
  PathBlock block;
  block.Square(0, 4);
  const VectorMaskShapes shapes = Read(block.Data());
  ASSERT_EQ(shapes.figures.size(), 1u);
  const auto& p = shapes.figures[0].points;
  // Each of the four Bezier segments adds its start anchor and two control points, and the closing
  // anchor is repeated: 3 x 4 + 1 = 13.
  ASSERT_EQ(p.size(), 13u);
  EXPECT_FALSE(shapes.figures[0].closeWithLine);
  // 0.25 of the width 100 is 25, and 0.25 of the height 80 is 20.
  EXPECT_EQ(p[0].x, 25);  // anchor 0: vertical first in the file, horizontal scaled by width
  EXPECT_EQ(p[0].y, 20);
  EXPECT_EQ(p[3].x, 75);  // anchor 1
  EXPECT_EQ(p[12].x, p[0].x);
  EXPECT_EQ(p[12].y, p[0].y);  // closed back to anchor 0
}

TEST(VectorMaskShapes, OpenSubpathIsClosedWithALine) {
  PathBlock block;
  block.Square(3, 3);
  const VectorMaskShapes shapes = Read(block.Data());
  ASSERT_EQ(shapes.figures.size(), 1u);
  // An open path of k knots has k - 1 segments: 3(k - 1) + 1 points.
  EXPECT_EQ(shapes.figures[0].points.size(), 7u);  // 3k - 2
  EXPECT_TRUE(shapes.figures[0].closeWithLine);
}

TEST(VectorMaskShapes, ShortSubpathsClipboardAndStops) {
  {  // fewer than three knots draw nothing, reading goes on after them
    PathBlock block;
    // The two-knot subpath is skipped and the four-knot one after it is still read.
    block.Square(0, 2).Square(0, 4);
    EXPECT_EQ(Read(block.Data()).figures.size(), 1u);
  }
  {
    PathBlock block;
    block.Clipboard({0.0, 0.0}, {0.5, 1.0}).Record(8);
    const VectorMaskShapes shapes = Read(block.Data());
    ASSERT_EQ(shapes.clipboardRects.size(), 1u);
    // Vertical comes first as with knots: 0.5 of the height 80 is 40, and 1.0 of the width 100 is
    // 100.
    EXPECT_EQ(shapes.clipboardRects[0], (PsdRect{0, 0, 100, 40}));
  }
  {  // a negative knot count stops at that record
    PathBlock block;
    block.Length(0, -1).Square(0, 4);
    EXPECT_TRUE(Read(block.Data()).figures.empty());
  }
  {  // knots running past the block stop there, earlier figures stay
    PathBlock block;
    // The length record promises five knots, but only one follows before the block ends.
    block.Square(0, 4).Length(0, 5);
    block.Knot({0, 0}, {0, 0}, {0, 0});
    EXPECT_EQ(Read(block.Data()).figures.size(), 1u);
  }
  {  // an unknown selector stops
    PathBlock block;
    block.Record(2).Square(0, 4);
    EXPECT_TRUE(Read(block.Data()).figures.empty());
  }
}

TEST(VectorMaskShapes, FewerThanFourRecordsIsPlainWhite) {
  PathBlock block;
  block.Record(0);  // three records: 8 + 78 bytes
  VectorMaskShapes shapes;
  // A block that is too short, or a null one, is refused, and the caller draws nothing on white.
  EXPECT_FALSE(ReadVectorMaskShapes(block.Data().data(), block.Data().size(), 10, 10, shapes));
  EXPECT_FALSE(ReadVectorMaskShapes(nullptr, 0, 10, 10, shapes));
}

class RenderVectorMaskTest : public ::testing::Test {
 protected:
  // The layer belongs to the fixture's document, whose 100 x 80 size the vector mask rect uses.
  RenderVectorMaskTest() : layer(&doc) {
    doc.width = 100;
    doc.height = 80;
  }
  // Two calls are made: a null buffer returns the size needed, w x h x 4 bytes, and the second
  // call fills it. The buffer is prefilled with 0x11, so any byte left unwritten would show.
  Bytes Render(const Bytes& block, int32_t w = 100, int32_t h = 80) {
    layer.vectorMask = std::make_unique<CPSDMaskImage>();
    layer.vectorMask->rect = {0, 0, doc.width, doc.height};
    layer.vectorMask->data = block;
    const int64_t size = layer.RenderVectorMask(1, w, h, 16, nullptr);
    EXPECT_EQ(size, int64_t{w} * h * 4);
    Bytes out(size_t(size), 0x11);
    EXPECT_EQ(layer.RenderVectorMask(1, w, h, 16, out.data()), size);
    return out;
  }
  // Counts pixels whose first byte is 0, stepping 4 bytes per pixel.
  static int BlackPixels(const Bytes& image) {
    int n = 0;
    for (size_t i = 0; i < image.size(); i += 4) n += image[i] == 0;
    return n;
  }
  CPSDDocument doc;
  CPSDLayer layer;
};

TEST_F(RenderVectorMaskTest, NoVectorMaskOrOtherFormatIsMinusOne) {
  EXPECT_EQ(layer.RenderVectorMask(1, 10, 10, 16, nullptr), -1);
  layer.vectorMask = std::make_unique<CPSDMaskImage>();
  // -1 is returned when the layer has no vector mask, and for format 2 even when it has one.
  EXPECT_EQ(layer.RenderVectorMask(2, 10, 10, 16, nullptr), -1);
}

TEST_F(RenderVectorMaskTest, ShortBlockIsPlainWhite) {
  Bytes block(111, 0);
  EXPECT_EQ(Render(block), Bytes(100 * 80 * 4, 255));
}

TEST_F(RenderVectorMaskTest, SquareOutlineIsBlackOnWhite) {
  PathBlock block;
  block.Square(0, 4);  // corners (25, 20) (75, 20) (75, 60) (25, 60), straight sides
  const Bytes image = Render(block.Data());
  auto black = [&](int x, int y) { return image[size_t((y * 100 + x) * 4)] == 0; };
  EXPECT_TRUE(black(25, 20));
  EXPECT_TRUE(black(50, 20));
  EXPECT_TRUE(black(75, 40));
  EXPECT_TRUE(black(50, 60));
  EXPECT_TRUE(black(25, 40));
  EXPECT_FALSE(black(50, 40));  // outlines only, no fill
  EXPECT_FALSE(black(24, 19));
  // The top and bottom edges cover x 25..75, 51 pixels each. The side columns add y 21..59, 39
  // each, without counting corners twice: 180 in all.
  EXPECT_EQ(BlackPixels(image), 2 * 51 + 2 * 39);
}

TEST_F(RenderVectorMaskTest, OutlineFarOutsideTheImageIsClippedCheaply) {
  PathBlock block;
  block.Length(0, 3);
  block.Knot({-100, -100}, {-100, -100}, {-100, -100});
  block.Knot({100, 100}, {100, 100}, {100, 100});
  block.Knot({-100, 100}, {-100, 100}, {-100, 100});
  const Bytes image = Render(block.Data());
  // The diagonal from (-100, -100) to (100, 100) of the document crosses it.
  EXPECT_GT(BlackPixels(image), 60);
}

TEST_F(RenderVectorMaskTest, RandomBlocksNeverReachOutsideTheImage) {
  // Path records of random bytes with plausible selectors and knot counts:
  // every outcome must stay inside the output (the sanitizer build checks).
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    PathBlock block;
    const int records = int(rng() % 12);
    for (int r = 0; r < records; ++r) {
      const uint32_t pick = rng() % 4;
      if (pick == 0) {
        // Length records with selector 0 or 3 and knot counts from -2 to 6, negatives included.
        block.Length(rng() % 2 ? 0 : 3, static_cast<int16_t>(int(rng() % 9) - 2));
      } else {
        Bytes& d = block.Data();
        d.push_back(0);
        // Every other record is selector 7 or 1 followed by 24 random bytes.
        d.push_back(pick == 1 ? 7 : 1);
        for (int k = 0; k < 24; ++k) d.push_back(static_cast<uint8_t>(rng()));
      }
    }
    Bytes& d = block.Data();
    // Cutting up to 29 bytes from the end can leave the last record half written.
    const size_t cut = rng() % 30;  // the block holds at least the 60 bytes of its lead-in
    if (cut < d.size()) d.erase(d.end() - static_cast<std::ptrdiff_t>(cut), d.end());
    // The output size 37 x 23 differs from the document's 100 x 80, so scaling is exercised too.
    const Bytes image = Render(d, 37, 23);
    EXPECT_EQ(image.size(), 37u * 23 * 4);
  }
}

// Clipping to a sub-rect must set exactly the pixels, in the same order, that the whole-image
// raster sets inside that sub-rect.
TEST(RasterLine, PartsOfAnImageSetTheSamePixelsAsTheWhole) {
  const PsdRect whole{0, 0, 50, 40};
  const PsdRect part{13, 7, 31, 22};
  // The endpoints include lines entering and leaving the image, vertical and horizontal lines, and
  // a single point.
  const LinePoint ends[][2] = {{{-20, 3}, {70, 35}}, {{5, 45}, {40, -9}}, {{17, 0}, {17, 39}}, {{0, 11}, {49, 11}},
                               {{30, 30}, {30, 30}}, {{48, 2}, {3, 38}}};
  for (const auto& e : ends) {
    std::vector<std::pair<int64_t, int64_t>> fromWhole, fromPart;
    RasterLine(e[0], e[1], whole, true, [&](int64_t x, int64_t y) {
      if (x >= part.left && x < part.right && y >= part.top && y < part.bottom) fromWhole.push_back({x, y});
    });
    RasterLine(e[0], e[1], part, true, [&](int64_t x, int64_t y) { fromPart.push_back({x, y}); });
    EXPECT_EQ(fromPart, fromWhole);
  }
  // The end point is left out on request.
  int n = 0;
  // With the end point left out, the line from x 0 to 4 sets x 0..3: four pixels.
  RasterLine({0, 0}, {4, 0}, whole, false, [&](int64_t, int64_t) { ++n; });
  EXPECT_EQ(n, 4);
}

}  // namespace
}  // namespace tandrel
