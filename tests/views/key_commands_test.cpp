#include "views/key_commands.h"

#include <gtest/gtest.h>

#include "views/command_states.h"

namespace tandrel {
namespace {

KeyStroke Ctrl(int32_t key, bool shift = false, bool keypad = false) { return {key, true, shift, keypad}; }

TEST(KeyCommands, EachKeyRunsItsCommandWhereItsFocusRuleAllows) {
  struct Case {
    const char* what;
    KeyStroke stroke;
    std::optional<int32_t> inView;
    std::optional<int32_t> outsideView;  // e.g. typing in the find box
  };
  const Case cases[] = {
      {"F3", {KeyF(3)}, kCmdFindNext, kCmdFindNext},
      {"F4", {KeyF(4)}, kCmdFindPrevious, kCmdFindPrevious},
      {"F5 not while typing in the find box", {KeyF(5)}, kCmdRefresh, std::nullopt},
      {"Ctrl+F", Ctrl('F'), kCmdFindText, kCmdFindText},
      {"Ctrl+L", Ctrl('L'), kCmdSelectLeftFile, kCmdSelectLeftFile},
      {"Ctrl+R", Ctrl('R'), kCmdSelectRightFile, kCmdSelectRightFile},
      {"Ctrl+A is the find box's select-all", Ctrl('A'), kCmdFilterAll, std::nullopt},
      {"Ctrl+D", Ctrl('D'), kCmdFilterDifferences, std::nullopt},
      {"Ctrl+M", Ctrl('M'), kCmdFilterMatches, std::nullopt},
      {"Ctrl+E", Ctrl('E'), kCmdExpandAll, std::nullopt},
      {"Ctrl+O", Ctrl('O'), kCmdCollapseAll, std::nullopt},
      {"Ctrl+N", Ctrl('N'), kCmdNextDifference, std::nullopt},
      {"Ctrl+P", Ctrl('P'), kCmdPreviousDifference, std::nullopt},
      {"Ctrl+W", Ctrl('W'), kCmdSwapSides, std::nullopt},
      {"Ctrl+H", Ctrl('H'), kCmdToolDrag, std::nullopt},
      {"Ctrl+Shift+I", Ctrl('I', true), kCmdToolZoomArea, std::nullopt},
      {"Ctrl+I alone", Ctrl('I'), std::nullopt, std::nullopt},
      {"Ctrl+0", Ctrl('0'), kCmdToolFit, std::nullopt},
      {"Ctrl+=", Ctrl('='), kKeyZoomInStep, std::nullopt},
      {"Ctrl++", Ctrl('+'), kKeyZoomInStep, std::nullopt},
      {"Ctrl+-", Ctrl('-'), kKeyZoomOutStep, std::nullopt},
      {"Ctrl+_", Ctrl('_'), kKeyZoomOutStep, std::nullopt},
      {"keypad Ctrl+ is the preview's", Ctrl('+', false, true), std::nullopt, std::nullopt},
      {"keypad Ctrl+0 is the preview's", Ctrl('0', false, true), std::nullopt, std::nullopt},
      {"a letter without Ctrl is typed", {'A'}, std::nullopt, std::nullopt},
      {"F6", {KeyF(6)}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CommandForKey(c.stroke, true), c.inView);
    EXPECT_EQ(CommandForKey(c.stroke, false), c.outsideView);
  }
}

}  // namespace
}  // namespace tandrel
