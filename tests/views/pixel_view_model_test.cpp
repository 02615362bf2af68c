// The pixel view modes without a window: divider, blink, region stepping and
// zoom, status text, and the mode kept in the settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/settings_store.h"
#include "views/pixel_view_model.h"

namespace tandrel {
namespace {

// ModeFrom maps 0 and 4 to modes and sends 6 and -3, which fall outside the modes, to side by
// side.
TEST(PixelViewModel, ModesFromNumbersAndWhichUseOnePreview) {
  EXPECT_EQ(CPixelViewModel::ModeFrom(0), PixelViewMode::kSideBySide);
  EXPECT_EQ(CPixelViewModel::ModeFrom(4), PixelViewMode::kOnionSkin);
  EXPECT_EQ(CPixelViewModel::ModeFrom(6), PixelViewMode::kSideBySide);
  EXPECT_EQ(CPixelViewModel::ModeFrom(-3), PixelViewMode::kSideBySide);
  CPixelViewModel model;
  // Side by side and difference use both previews, while swipe, onion skin and blink use one.
  const std::pair<PixelViewMode, bool> one[] = {{PixelViewMode::kSideBySide, false}, {PixelViewMode::kDifference, false},
                                                {PixelViewMode::kSwipe, true},       {PixelViewMode::kOnionSkin, true},
                                                {PixelViewMode::kBlink, true}};
  for (const auto& [mode, single] : one) {
    model.SetMode(mode);
    EXPECT_EQ(model.OnePreview(), single) << int(mode);
  }
}

TEST(PixelViewModel, ModeIsRememberedInTheSettings) {
  // The process id in the name keeps parallel test runs from sharing one settings file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tandrel-pixel-mode-" + std::to_string(::getpid()) + ".ini"))
                               .string();
  CSettingsStore store(path);
  CPixelViewModel model;
  model.LoadMode(store);
  // An empty store leaves the default mode.
  EXPECT_EQ(model.Mode(), PixelViewMode::kSideBySide);  // nothing stored yet
  model.SetMode(PixelViewMode::kBlink);
  ASSERT_TRUE(model.SaveMode(store));
  CPixelViewModel again;
  again.LoadMode(store);
  EXPECT_EQ(again.Mode(), PixelViewMode::kBlink);
  // LoadMode turns a stored number that names no mode into side by side, as ModeFrom does.
  ASSERT_TRUE(store.WriteDWord(kSettingPixelViewMode, 99));  // a damaged value
  again.LoadMode(store);
  EXPECT_EQ(again.Mode(), PixelViewMode::kSideBySide);
  // The file is removed so later runs start with nothing stored.
  std::filesystem::remove(path);
}

// Side by side shows the documents as they are: its changed-region outlines
// are off until asked for, and remembered; the other modes always outline.
TEST(PixelViewModel, SideBySideOutlinesRegionsOnlyWhenAskedAndRemembersIt) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tandrel-outlines-" + std::to_string(::getpid()) + ".ini"))
                               .string();
  CSettingsStore store(path);
  CPixelViewModel model;
  model.LoadMode(store);
  const PixelViewMode modes[] = {PixelViewMode::kSideBySide, PixelViewMode::kDifference, PixelViewMode::kSwipe,
                                 PixelViewMode::kOnionSkin, PixelViewMode::kBlink};
  // Each mode is checked with the flag off and then on: only side by side follows the flag.
  for (const bool asked : {false, true}) {
    model.SetSideBySideOutlines(asked);
    for (const PixelViewMode mode : modes) {
      model.SetMode(mode);
      EXPECT_EQ(model.OutlinesRegions(), mode != PixelViewMode::kSideBySide || asked) << int(mode) << asked;
    }
  }
  // The flag is saved with the mode, so a second model loading the store sees true, and after
  // saving false it sees false.
  ASSERT_TRUE(model.SaveMode(store));
  CPixelViewModel again;
  again.LoadMode(store);
  EXPECT_TRUE(again.SideBySideOutlines());
  model.SetSideBySideOutlines(false);
  ASSERT_TRUE(model.SaveMode(store));
  again.LoadMode(store);
  EXPECT_FALSE(again.SideBySideOutlines());
  std::filesystem::remove(path);
}

TEST(PixelViewModel, SwipeDividerFollowsTheDragWithinTheView) {
  CPixelViewModel model;
  // The default divider is at half the width, 801 / 2 = 400.5, which becomes 401.
  EXPECT_EQ(model.SwipeColumn(801), 401);  // the middle by default
  // A drag to 200 of 800 stores a share of 0.25, so a 400-wide view puts the divider at 100.
  model.DragSwipeTo(200, 800);
  EXPECT_EQ(model.SwipeColumn(800), 200);
  EXPECT_EQ(model.SwipeColumn(400), 100);  // a share: the divider keeps its place when the view resizes
  // Within 4 pixels of the divider counts as near: 204 is near, 205 is not.
  EXPECT_TRUE(model.NearSwipeDivider(204, 800));
  EXPECT_FALSE(model.NearSwipeDivider(205, 800));
  // Drags beyond either edge clamp to 0 and to the view width.
  model.DragSwipeTo(-50, 800);
  EXPECT_EQ(model.SwipeColumn(800), 0);
  model.DragSwipeTo(900, 800);
  EXPECT_EQ(model.SwipeColumn(800), 800);
  // With a view width of 0 the drag is ignored and the stored share is kept.
  model.DragSwipeTo(10, 0);  // no view: nothing moves
  EXPECT_EQ(model.SwipeColumn(800), 800);
}

TEST(PixelViewModel, BlinkAlternatesAtTheChosenRate) {
  CPixelViewModel model;
  // The default rate of 2 gives 1000 / 2 = 500 ms, and a rate of 5 gives 200 ms.
  EXPECT_EQ(model.BlinkIntervalMs(), 500);  // two changes a second
  EXPECT_STREQ(model.BlinkSideName(), "Left");
  model.BlinkTick();
  EXPECT_EQ(model.BlinkSide(), 1);
  EXPECT_STREQ(model.BlinkSideName(), "Right");
  model.BlinkTick();
  EXPECT_EQ(model.BlinkSide(), 0);
  model.SetBlinkRate(5);
  EXPECT_EQ(model.BlinkIntervalMs(), 200);
  // The rate is clamped to 1 .. kMaxBlinkRate, and onion opacity to at most 100.
  model.SetBlinkRate(0);
  EXPECT_EQ(model.BlinkRate(), 1);
  model.SetBlinkRate(1000);
  EXPECT_EQ(model.BlinkRate(), CPixelViewModel::kMaxBlinkRate);
  model.SetOnionOpacity(140);
  EXPECT_EQ(model.OnionOpacity(), 100);
}

TEST(PixelViewModel, RegionsAreSteppedBothWaysAndWrap) {
  CPixelViewModel model;
  // With no regions a step does nothing and returns false.
  EXPECT_FALSE(model.StepRegion(1));
  model.SetRegions({{0, 0, 10, 10}, {50, 0, 60, 10}, {0, 40, 10, 50}});
  EXPECT_TRUE(model.StepRegion(-1));
  // From no current region, a backward step goes to the last and a forward step goes to the first;
  // both directions wrap.
  EXPECT_EQ(model.CurrentRegion(), 2);  // backwards from nothing: the last
  const int forward[] = {0, 1, 2, 0};
  for (int expected : forward) {
    model.StepRegion(1);
    EXPECT_EQ(model.CurrentRegion(), expected);
  }
  model.StepRegion(-1);
  EXPECT_EQ(model.CurrentRegion(), 2);
  model.SetRegions({{1, 1, 2, 2}});
  // New regions reset the current one to -1.
  EXPECT_EQ(model.CurrentRegion(), -1);  // new regions start again
}

TEST(PixelViewModel, RegionZoomFillsHalfTheViewAndStopsAtSixteen) {
  struct Case {
    PsdRect region;
    int32_t viewWidth, viewHeight;
    int32_t centerX, centerY;
    float zoom;
  };
  // Zoom is the smaller of half the view width over the region width and half the view height over
  // its height, capped at 16: 400 / 200 = 2 beats 300 / 100 = 3. The centre is the region's
  // midpoint, (100 + 300) / 2 = 200. The whole-canvas case gives 200 / 4000 = 0.05, so small zooms
  // have no floor.
  const Case cases[] = {
      {{100, 200, 300, 300}, 800, 600, 200, 250, 2.0f},    // width decides: 400 / 200
      {{0, 0, 100, 600}, 800, 600, 50, 300, 0.5f},         // height decides: 300 / 600
      {{10, 10, 11, 11}, 800, 600, 10, 10, 16.0f},         // one pixel: never above 16
      {{0, 0, 4000, 3000}, 400, 300, 2000, 1500, 0.05f},   // the whole canvas
  };
  for (const Case& c : cases) {
    CPixelViewModel model;
    model.SetRegions({c.region});
    model.StepRegion(1);
    const RegionView view = model.CurrentRegionView(c.viewWidth, c.viewHeight);
    EXPECT_EQ(view.centerX, c.centerX);
    EXPECT_EQ(view.centerY, c.centerY);
    EXPECT_FLOAT_EQ(view.zoom, c.zoom);
  }
}

TEST(PixelViewModel, StatusTextNamesRegionsShareAndThreshold) {
  // The first argument says whether pixels were compared (false gives empty text). The threshold
  // is named only when non-zero, and one region is named in the singular.
  EXPECT_EQ(CPixelViewModel::StatusText(true, 0, 0.0, 0, 0), "Pixels identical");
  EXPECT_EQ(CPixelViewModel::StatusText(true, 0, 0.0, 0, 12), "Pixels identical (threshold 12)");
  EXPECT_EQ(CPixelViewModel::StatusText(true, 52, 0.0052, 3, 0), "3 regions, 0.52 % of pixels differ");
  // A share under 0.01 % prints as "< 0.01 %" instead of rounding to 0.00.
  EXPECT_EQ(CPixelViewModel::StatusText(true, 1, 1e-7, 1, 4), "1 region, < 0.01 % of pixels differ (threshold 4)");
  EXPECT_EQ(CPixelViewModel::StatusText(false, 0, 0.0, 0, 0), "");
  // After a step to a region the count says which one is shown.
  EXPECT_EQ(CPixelViewModel::StatusText(true, 52, 0.0052, 5, 0, 1), "Region 2 of 5, 0.52 % of pixels differ");
  EXPECT_EQ(CPixelViewModel::StatusText(true, 52, 0.0052, 5, 9, 4), "Region 5 of 5, 0.52 % of pixels differ (threshold 9)");
  EXPECT_EQ(CPixelViewModel::StatusText(true, 52, 0.0052, 5, 0, 5), "5 regions, 0.52 % of pixels differ");
  // SharePercent turns a fraction into a percentage with two decimals.
  EXPECT_EQ(SharePercent(0.0), "0.00 %");
  EXPECT_EQ(SharePercent(0.5), "50.00 %");
}

}  // namespace
}  // namespace tandrel
