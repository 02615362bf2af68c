// Every blend mode of the layer record on chosen colour pairs, against values
// worked out from the published formulas with rounding to nearest.
#include <gtest/gtest.h>

#include "compose/drawing_fixtures.h"

namespace tandrel {
namespace {

using compose_testing::At;
using compose_testing::Document;
using compose_testing::Draw;
using compose_testing::Rgba;
using compose_testing::Solid;

struct ModeCase {
  const char* key;
  Rgba backdrop, source, expected;
};

constexpr Rgba kB{200, 100, 30, 255}, kS{60, 180, 240, 255};
constexpr Rgba kB2{120, 60, 10, 255}, kS2{100, 30, 200, 255};

const ModeCase kModeCases[] = {
    {"norm", kB, kS, {60, 180, 240, 255}},
    {"dark", kB, kS, {60, 100, 30, 255}},
    {"lite", kB, kS, {200, 180, 240, 255}},
    {"mul ", kB, kS, {47, 71, 28, 255}},
    {"scrn", kB, kS, {213, 209, 242, 255}},
    {"idiv", kB, kS, {21, 35, 16, 255}},        // colour burn: 1 - (1 - b) / s
    {"lbrn", kB, kS, {5, 25, 15, 255}},         // b + s - 1
    {"div ", kB2, kS2, {197, 68, 46, 255}},     // colour dodge: b / (1 - s)
    {"lddg", kB2, kS2, {220, 90, 210, 255}},    // b + s
    {"over", kB, kS, {171, 141, 56, 255}},      // hard light with b and s swapped
    {"sLit", kB, kS, {177, 125, 81, 255}},      // 2bs + b^2(1 - 2s); 2b(1 - s) + sqrt(b)(2s - 1)
    {"hLit", kB, kS, {94, 164, 229, 255}},
    {"vLit", kB, kS, {138, 170, 255, 255}},     // burn by 2s, dodge by 2s - 1
    {"lLit", kB, kS, {65, 205, 255, 255}},      // b + 2s - 1
    {"pLit", kB, kS, {120, 105, 225, 255}},
    {"hMix", {200, 100, 30, 255}, {100, 100, 240, 255}, {255, 0, 255, 255}},
    {"diff", kB, kS, {140, 80, 210, 255}},
    {"smud", kB, kS, {166, 139, 214, 255}},     // b + s - 2bs
    {"fsub", kB, kS, {140, 0, 0, 255}},
    {"fdiv", kB, kS, {255, 142, 32, 255}},
    {"dkCl", kB, kS, {200, 100, 30, 255}},      // luminosity 122.3 against 150.6
    {"lgCl", kB, kS, {60, 180, 240, 255}},
    {"hue ", kB, kS, {37, 150, 207, 255}},
    {"sat ", kB, kS, {205, 99, 25, 255}},
    {"colr", kB, kS, {32, 152, 212, 255}},
    {"lum ", kB, kS, {228, 128, 58, 255}},
};

TEST(BlendModes, EachModeOnChosenColours) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(c.key);
    fixtures::LayerSpec top = Solid("top", {0, 0, 1, 1}, c.source);
    top.blendMode = c.key;
    const DrawnPicture picture = Draw(Document(1, 1, {Solid("bottom", {0, 0, 1, 1}, c.backdrop), top}));
    EXPECT_EQ(At(picture, 0, 0), c.expected);
    EXPECT_TRUE(picture.leftOut.empty());
  }
}

TEST(BlendModes, DissolveKeepsWholePixelsInTheShareOfItsOpacity) {
  fixtures::LayerSpec top = Solid("top", {0, 0, 32, 32}, kS);
  top.blendMode = "diss";
  top.opacity = 64;
  const DrawnPicture picture = Draw(Document(32, 32, {Solid("bottom", {0, 0, 32, 32}, kB), top}));
  int kept = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const Rgba p = At(picture, x, y);
      ASSERT_TRUE(p == kS || p == kB) << x << "," << y;
      kept += p == kS;
    }
  // A quarter of 1024 pixels, give or take what chance allows.
  EXPECT_GT(kept, 200);
  EXPECT_LT(kept, 312);
}

TEST(BlendModes, UnknownModeIsDrawnNormallyAndSaidSo) {
  fixtures::LayerSpec top = Solid("top", {0, 0, 1, 1}, kS);
  top.blendMode = "zzzz";
  const DrawnPicture picture = Draw(Document(1, 1, {Solid("bottom", {0, 0, 1, 1}, kB), top}));
  EXPECT_EQ(At(picture, 0, 0), kS);
  ASSERT_EQ(picture.leftOut.size(), 1u);
  EXPECT_EQ(picture.leftOut[0], "unknown blend mode on 1 layer");
}

}  // namespace
}  // namespace tandrel
