/*
 * Tests the helpers that restore a saved window frame. PlaceOnScreens fits a saved box onto the
 * screens that exist now. ScaledBox converts between a window's logical size and the screen's
 * pixels. FormatWindowPlacement and ParseWindowPlacement turn a placement into settings text and
 * back, and Parse rejects damaged text.
 */
#include "views/window_placement.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(WindowPlacement, ASavedFrameComesBackOntoTheScreensThereAreNow) {
  // Boxes read as x, y, width and height, so leftOfIt lies wholly at negative x and ends where
  // wide begins.
  const ScreenBox wide{0, 0, 1920, 1050};      // a panel takes the bottom 30 pixels
  const ScreenBox leftOfIt{-1280, 0, 1280, 1000};
  const ScreenBox small{0, 0, 1024, 740};
  // A box that spans two screens is fitted to the one holding most of it: -900 with width 1000 has
  // 900 pixels on leftOfIt, so its right edge is moved back to 0, which gives x = -1000.
  const struct {
    const char* what;
    ScreenBox saved;
    std::vector<ScreenBox> screens;
    ScreenBox expected;
  } cases[] = {
      {"inside its screen: as saved", {100, 80, 1100, 760}, {wide}, {100, 80, 1100, 760}},
      {"on the screen to the left, still there", {-1200, 50, 1100, 760}, {wide, leftOfIt}, {-1200, 50, 1100, 760}},
      {"the screen to the left gone: onto the one left", {-1200, 50, 1100, 760}, {wide}, {0, 50, 1100, 760}},
      {"a smaller screen: shrunk to it", {300, 200, 1600, 1000}, {small}, {0, 0, 1024, 740}},
      {"partly off the bottom right: moved in", {1500, 900, 800, 600}, {wide}, {1120, 450, 800, 600}},
      {"mostly on the second screen: stays there", {-900, 100, 1000, 700}, {wide, leftOfIt}, {-1000, 100, 1000, 700}},
      {"below the minimum: grown to it", {10, 10, 100, 50}, {wide}, {10, 10, 666, 333}},
      {"a screen smaller than the minimum: the screen", {0, 0, 800, 600}, {{0, 0, 600, 300}}, {0, 0, 600, 300}},
      {"no screens known: as saved", {-5000, -5000, 900, 700}, {}, {-5000, -5000, 900, 700}},
  };
  // Worked case: 1500,900 at 800 x 600 would end at 2300,1500, so it is pulled back to 1920 - 800
  // = 1120 and 1050 - 600 = 450. A box smaller than the 666 x 333 minimum grows to it, unless the
  // screen itself is smaller.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceOnScreens(c.saved, c.screens, 666, 333), c.expected);
  }
}

// Saved in the screen's pixels: a 798 x 487 window at scale 2 is saved as
// 1596 x 974 and reopens at scale 1 as 1596 x 974, as large on the screen.
TEST(WindowPlacement, TheSavedSizeIsInTheScreensPixelsWhateverTheScale) {
  const struct {
    ScreenBox logical;
    double scale;
    ScreenBox saved;
  } cases[] = {{{10, 20, 798, 487}, 2.0, {20, 40, 1596, 974}},
               {{10, 20, 800, 600}, 1.0, {10, 20, 800, 600}},
               {{-100, 0, 1001, 701}, 1.5, {-150, 0, 1502, 1052}},
               {{7, 7, 700, 500}, 0.0, {7, 7, 700, 500}}};  // no scale known: as it is
  for (const auto& c : cases) {
    // Each value is multiplied by the second argument over the third and rounded, so 1001 x 1.5 =
    // 1501.5 becomes 1502; a scale of 0 leaves the box as it is.
    const ScreenBox saved = ScaledBox(c.logical, c.scale, 1.0);
    EXPECT_EQ(saved, c.saved) << c.scale;
    const std::optional<WindowPlacement> read = ParseWindowPlacement(FormatWindowPlacement({saved, false}));
    ASSERT_TRUE(read);
    EXPECT_EQ(ScaledBox(read->normal, 1.0, 1.0), c.saved) << "at scale 1 the screen's pixels are the window's";
    if (c.scale > 0.0) {
      EXPECT_EQ(ScaledBox(read->normal, 1.0, c.scale), c.logical) << "and back at its own scale";
    }
  }
}

TEST(WindowPlacement, SettingsTextReadsBackAndRejectsDamage) {
  const WindowPlacement maximized{{-1200, 50, 1100, 760}, true};
  // The text holds the four numbers and the maximized flag as 0 or 1, separated by commas.
  EXPECT_EQ(FormatWindowPlacement(maximized), "-1200,50,1100,760,1");
  EXPECT_EQ(ParseWindowPlacement("-1200,50,1100,760,1"), maximized);
  EXPECT_EQ(ParseWindowPlacement("10,20,300,200,0"), (WindowPlacement{{10, 20, 300, 200}, false}));
  // Each damaged form is rejected: a missing flag, a zero width, a negative height, a flag other
  // than 0 or 1, trailing characters, and fields that are not numbers.
  for (const char* damaged : {"", "10,20,300,200", "10,20,0,200,0", "10,20,300,-4,0", "10,20,300,200,2",
                              "10,20,300,200,0x", "a,b,c,d,e"})
    EXPECT_FALSE(ParseWindowPlacement(damaged).has_value()) << damaged;
}

}  // namespace
}  // namespace tandrel
