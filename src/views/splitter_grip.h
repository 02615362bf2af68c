#pragma once
// The grip drawn in the middle of the splitter bar: a short row of small
// raised dots that shows where the bar can be caught.
#include <vector>

#include "psd/psd_rect.h"

namespace tandrel {

// The dots' squares (2 x 2 pixels, 4 pixels apart) centred in a bar of
// width x height; none where the bar is too small to hold them.
std::vector<PsdRect> SplitterGripDots(int32_t width, int32_t height);

}  // namespace tandrel
