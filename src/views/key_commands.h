#pragma once
// The comparison window's keyboard: which command a key stroke runs. The
// window turns its key events into KeyStroke values and runs the answer
// through the same command handler as the menus and toolbars.
#include <cstdint>
#include <optional>

namespace tandrel {

// A key without the window system: letters as their upper-case ASCII code,
// digits and the punctuation keys '=', '+', '-', '_' as their ASCII code,
// function keys from kKeyF1 on.
struct KeyStroke {
  int32_t key = 0;
  bool ctrl = false;
  bool shift = false;
  bool keypad = false;  // the key is on the numeric keypad
  bool alt = false;
};
constexpr int32_t kKeyF1 = 0x10000;
constexpr int32_t KeyF(int n) { return kKeyF1 + n - 1; }

// Commands that only a key runs: choose the zoom-in (zoom-out) tool and zoom
// one step about the previews' centres.
enum KeyOnlyCommand : int32_t {
  kKeyZoomInStep = -1,
  kKeyZoomOutStep = -2,
};

// The command for a key stroke, or none (the focused widget then gets it).
// The view's keys (filters, folding, navigation, preview tools, F5) count
// only while the focus is inside the view; F3, F4, Ctrl+F, Ctrl+L and
// Ctrl+R count everywhere in the window. Keypad keys with Ctrl are left to
// the focused preview. In a text box (a file-name box or the find box) the
// text-editing keys (Ctrl+A, select all) are the box's.
std::optional<int32_t> CommandForKey(const KeyStroke& stroke, bool focusInView, bool focusInTextBox = false);

}  // namespace tandrel
