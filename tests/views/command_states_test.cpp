// The enabling and checking of the window's commands from the view's state.
#include <gtest/gtest.h>

#include "views/command_states.h"

namespace tandrel {
namespace {

// Builds inputs with just the two loaded flags set, index 0 for the left side and 1 for the right.
// Every other field keeps its default, so a case that needs a neighbour, a match or a mode sets it
// after the call.
ViewCommandInputs Loaded(bool left, bool right) {
  ViewCommandInputs v;
  v.loaded[0] = left;
  v.loaded[1] = right;
  return v;
}

TEST(CommandStates, DependOnWhichSidesAreLoaded) {
  // Each row gives the command's expected enabled flag with nothing loaded, only the left, only
  // the right and both. For example, the filters need both sides, kCmdPhotoshopLeft needs the
  // left, and choosing or browsing a file is on even with nothing loaded.
  struct Case {
    int32_t command;
    bool none, leftOnly, rightOnly, both;
  };
  for (const Case& c : {
           // kCmdToolDragButton + 2 is the third tool's toolbar button, since the tool ids run on
           // from the drag tool as the checks test below counts them.
           Case{kCmdFilterAll, false, false, false, true},
           Case{kCmdBarFilterMatches, false, false, false, true},
           Case{kCmdCollapseAll, false, true, true, true},
           Case{kCmdBarExpandAll, false, true, true, true},
           Case{kCmdSwapSides, false, true, true, true},
           Case{kCmdRefresh, false, true, true, true},
           Case{kCmdBarRefresh, false, true, true, true},
           Case{kCmdFindText, false, true, true, true},
           Case{kCmdToolZoomIn, false, true, true, true},
           Case{kCmdToolDragButton + 2, false, true, true, true},
           Case{kCmdPhotoshopLeft, false, true, false, true},
           Case{kCmdPhotoshopRight, false, false, true, true},
           Case{kCmdSelectLeftFile, true, true, true, true},
           Case{kCmdBrowseRight, true, true, true, true},
           Case{kCmdFindBox, true, true, true, true},
           Case{kCmdFindLabel, true, true, true, true},
       }) {
    EXPECT_EQ(GetCommandState(c.command, Loaded(false, false)).enabled, c.none) << c.command;
    EXPECT_EQ(GetCommandState(c.command, Loaded(true, false)).enabled, c.leftOnly) << c.command;
    EXPECT_EQ(GetCommandState(c.command, Loaded(false, true)).enabled, c.rightOnly) << c.command;
    EXPECT_EQ(GetCommandState(c.command, Loaded(true, true)).enabled, c.both) << c.command;
  }
}

// While a pair loads, what would change the pair is off; what reads the
// pair shown goes on.
TEST(CommandStates, ALoadTurnsOffOnlyWhatChangesThePair) {
  struct Case {
    int32_t command;
    bool whileLoading;
  };
  // Both sides are loaded and a next difference exists, so a command that is off here is off
  // because of the load and not for a missing side or neighbour.
  ViewCommandInputs v = Loaded(true, true);
  v.hasNextDifference = true;
  v.loading = true;
  for (const Case& c : {Case{kCmdSelectLeftFile, false}, Case{kCmdSelectRightFile, false},
                        Case{kCmdRefresh, false}, Case{kCmdBarRefresh, false}, Case{kCmdSwapSides, false},
                        Case{kCmdBarSwapSides, false}, Case{kCmdLoadFileLeft, false}, Case{kCmdBrowseRight, false},
                        Case{kCmdNextDifference, true}, Case{kCmdFilterDifferences, true},
                        Case{kCmdCollapseAll, true}, Case{kCmdToolZoomIn, true}, Case{kCmdPhotoshopLeft, true},
                        Case{kCmdExit, true}, Case{kCmdAbout, true}}) {
    EXPECT_EQ(GetCommandState(c.command, v).enabled, c.whileLoading) << c.command;
  }
}

TEST(CommandStates, DifferenceStepsNeedBothSidesANeighbourAndNotOnlyMatches) {
  ViewCommandInputs v = Loaded(true, true);
  v.hasNextDifference = true;
  EXPECT_TRUE(GetCommandState(kCmdNextDifference, v).enabled);
  EXPECT_TRUE(GetCommandState(kCmdBarNextDifference, v).enabled);
  // No previous difference was set, so Previous stays off while Next is on.
  EXPECT_FALSE(GetCommandState(kCmdPreviousDifference, v).enabled);
  // Mask 30, which the checks test pairs with Differences, leaves Next on. Mask 1, which it pairs
  // with Matches, turns Next off.
  v.filterMask = 30;
  EXPECT_TRUE(GetCommandState(kCmdNextDifference, v).enabled);
  v.filterMask = 1;
  EXPECT_FALSE(GetCommandState(kCmdNextDifference, v).enabled);
  // One loaded side turns stepping off even with a neighbour.
  ViewCommandInputs one = Loaded(true, false);
  one.hasNextDifference = true;
  EXPECT_FALSE(GetCommandState(kCmdNextDifference, one).enabled);
}

TEST(CommandStates, FindStepsFollowTheMatches) {
  ViewCommandInputs v;  // nothing loaded: the neighbours alone decide
  v.hasPreviousMatch = true;
  // Find steps read hasNextMatch and hasPreviousMatch rather than the loaded sides, and the
  // toolbar twins follow the menu commands.
  EXPECT_FALSE(GetCommandState(kCmdFindNext, v).enabled);
  EXPECT_TRUE(GetCommandState(kCmdFindPrevious, v).enabled);
  EXPECT_TRUE(GetCommandState(kCmdBarFindPrevious, v).enabled);
  EXPECT_FALSE(GetCommandState(kCmdBarFindNext, v).enabled);
}

TEST(CommandStates, ChecksShowTheFilterAndTheTool) {
  struct Case {
    uint32_t mask;
    int32_t checkedMenu, checkedBar;
  };
  for (const Case& c : {Case{31, kCmdFilterAll, kCmdBarFilterAll}, Case{30, kCmdFilterDifferences, kCmdBarFilterDifferences},
                        Case{1, kCmdFilterMatches, kCmdBarFilterMatches}}) {
    ViewCommandInputs v = Loaded(true, true);
    v.filterMask = c.mask;
    // These loops take the menu and toolbar filter ids as ranges, so each range must be
    // contiguous, and for each mask exactly one id per range is expected checked.
    for (int32_t cmd = kCmdFilterAll; cmd <= kCmdFilterMatches; ++cmd)
      EXPECT_EQ(GetCommandState(cmd, v).checked, cmd == c.checkedMenu) << c.mask << " " << cmd;
    for (int32_t cmd = kCmdBarFilterAll; cmd <= kCmdBarFilterMatches; ++cmd)
      EXPECT_EQ(GetCommandState(cmd, v).checked, cmd == c.checkedBar) << c.mask << " " << cmd;
  }
  ViewCommandInputs v = Loaded(true, false);
  // With only the left side loaded, leftPreviewTool 2 checks the second tool's menu command and
  // toolbar button and none of the other four.
  v.leftPreviewTool = 2;
  for (int32_t tool = 1; tool <= 5; ++tool) {
    EXPECT_EQ(GetCommandState(kCmdToolDrag + tool - 1, v).checked, tool == 2) << tool;
    EXPECT_EQ(GetCommandState(kCmdToolDragButton + tool - 1, v).checked, tool == 2) << tool;
  }
}

}  // namespace
}  // namespace tandrel
