// Pixel differences between two planes: count and box, at every sample depth,
// for planes that moved and for planes of other sizes.
#include <gtest/gtest.h>

#include "compare/plane_diff.h"

namespace tandrel {
namespace {

struct PlaneDiffCase {
  const char* what;
  uint32_t depth;
  PsdRect leftRect, rightRect;
  std::vector<uint8_t> left, right;
  uint64_t count;
  PsdRect leftBox, rightBox;
  bool overlapOnly;
};

void PrintTo(const PlaneDiffCase& c, std::ostream* os) { *os << c.what; }

class PlaneDiffTable : public ::testing::TestWithParam<PlaneDiffCase> {};

TEST_P(PlaneDiffTable, CountAndBox) {
  const PlaneDiffCase& c = GetParam();
  const PixelDifference d =
      DiffPlanes(PlaneView{c.left, c.leftRect, c.depth}, PlaneView{c.right, c.rightRect, c.depth});
  EXPECT_EQ(d.count, c.count);
  EXPECT_EQ(d.overlapOnly, c.overlapOnly);
  if (c.count == 0) return;
  EXPECT_EQ(d.leftBox, c.leftBox);
  EXPECT_EQ(d.rightBox, c.rightBox);
}

// 3 x 2 planes at 10, 20 unless the case says otherwise.
const PsdRect kAt{10, 20, 13, 22};

const PlaneDiffCase kCases[] = {
    {"equal", 8, kAt, kAt, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 0, {}, {}, false},
    {"top-left and bottom-right", 8, kAt, kAt, {1, 2, 3, 4, 5, 6}, {0, 2, 3, 4, 5, 0}, 2,
     {10, 20, 13, 22}, {10, 20, 13, 22}, false},
    {"two in the middle column", 8, kAt, kAt, {1, 2, 3, 4, 5, 6}, {1, 0, 3, 4, 0, 6}, 2,
     {11, 20, 12, 22}, {11, 20, 12, 22}, false},
    {"moved, same pixels", 8, kAt, {0, 0, 3, 2}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 0, {}, {}, false},
    {"moved, one pixel", 8, kAt, {0, 0, 3, 2}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 9, 6}, 1,
     {11, 21, 12, 22}, {1, 1, 2, 2}, false},
    // 16-bit samples: a pixel is two bytes, either of which may differ.
    {"16-bit low byte", 16, kAt, kAt, std::vector<uint8_t>(12, 7),
     {7, 7, 7, 7, 7, 8, 7, 7, 7, 7, 7, 7}, 1, {12, 20, 13, 21}, {12, 20, 13, 21}, false},
    // 1-bit samples: rows of one byte, the last five bits unused.
    {"1-bit pixel", 1, kAt, kAt, {0xA0, 0x40}, {0xA0, 0x00}, 1, {11, 21, 12, 22}, {11, 21, 12, 22}, false},
    {"1-bit unused bits", 1, kAt, kAt, {0xA0, 0x40}, {0xA7, 0x41}, 0, {}, {}, false},
    // Other sizes: compared where both lie on the document. The right plane is
    // 2 x 2 at 11, 20; its pixel 1, 1 (document 12, 21) differs from the
    // left's 2, 1.
    {"overlap", 8, kAt, {11, 20, 13, 22}, {1, 2, 3, 4, 5, 6}, {2, 3, 5, 9}, 1, {12, 21, 13, 22},
     {12, 21, 13, 22}, true},
    // Left pixels set: 12, 20 and 11, 21; right: 11, 21 only (its bit 0).
    {"1-bit overlap at another bit offset", 1, kAt, {11, 20, 13, 22}, {0x20, 0x40}, {0x00, 0x80}, 1,
     {12, 20, 13, 21}, {12, 20, 13, 21}, true},
    {"no overlap", 8, kAt, {20, 20, 22, 22}, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0}, 0, {}, {}, true},
    // A plane that does not fill its rectangle has no addressable pixels.
    {"short plane", 8, kAt, kAt, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}, 0, {}, {}, false},
};

INSTANTIATE_TEST_SUITE_P(Planes, PlaneDiffTable, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace tandrel
