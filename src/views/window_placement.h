#pragma once
// The main window's size, place and maximised state as the settings keep
// them, and the arithmetic that brings a remembered place back onto the
// screens there are now.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandrel {

struct ScreenBox {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenBox&) const = default;
};

struct WindowPlacement {
  ScreenBox normal;  // when not maximised: where the frame begins, and the size of its inside
  bool maximized = false;
  bool operator==(const WindowPlacement&) const = default;
};

// "x,y,width,height,maximized" ("40,30,1100,760,0"), and back; nullopt for
// text that is not five numbers or a box without area.
std::string FormatWindowPlacement(const WindowPlacement& placement);
std::optional<WindowPlacement> ParseWindowPlacement(const std::string& text);

// A box from pixels of one size to pixels of another: the setting keeps the
// screen's own pixels (the window system's logical pixels times the scale),
// so that a window saved at one scale reopens as large on the screen at
// another.
ScreenBox ScaledBox(const ScreenBox& box, double fromScale, double toScale);

// The saved frame moved onto the screen it overlaps most (the first screen
// when it overlaps none, as when its screen is gone): no larger than that
// screen's available area, no smaller than `minimum` where the screen allows,
// and wholly inside it. `available` lists each screen's area without panels;
// none: the frame as saved.
ScreenBox PlaceOnScreens(const ScreenBox& saved, const std::vector<ScreenBox>& available, int32_t minimumWidth,
                         int32_t minimumHeight);

}  // namespace tandrel
