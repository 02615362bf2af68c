#pragma once
// Which commands of the comparison window are enabled and checked, decided
// from the view's state alone by each command's rule in the command table
// (command_table.cpp). The window applies the answer to every menu item,
// toolbar button and view button after each change of that state.
#include <cstdint>

namespace tandrel {

// Command identifiers of the menus, toolbars and view buttons.
enum CommandId : int32_t {
  kCmdToolDragButton = 112,  // .. 116: the five preview tool buttons
  kCmdToolFitButton = 116,
  kCmdFindLabel = 126,
  kCmdLoadFileLeft = 128,
  kCmdLoadFileRight = 129,
  kCmdBrowseLeft = 130,
  kCmdBrowseRight = 131,
  kCmdPhotoshopLeft = 132,
  kCmdPhotoshopRight = 133,
  kCmdSelectLeftFile = 32772,
  kCmdSelectRightFile = 32773,
  kCmdFilterAll = 32783,
  kCmdFilterDifferences = 32784,
  kCmdFilterMatches = 32785,
  kCmdCollapseAll = 32794,
  kCmdExpandAll = 32795,
  kCmdBarNextDifference = 32806,
  kCmdBarPreviousDifference = 32807,
  kCmdBarCollapseAll = 32808,
  kCmdBarExpandAll = 32809,
  kCmdBarRefresh = 32810,
  kCmdBarFilterAll = 32811,
  kCmdBarFilterDifferences = 32812,
  kCmdBarFilterMatches = 32813,
  kCmdBarFindPrevious = 32814,
  kCmdBarFindNext = 32815,
  kCmdRefresh = 32827,
  kCmdNextDifference = 32828,
  kCmdPreviousDifference = 32829,
  kCmdFindText = 32830,
  kCmdFindNext = 32831,
  kCmdFindPrevious = 32832,
  kCmdSwapSides = 32835,
  kCmdToolDrag = 32839,  // .. 32843: the Preview menu
  kCmdToolZoomArea = 32840,
  kCmdToolZoomIn = 32841,
  kCmdToolZoomOut = 32842,
  kCmdToolFit = 32843,
  kCmdHelpTopics = 32844,
  kCmdBarSwapSides = 32846,
  kCmdCountAppearance = 32847,
  kCmdSideBySideOutlines = 32848,
  kCmdModeSideBySide = 32849,  // .. 32853: the pixel views, in PixelViewMode's order
  kCmdModeDifference = 32850,
  kCmdModeSwipe = 32851,
  kCmdModeOnionSkin = 32852,
  kCmdModeBlink = 32853,
  kCmdNextRegion = 32854,
  kCmdPreviousRegion = 32855,
  kCmdSaveReport = 32856,
  kCmdActualPixels = 32857,
  kCmdPreviewRoom = 32858,
  kCmdLegend = 32859,
  kCmdCompositeAuto = 32890,  // .. 32892: the composite choice, in CompositeChoice's order
  kCmdCompositeStored = 32891,
  kCmdCompositeLayers = 32892,
  kCmdSelectedLayer = 32893,
  kCmdFindBox = 57636,
  kCmdAbout = 57664,
  kCmdExit = 57665,
};

struct ViewCommandInputs {
  bool loaded[2] = {false, false};  // the side holds a document
  uint32_t filterMask = 31;
  bool hasNextDifference = false;
  bool hasPreviousDifference = false;
  bool hasNextMatch = false;
  bool hasPreviousMatch = false;
  int32_t leftPreviewTool = 5;
  bool loading = false;  // a new pair is being loaded
  bool countAppearance = false;  // the comparison counts appearance changes
  bool sideBySideOutlines = false;  // Side by side outlines the changed regions
  int32_t pixelMode = 1;  // PixelViewMode: 1 side by side .. 5 blink
  bool hasRegions = false;  // the composites differ in some changed region
  int32_t composite = 0;  // CompositeChoice: 0 auto, 1 stored, 2 layers
  bool layerAlone = false;  // the previews show the selected row's layer by itself
};

struct CommandState {
  bool enabled = true;
  bool checked = false;
  bool operator==(const CommandState&) const = default;
};

// Commands not named in the enabling rules are always enabled and never checked.
CommandState GetCommandState(int32_t command, const ViewCommandInputs& view);

}  // namespace tandrel
