/*
 * Decides each command's enabled and checked state from ViewCommandInputs alone, by a switch over
 * the command identifiers. A menu command and its toolbar twin share one case, so the two always
 * agree. The five Preview menu tools and the five tool buttons are matched by range instead. Any
 * other command, including the pixel views, the composite choice and Save report, gets the default
 * state: enabled and unchecked.
 */
#include "views/command_states.h"

#include "views/row_filter.h"

namespace tandrel {

CommandState GetCommandState(int32_t command, const ViewCommandInputs& v) {
  const bool any = v.loaded[0] || v.loaded[1];
  const bool both = v.loaded[0] && v.loaded[1];
  // The difference arrows stay disabled while only matches are listed, even with both sides
  // loaded.
  const bool differencesShown = both && v.filterMask != kFilterMatches;
  switch (command) {
    case kCmdFilterAll:
    case kCmdBarFilterAll: return {both, v.filterMask == kFilterAll};
    case kCmdFilterDifferences:
    case kCmdBarFilterDifferences: return {both, v.filterMask == kFilterDifferences};
    case kCmdFilterMatches:
    case kCmdBarFilterMatches: return {both, v.filterMask == kFilterMatches};
    case kCmdNextDifference:
    case kCmdBarNextDifference: return {differencesShown && v.hasNextDifference, false};
    case kCmdPreviousDifference:
    case kCmdBarPreviousDifference: return {differencesShown && v.hasPreviousDifference, false};
    case kCmdFindNext:
    case kCmdBarFindNext: return {v.hasNextMatch, false};
    case kCmdFindPrevious:
    case kCmdBarFindPrevious: return {v.hasPreviousMatch, false};
    case kCmdFindText:
    case kCmdCollapseAll:
    case kCmdExpandAll:
    case kCmdBarCollapseAll:
    case kCmdBarExpandAll: return {any, false};
    // What would change the pair waits for the load in hand (Cancel ends it).
    case kCmdSwapSides:
    case kCmdBarSwapSides:
    case kCmdRefresh:
    case kCmdBarRefresh: return {any && !v.loading, false};
    case kCmdSelectLeftFile:
    case kCmdSelectRightFile:
    case kCmdLoadFileLeft:
    case kCmdLoadFileRight:
    case kCmdBrowseLeft:
    case kCmdBrowseRight: return {!v.loading, false};
    case kCmdCountAppearance: return {!v.loading, v.countAppearance};
    case kCmdSideBySideOutlines: return {true, v.sideBySideOutlines};
    case kCmdPhotoshopLeft: return {v.loaded[0], false};
    case kCmdPhotoshopRight: return {v.loaded[1], false};
    default: break;
  }
  // The tool index counts from 1: kCmdToolZoomIn gives 32841 − 32839 + 1 = 3, and button 114 gives
  // 114 − 112 + 1 = 3 as well. Each is checked when the left preview uses tool 3.
  if (command >= kCmdToolDrag && command <= kCmdToolFit)
    return {any, v.leftPreviewTool == command - kCmdToolDrag + 1};
  if (command >= kCmdToolDragButton && command <= kCmdToolFitButton)
    return {any, v.leftPreviewTool == command - kCmdToolDragButton + 1};
  return {};
}

}  // namespace tandrel
