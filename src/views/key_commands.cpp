#include "views/key_commands.h"

#include "views/command_states.h"

namespace tandrel {
namespace {

std::optional<int32_t> WindowKey(const KeyStroke& s) {
  if (s.key == KeyF(3)) return kCmdFindNext;
  if (s.key == KeyF(4)) return kCmdFindPrevious;
  if (!s.ctrl) return std::nullopt;
  switch (s.key) {
    case 'F': return kCmdFindText;
    case 'L': return kCmdSelectLeftFile;
    case 'R': return kCmdSelectRightFile;
    default: return std::nullopt;
  }
}

std::optional<int32_t> ViewKey(const KeyStroke& s) {
  if (s.key == KeyF(5)) return kCmdRefresh;
  if (!s.ctrl) return std::nullopt;
  switch (s.key) {
    case 'A': return kCmdFilterAll;
    case 'D': return kCmdFilterDifferences;
    case 'M': return kCmdFilterMatches;
    case 'E': return kCmdExpandAll;
    case 'O': return kCmdCollapseAll;
    case 'N': return kCmdNextDifference;
    case 'P': return kCmdPreviousDifference;
    case 'W': return kCmdSwapSides;
    case 'H': return kCmdToolDrag;
    case 'I': return s.shift ? std::optional<int32_t>(kCmdToolZoomArea) : std::nullopt;
    default: break;
  }
  if (s.keypad) return std::nullopt;
  switch (s.key) {
    case '0': return kCmdToolFit;
    case '=':
    case '+': return kKeyZoomInStep;
    case '-':
    case '_': return kKeyZoomOutStep;
    default: return std::nullopt;
  }
}

// Keys a text box keeps: select all.
bool TextEditingKey(const KeyStroke& s) { return s.ctrl && !s.shift && s.key == 'A'; }

}  // namespace

std::optional<int32_t> CommandForKey(const KeyStroke& stroke, bool focusInView, bool focusInTextBox) {
  if (focusInTextBox && TextEditingKey(stroke)) return std::nullopt;
  if (focusInView) {
    if (std::optional<int32_t> command = ViewKey(stroke)) return command;
  }
  return WindowKey(stroke);
}

}  // namespace tandrel
