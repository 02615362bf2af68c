#pragma once
// Whether a window can be shown at all. Qt ends the process when its
// platform cannot reach the display, so the program asks first and prints
// the text comparison instead.

namespace tandrel {

// True when QT_QPA_PLATFORM names a platform (Qt's choice, e.g. offscreen),
// when the Wayland socket named by WAYLAND_DISPLAY accepts a connection, or
// when the X display named by DISPLAY can be opened.
bool DisplayCanBeOpened();

}  // namespace tandrel
