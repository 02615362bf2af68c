/*
 * Checks two table-driven mappings of the paired preview. PairedScaleFactors turns each side's
 * loaded flag and fit zoom into an optional scale per side. ScrollRequestFor turns a slider
 * gesture, given position 40 and maximum 300, into an optional request with a code and a thumb
 * position.
 */
#include "views/preview_pairing.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(PreviewPairing, TheSideThatFitsSmallerIsScaledToTheOthersFit) {
  struct Case {
    std::array<bool, 2> loaded;
    std::array<float, 2> fit;
    std::array<std::optional<float>, 2> expected;
  };
  // Each loaded side's factor is its fit over the larger fit: 0.5 and 2.0 give 0.5/2 = 0.25 and
  // 2/2 = 1. Zero fits give 1 each, a lone loaded side gets 1, and an unloaded side gets no
  // factor.
  const Case cases[] = {
      {{true, true}, {0.5f, 2.0f}, {0.25f, 1.0f}},
      {{true, true}, {4.0f, 1.0f}, {1.0f, 0.25f}},
      {{true, true}, {1.0f, 1.0f}, {1.0f, 1.0f}},
      {{true, true}, {0.0f, 0.0f}, {1.0f, 1.0f}},  // no image on either side
      {{true, false}, {0.5f, 2.0f}, {1.0f, std::nullopt}},
      {{false, true}, {0.5f, 2.0f}, {std::nullopt, 1.0f}},
      {{false, false}, {0.5f, 2.0f}, {std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(PairedScaleFactors(c.loaded, c.fit), c.expected);
}

TEST(PreviewPairing, ScrollBarGesturesBecomeModelRequests) {
  struct Case {
    SliderAction action;
    std::optional<PreviewScroll> code;
    int32_t thumb;
  };
  const Case cases[] = {
      {SliderAction::kStepAdd, PreviewScroll::kLineForward, 40},
      {SliderAction::kStepSub, PreviewScroll::kLineBack, 40},
      {SliderAction::kPageAdd, PreviewScroll::kPageForward, 40},
      {SliderAction::kPageSub, PreviewScroll::kPageBack, 40},
      {SliderAction::kMove, PreviewScroll::kThumbTrack, 40},
      {SliderAction::kToMinimum, PreviewScroll::kThumbTrack, 0},
      {SliderAction::kToMaximum, PreviewScroll::kThumbTrack, 300},
      {SliderAction::kOther, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const std::optional<PreviewScrollRequest> request = ScrollRequestFor(c.action, 40, 300);
    // Asserted so that *c.code below is only read when a request was expected.
    ASSERT_EQ(request.has_value(), c.code.has_value());
    if (!request) continue;
    EXPECT_EQ(request->code, *c.code);
    EXPECT_EQ(request->thumb, c.thumb);
  }
}

}  // namespace
}  // namespace tandrel
