// The software canvas over a surface, and the recording canvas.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/dib_surface.h"
#include "imaging/recording_canvas.h"
#include "imaging/software_canvas.h"

namespace tandrel {
namespace {

using Bytes = std::vector<uint8_t>;

// SoftwareCanvasTest gives each test an 8 by 6 surface at 32 bits with every byte zeroed, so any
// pixel the canvas leaves alone reads colour 0 and alpha 0.
class SoftwareCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(surface.Create(8, 6, 32));
    std::fill(surface.Bits(), surface.Bits() + 8 * 6 * 4, 0);
  }
  // Rgb reads the pixel's bytes in blue, green, red order and packs them as 0xRRGGBB. For example,
  // bytes 0x56, 0x34, 0x12 give 0x123456. The index (y * 8 + x) * 4 assumes rows of exactly 32
  // bytes with no padding.
  uint32_t Rgb(int x, int y) const {
    const uint8_t* p = surface.Bits() + (y * 8 + x) * 4;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
  uint8_t Alpha(int x, int y) const { return surface.Bits()[(y * 8 + x) * 4 + 3]; }
  CDibSurface surface;
};

TEST_F(SoftwareCanvasTest, FillRectAndLinesStayInsideTheClip) {
  CSoftwareCanvas canvas(surface);
  // The rectangle starts at -5,-5, so only its part inside the surface is painted: pixels (0,0) to
  // (1,1). The right and bottom edges are exclusive, so (2,1) stays 0. The alpha check shows
  // FillRect also writes alpha 255.
  canvas.FillRect({-5, -5, 2, 2}, 0x123456);
  EXPECT_EQ(Rgb(0, 0), 0x123456u);
  EXPECT_EQ(Rgb(1, 1), 0x123456u);
  EXPECT_EQ(Rgb(2, 1), 0u);
  EXPECT_EQ(Alpha(0, 0), 255);

  // The clip {3,0,5,6} leaves only columns 3 and 4, so the line from x 0 to 8 on row 4 changes
  // just those two pixels.
  canvas.SetClip({3, 0, 5, 6});
  canvas.DrawLine(0, 4, 8, 4, 0xFF0000);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Rgb(x, 4), (x == 3 || x == 4) ? 0xFF0000u : 0u) << x;
  canvas.ResetClip();
  canvas.DrawLine(0, 5, 3, 5, 0x00FF00);  // the end point is not drawn
  EXPECT_EQ(Rgb(2, 5), 0x00FF00u);
  EXPECT_EQ(Rgb(3, 5), 0u);
}

// On a full-surface edge, the top row and left column are dark shadow and the bottom row and right
// column are light. The corners (7,0) and (0,5) come out light, so the light sides own them. The
// interior keeps its white fill.
TEST_F(SoftwareCanvasTest, SunkenEdgeColoursEachSide) {
  CSoftwareCanvas canvas(surface);
  canvas.FillRect({0, 0, 8, 6}, 0xFFFFFF);
  canvas.DrawSunkenEdge({0, 0, 8, 6});
  EXPECT_EQ(Rgb(0, 0), kColor3DDarkShadow);
  EXPECT_EQ(Rgb(4, 0), kColor3DDarkShadow);
  EXPECT_EQ(Rgb(0, 3), kColor3DDarkShadow);
  EXPECT_EQ(Rgb(4, 5), kColor3DLight);
  EXPECT_EQ(Rgb(7, 3), kColor3DLight);
  EXPECT_EQ(Rgb(7, 0), kColor3DLight);
  EXPECT_EQ(Rgb(0, 5), kColor3DLight);
  EXPECT_EQ(Rgb(3, 3), 0xFFFFFFu);
}

TEST_F(SoftwareCanvasTest, BlitsPlainAndWithPremultipliedAlpha) {
  CSoftwareCanvas canvas(surface);
  canvas.FillRect({0, 0, 8, 6}, 0x0000FF);  // blue 255
  const Bytes image{10, 20, 30, 0, 40, 50, 60, 128};  // 2 x 1
  // The image is two pixels of blue, green, red, alpha. Placed at x 7, only its first pixel fits,
  // and Blit copies it as is: 10, 20, 30 gives 0x1E140A over the blue background.
  canvas.Blit(7, 0, 2, 1, image.data());  // clipped at the right edge
  EXPECT_EQ(Rgb(7, 0), 0x1E140Au);
  // BlitAlpha is drawn on row 1, so the plain blit on row 0 is not touched.
  canvas.BlitAlpha(0, 1, 2, 1, image.data());
  EXPECT_EQ(Rgb(0, 1), 0x1E14FFu);  // alpha 0 adds the source to the whole destination (blue saturates)
  // alpha 128: blue 40 + 255 x 127 / 255 = 167, green 50, red 60
  EXPECT_EQ(Rgb(1, 1), (60u << 16) | (50u << 8) | 167u);
}

// The recording canvas keeps one string per drawing or clip call, in call order. Colours appear as
// #RRGGBB and blits as width x height, so null pixel pointers are accepted. A DrawText without a
// background has no "on" part. TextWidth answers without adding an entry.
TEST(RecordingCanvas, RecordsEveryCall) {
  CRecordingCanvas canvas;
  canvas.FillRect({0, 0, 10, 20}, 0xD23232);
  canvas.DrawLine(24, 0, 24, 20, 0xA0A0A0);
  canvas.Blit(28, 2, 32, 24, nullptr);
  canvas.BlitAlpha(4, 2, 16, 16, nullptr);
  canvas.DrawSunkenEdge({0, 0, 32, 24});
  canvas.DrawText({60, 4, 200, 16}, "name", 0xFFFFFF, 0x000080);
  canvas.DrawText({60, 4, 200, 16}, "rest", 0x000000);
  canvas.SetClip({1, 2, 3, 4});
  canvas.ResetClip();
  EXPECT_EQ(canvas.TextWidth("abc"), 18);
  const std::vector<std::string> expected{
      "FillRect 0,0,10,20 #D23232", "Line 24,0 -> 24,20 #A0A0A0", "Blit 28,2 32x24", "BlitAlpha 4,2 16x16",
      "SunkenEdge 0,0,32,24", "Text 60,4,200,16 #FFFFFF on #000080 'name'", "Text 60,4,200,16 #000000 'rest'",
      "Clip 1,2,3,4", "ResetClip"};
  EXPECT_EQ(canvas.Calls(), expected);
}

}  // namespace
}  // namespace tandrel
