/*
 * Checks which command CommandForKey gives for a keystroke under each focus: the view, outside it,
 * the find box, and a file-name box inside the view. Each row of one table names a stroke and the
 * command expected in each place; no command means the key is left to the focused control. The
 * second argument says the view has focus and the third that a text box does. The find box is
 * therefore outside the view with a box, and it must answer as outside the view does.
 */
#include "views/key_commands.h"

#include <gtest/gtest.h>

#include "views/command_states.h"

namespace tandrel {
namespace {

// Builds a stroke with Ctrl held; the fields run key, Ctrl, Shift, keypad, with Alt left off.
KeyStroke Ctrl(int32_t key, bool shift = false, bool keypad = false) { return {key, true, shift, keypad}; }

TEST(KeyCommands, EachKeyRunsItsCommandWhereItsFocusRuleAllows) {
  struct Case {
    const char* what;
    KeyStroke stroke;
    std::optional<int32_t> inView;
    std::optional<int32_t> outsideView;  // e.g. typing in the find box
    std::optional<int32_t> nameBox;      // typing in a file-name box, inside the view
  };
  // Text-editing keys such as Ctrl+A give no command in a box, but Ctrl+Shift+A is not select-all
  // and filters in a name box. Keypad Ctrl+ and Ctrl+0 are left to the preview, and Ctrl+= and
  // Ctrl++ share one zoom step.
  const Case cases[] = {
      {"F3", {KeyF(3)}, kCmdFindNext, kCmdFindNext, kCmdFindNext},
      {"F4", {KeyF(4)}, kCmdFindPrevious, kCmdFindPrevious, kCmdFindPrevious},
      {"F5 not while typing in the find box", {KeyF(5)}, kCmdRefresh, std::nullopt, kCmdRefresh},
      {"Ctrl+F", Ctrl('F'), kCmdFindText, kCmdFindText, kCmdFindText},
      {"Ctrl+L", Ctrl('L'), kCmdSelectLeftFile, kCmdSelectLeftFile, kCmdSelectLeftFile},
      {"Ctrl+R", Ctrl('R'), kCmdSelectRightFile, kCmdSelectRightFile, kCmdSelectRightFile},
      {"Ctrl+A selects a box's text", Ctrl('A'), kCmdFilterAll, std::nullopt, std::nullopt},
      {"Ctrl+Shift+A is no select-all", Ctrl('A', true), kCmdFilterAll, std::nullopt, kCmdFilterAll},
      {"Ctrl+D", Ctrl('D'), kCmdFilterDifferences, std::nullopt, kCmdFilterDifferences},
      {"Ctrl+M", Ctrl('M'), kCmdFilterMatches, std::nullopt, kCmdFilterMatches},
      {"Ctrl+E", Ctrl('E'), kCmdExpandAll, std::nullopt, kCmdExpandAll},
      {"Ctrl+O", Ctrl('O'), kCmdCollapseAll, std::nullopt, kCmdCollapseAll},
      {"Ctrl+N", Ctrl('N'), kCmdNextDifference, std::nullopt, kCmdNextDifference},
      {"Ctrl+P", Ctrl('P'), kCmdPreviousDifference, std::nullopt, kCmdPreviousDifference},
      {"Ctrl+W", Ctrl('W'), kCmdSwapSides, std::nullopt, kCmdSwapSides},
      {"Ctrl+H", Ctrl('H'), kCmdToolDrag, std::nullopt, kCmdToolDrag},
      {"Ctrl+Shift+I", Ctrl('I', true), kCmdToolZoomArea, std::nullopt, kCmdToolZoomArea},
      {"Ctrl+I alone", Ctrl('I'), std::nullopt, std::nullopt, std::nullopt},
      {"Ctrl+0", Ctrl('0'), kCmdToolFit, std::nullopt, kCmdToolFit},
      {"Ctrl+=", Ctrl('='), kKeyZoomInStep, std::nullopt, kKeyZoomInStep},
      {"Ctrl++", Ctrl('+'), kKeyZoomInStep, std::nullopt, kKeyZoomInStep},
      {"Ctrl+-", Ctrl('-'), kKeyZoomOutStep, std::nullopt, kKeyZoomOutStep},
      {"Ctrl+_", Ctrl('_'), kKeyZoomOutStep, std::nullopt, kKeyZoomOutStep},
      {"keypad Ctrl+ is the preview's", Ctrl('+', false, true), std::nullopt, std::nullopt, std::nullopt},
      {"keypad Ctrl+0 is the preview's", Ctrl('0', false, true), std::nullopt, std::nullopt, std::nullopt},
      {"a letter without Ctrl is typed", {'A'}, std::nullopt, std::nullopt, std::nullopt},
      {"F6", {KeyF(6)}, kCmdSelectedLayer, kCmdSelectedLayer, kCmdSelectedLayer},
      {"F9", {KeyF(9)}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CommandForKey(c.stroke, true), c.inView);
    EXPECT_EQ(CommandForKey(c.stroke, false), c.outsideView);
    EXPECT_EQ(CommandForKey(c.stroke, false, true), c.outsideView);  // the find box
    EXPECT_EQ(CommandForKey(c.stroke, true, true), c.nameBox);
  }
}

}  // namespace
}  // namespace tandrel
