/*
 * Holds the single table of commands. Each entry gives a command's menu, text, written key, key
 * scope, key chords and enabling rule; toolbar and view buttons also name the menu command they
 * run. Lookups search the table by identifier, and the first entry with a given id wins. Menu
 * texts and tooltips are built from an entry's chords. A button without chords borrows its twin's
 * chords, or else the twin's written key. GetCommandState applies the entry's rule. An unknown id
 * or a missing rule gives the default state: enabled and unchecked.
 */
#include "views/command_table.h"

#include <algorithm>
#include <array>

#include "views/row_filter.h"

namespace tandrel {
namespace {

// ---- Enabling rules ----

bool Any(const ViewCommandInputs& v) { return v.loaded[0] || v.loaded[1]; }
bool Both(const ViewCommandInputs& v) { return v.loaded[0] && v.loaded[1]; }
// Next and previous difference are disabled while only matches are listed.
bool DifferencesShown(const ViewCommandInputs& v) { return Both(v) && v.filterMask != kFilterMatches; }

// Enabled with either side loaded, never checked.
CommandState WithAnySide(const ViewCommandInputs& v) { return {Any(v), false}; }
// What would change the pair waits for the load in hand (Cancel ends it).
CommandState ChangesThePair(const ViewCommandInputs& v) { return {Any(v) && !v.loading, false}; }
// Choosing a file needs nothing loaded, only that no load is running.
CommandState TakesAFile(const ViewCommandInputs& v) { return {!v.loading, false}; }
// The filters need both sides. Each is checked by exact mask equality, so a mask other than these
// three checks none of them.
CommandState FilterAll(const ViewCommandInputs& v) { return {Both(v), v.filterMask == kFilterAll}; }
CommandState FilterDifferences(const ViewCommandInputs& v) { return {Both(v), v.filterMask == kFilterDifferences}; }
CommandState FilterMatches(const ViewCommandInputs& v) { return {Both(v), v.filterMask == kFilterMatches}; }
// Each arrow needs the differences listed and a difference in that direction.
CommandState NextDifference(const ViewCommandInputs& v) { return {DifferencesShown(v) && v.hasNextDifference, false}; }
CommandState PreviousDifference(const ViewCommandInputs& v) {
  return {DifferencesShown(v) && v.hasPreviousDifference, false};
}
// Find next and previous depend only on a match in that direction, whether or not anything is
// loaded.
CommandState FindNext(const ViewCommandInputs& v) { return {v.hasNextMatch, false}; }
CommandState FindPrevious(const ViewCommandInputs& v) { return {v.hasPreviousMatch, false}; }
// Disabled during a load, and checked while the comparison counts appearance changes.
CommandState CountAppearance(const ViewCommandInputs& v) { return {!v.loading, v.countAppearance}; }
// Always enabled, even with nothing loaded.
CommandState SideBySideOutlines(const ViewCommandInputs& v) { return {true, v.sideBySideOutlines}; }
// A report needs both sides loaded.
CommandState SaveReport(const ViewCommandInputs& v) { return {Both(v), false}; }
// Each Photoshop button needs its own side loaded.
CommandState PhotoshopLeft(const ViewCommandInputs& v) { return {v.loaded[0], false}; }
CommandState PhotoshopRight(const ViewCommandInputs& v) { return {v.loaded[1], false}; }
// Region stepping needs a loaded side and at least one changed region.
CommandState StepRegion(const ViewCommandInputs& v) { return {Any(v) && v.hasRegions, false}; }
// kTool runs from 1 (drag) to 5 (fit) and is compared with the left preview's tool; the entries
// use Tool<1> to Tool<5>.
template <int kTool>
CommandState Tool(const ViewCommandInputs& v) {
  return {Any(v), v.leftPreviewTool == kTool};
}
// kChoice is 0 auto, 1 stored, 2 layers. The choice can be changed with nothing loaded, but not
// during a load.
template <int kChoice>
CommandState Composite(const ViewCommandInputs& v) {
  return {!v.loading, v.composite == kChoice};
}
// Needs a loaded side, and is checked while the layer-alone view is on.
CommandState SelectedLayer(const ViewCommandInputs& v) { return {Any(v), v.layerAlone}; }
// The pixel views can be chosen at any time; kMode runs from 1 (side by side) to 5 (blink).
template <int kMode>
CommandState PixelMode(const ViewCommandInputs& v) {
  return {true, v.pixelMode == kMode};
}

// ---- Keys ----

constexpr KeyChord CtrlKey(int32_t key, const char* name) { return {key, KeyMod::kOn, KeyMod::kAny, true, name}; }
// Ctrl with a digit or punctuation key of the main keyboard; on the keypad
// they are the focused preview's.
constexpr KeyChord CtrlMainKey(int32_t key, const char* name, KeyMod shift = KeyMod::kAny) {
  // keypadToo is false, so a stroke from the keypad never matches this chord.
  return {key, KeyMod::kOn, shift, false, name};
}
// A function key, with or without Ctrl.
constexpr KeyChord FKey(int n, const char* name, KeyMod shift = KeyMod::kAny) {
  // Ctrl is kAny, so F5 and Ctrl+F5 both match; keypad strokes are accepted too.
  return {KeyF(n), KeyMod::kAny, shift, true, name};
}

// CtrlKey chords leave Shift free, so Ctrl+Shift+L also matches Ctrl+L.
constexpr KeyChord kCtrlL[] = {CtrlKey('L', "Ctrl+L")};
constexpr KeyChord kCtrlR[] = {CtrlKey('R', "Ctrl+R")};
constexpr KeyChord kF5[] = {FKey(5, "F5")};
constexpr KeyChord kCtrlQ[] = {CtrlKey('Q', "Ctrl+Q")};
constexpr KeyChord kCtrlN[] = {CtrlKey('N', "Ctrl+N")};
constexpr KeyChord kCtrlP[] = {CtrlKey('P', "Ctrl+P")};
constexpr KeyChord kCtrlF[] = {CtrlKey('F', "Ctrl+F")};
constexpr KeyChord kF3[] = {FKey(3, "F3")};
constexpr KeyChord kF4[] = {FKey(4, "F4")};
constexpr KeyChord kCtrlO[] = {CtrlKey('O', "Ctrl+O")};
constexpr KeyChord kCtrlE[] = {CtrlKey('E', "Ctrl+E")};
constexpr KeyChord kCtrlW[] = {CtrlKey('W', "Ctrl+W")};
constexpr KeyChord kCtrlA[] = {CtrlKey('A', "Ctrl+A")};
constexpr KeyChord kCtrlD[] = {CtrlKey('D', "Ctrl+D")};
constexpr KeyChord kCtrlM[] = {CtrlKey('M', "Ctrl+M")};
// Shift must be up, so Ctrl+Shift+1 does not run actual pixels.
constexpr KeyChord kCtrl1[] = {CtrlMainKey('1', "Ctrl+1", KeyMod::kOff)};
// Alt with a digit of the main keyboard, without Ctrl or Shift: the pixel views.
constexpr KeyChord AltMainKey(int32_t key, const char* name) {
  // The fields run key, Ctrl, Shift, keypad allowed, name, then Alt; only this helper fills the
  // Alt slot.
  return {key, KeyMod::kOff, KeyMod::kOff, false, name, KeyMod::kOn};
}
// Alt+1 to Alt+5 pick the pixel views in PixelMode's order, 1 to 5.
constexpr KeyChord kAlt1[] = {AltMainKey('1', "Alt+1")};
constexpr KeyChord kAlt2[] = {AltMainKey('2', "Alt+2")};
constexpr KeyChord kAlt3[] = {AltMainKey('3', "Alt+3")};
constexpr KeyChord kAlt4[] = {AltMainKey('4', "Alt+4")};
constexpr KeyChord kAlt5[] = {AltMainKey('5', "Alt+5")};
constexpr KeyChord kF8[] = {FKey(8, "F8")};
constexpr KeyChord kF6[] = {FKey(6, "F6")};
// Shift must be up for F7, so Shift+F7 reaches only the previous-region chord below.
constexpr KeyChord kF7[] = {FKey(7, "F7", KeyMod::kOff)};
constexpr KeyChord kShiftF7[] = {FKey(7, "Shift+F7", KeyMod::kOn)};
constexpr KeyChord kCtrlH[] = {CtrlKey('H', "Ctrl+H")};
// Needs both Ctrl and Shift down, unlike the CtrlKey chords, which leave Shift free.
constexpr KeyChord kCtrlShiftI[] = {{'I', KeyMod::kOn, KeyMod::kOn, true, "Ctrl+Shift+I"}};
constexpr KeyChord kCtrl0[] = {CtrlMainKey('0', "Ctrl+0")};
// "+" and "_" are the same keys with Shift: the documentation names the plain ones.
constexpr KeyChord kZoomInKeys[] = {CtrlMainKey('=', "Ctrl+="), CtrlMainKey('+', "")};
// The second chords have empty names, so KeyNames lists only Ctrl+= and Ctrl+-.
constexpr KeyChord kZoomOutKeys[] = {CtrlMainKey('-', "Ctrl+-"), CtrlMainKey('_', "")};
// F1 opens help topics with or without Ctrl.
constexpr KeyChord kF1[] = {FKey(1, "F1")};

using M = CommandMenu;
using S = KeyScope;

// The menus in order, then the toolbar buttons and the view's buttons. The
// menu texts, keys and tooltips of the original commands are kept as they
// were; added items take access letters their menu leaves free.
const CommandEntry kCommands[] = {
    // id, menu, text, shown key, scope, keys, rule, checkable, separator before, runs
    {kCmdSelectLeftFile, M::kFile, "Select &left file...", "", S::kWindow, kCtrlL, TakesAFile},
    {kCmdSelectRightFile, M::kFile, "Select &right file...", "", S::kWindow, kCtrlR, TakesAFile},
    {kCmdRefresh, M::kFile, "Refresh", "", S::kView, kF5, ChangesThePair},
    {kCmdSaveReport, M::kFile, "&Save report...", "", S::kWindow, {}, SaveReport},
    {kCmdExit, M::kFile, "E&xit", "", S::kWindow, kCtrlQ},

    {kCmdNextDifference, M::kSearch, "&Next difference", "", S::kView, kCtrlN, NextDifference},
    {kCmdPreviousDifference, M::kSearch, "&Previous difference", "", S::kView, kCtrlP, PreviousDifference},
    {kCmdFindText, M::kSearch, "&Find text", "", S::kWindow, kCtrlF, WithAnySide, false, true},
    {kCmdFindNext, M::kSearch, "Find next", "", S::kWindow, kF3, FindNext},
    {kCmdFindPrevious, M::kSearch, "Find previous", "", S::kWindow, kF4, FindPrevious},

    {kCmdCollapseAll, M::kView, "C&ollapse all", "", S::kView, kCtrlO, WithAnySide},
    {kCmdExpandAll, M::kView, "&Expand all", "", S::kView, kCtrlE, WithAnySide},
    {kCmdSwapSides, M::kView, "S&wap sides", "", S::kView, kCtrlW, ChangesThePair},
    {kCmdFilterAll, M::kView, "&All", "", S::kView, kCtrlA, FilterAll, true, true},
    {kCmdFilterDifferences, M::kView, "Only &differences ", "", S::kView, kCtrlD, FilterDifferences, true},
    {kCmdFilterMatches, M::kView, "Only &matches", "", S::kView, kCtrlM, FilterMatches, true},
    {kCmdCountAppearance, M::kView, "&Count appearance changes", "", S::kView, {}, CountAppearance, true, true},
    {kCmdModeSideBySide, M::kView, "&Side by side", "", S::kWindow, kAlt1, PixelMode<1>, true, true},
    {kCmdModeDifference, M::kView, "Di&fference", "", S::kWindow, kAlt2, PixelMode<2>, true},
    {kCmdModeSwipe, M::kView, "Sw&ipe", "", S::kWindow, kAlt3, PixelMode<3>, true},
    {kCmdModeOnionSkin, M::kView, "O&nion skin", "", S::kWindow, kAlt4, PixelMode<4>, true},
    {kCmdModeBlink, M::kView, "&Blink", "", S::kWindow, kAlt5, PixelMode<5>, true},
    {kCmdNextRegion, M::kView, "Ne&xt changed region", "", S::kWindow, kF7, StepRegion},
    {kCmdPreviousRegion, M::kView, "Pre&vious changed region", "", S::kWindow, kShiftF7, StepRegion},
    {kCmdSideBySideOutlines, M::kView, "Side by side out&lines", "", S::kView, {}, SideBySideOutlines, true},
    {kCmdCompositeAuto, M::kView, "Composite: a&uto", "", S::kView, {}, Composite<0>, true, true},
    {kCmdCompositeStored, M::kView, "Composite: s&tored", "", S::kView, {}, Composite<1>, true},
    {kCmdCompositeLayers, M::kView, "Composite: drawn from la&yers", "", S::kView, {}, Composite<2>, true},
    {kCmdSelectedLayer, M::kView, "Selected laye&r", "", S::kWindow, kF6, SelectedLayer, true},
    {kCmdPreviewRoom, M::kView, "Enlar&ge previews", "", S::kWindow, kF8, nullptr, false, true},

    {kCmdToolDrag, M::kPreview, "Drag", "", S::kView, kCtrlH, Tool<1>, true},
    {kCmdToolZoomArea, M::kPreview, "Zoom area", "", S::kView, kCtrlShiftI, Tool<2>, true},
    // The menu shows the zoom keys; they also make a step (the two commands below).
    {kCmdToolZoomIn, M::kPreview, "Zoom in", "Ctrl+ +", S::kView, {}, Tool<3>, true},
    {kCmdToolZoomOut, M::kPreview, "Zoom out", "Ctrl+ -", S::kView, {}, Tool<4>, true},
    {kCmdToolFit, M::kPreview, "Fit image", "", S::kView, kCtrl0, Tool<5>, true},
    {kCmdActualPixels, M::kPreview, "Actual pixels", "", S::kView, kCtrl1, WithAnySide, false, true},

    {kCmdHelpTopics, M::kHelp, "Help topics...", "", S::kWindow, kF1},
    {kCmdLegend, M::kHelp, "Colours and signs...", ""},
    {kCmdAbout, M::kHelp, "About Tandrel...", ""},

    // Keys without a menu item: the zoom tool and one step about the previews' centres.
    {kKeyZoomInStep, M::kNone, "Zoom in one step", "", S::kView, kZoomInKeys, nullptr},
    {kKeyZoomOutStep, M::kNone, "Zoom out one step", "", S::kView, kZoomOutKeys, nullptr},

    // Toolbar buttons: the tooltip, and the menu command each runs.
    {kCmdBarNextDifference, M::kNone, "Go to the next difference", "", S::kView, {}, NextDifference, false, false,
     kCmdNextDifference},
    {kCmdBarPreviousDifference, M::kNone, "Go to the previous difference", "", S::kView, {}, PreviousDifference,
     false, false, kCmdPreviousDifference},
    {kCmdBarCollapseAll, M::kNone, "Collapse all folders and effects", "", S::kView, {}, WithAnySide, false, false,
     kCmdCollapseAll},
    {kCmdBarExpandAll, M::kNone, "Expand all folders and effects", "", S::kView, {}, WithAnySide, false, false,
     kCmdExpandAll},
    {kCmdBarRefresh, M::kNone, "Refresh view", "", S::kView, {}, ChangesThePair, false, false, kCmdRefresh},
    {kCmdBarSwapSides, M::kNone, "Swap sides", "", S::kView, {}, ChangesThePair, false, false, kCmdSwapSides},
    {kCmdBarFilterAll, M::kNone, "Show both differences and matches", "", S::kView, {}, FilterAll, true, false,
     kCmdFilterAll},
    {kCmdBarFilterDifferences, M::kNone, "Show differences only", "", S::kView, {}, FilterDifferences, true, false,
     kCmdFilterDifferences},
    {kCmdBarFilterMatches, M::kNone, "Show matches only", "", S::kView, {}, FilterMatches, true, false,
     kCmdFilterMatches},
    {kCmdBarFindNext, M::kNone, "Find next", "", S::kWindow, {}, FindNext, false, false, kCmdFindNext},
    {kCmdBarFindPrevious, M::kNone, "Find previous", "", S::kWindow, {}, FindPrevious, false, false,
     kCmdFindPrevious},

    // The view's buttons.
    // The tool buttons name the keys of their Preview menu twins.
    {kCmdToolDragButton, M::kNone, "Drag image", "", S::kView, {}, Tool<1>, true, false, kCmdToolDrag},
    {kCmdToolDragButton + 1, M::kNone, "Zoom area", "", S::kView, {}, Tool<2>, true, false, kCmdToolZoomArea},
    {kCmdToolDragButton + 2, M::kNone, "Zoom in", "", S::kView, {}, Tool<3>, true, false, kCmdToolZoomIn},
    {kCmdToolDragButton + 3, M::kNone, "Zoom out", "", S::kView, {}, Tool<4>, true, false, kCmdToolZoomOut},
    {kCmdToolFitButton, M::kNone, "Fit image", "", S::kView, {}, Tool<5>, true, false, kCmdToolFit},
    {kCmdLoadFileLeft, M::kNone, "Load file", "", S::kView, {}, TakesAFile},
    {kCmdLoadFileRight, M::kNone, "Load file", "", S::kView, {}, TakesAFile},
    {kCmdBrowseLeft, M::kNone, "Browse", "", S::kView, {}, TakesAFile},
    {kCmdBrowseRight, M::kNone, "Browse", "", S::kView, {}, TakesAFile},
    {kCmdPhotoshopLeft, M::kNone, "Open file in Photoshop", "", S::kView, {}, PhotoshopLeft},
    {kCmdPhotoshopRight, M::kNone, "Open file in Photoshop", "", S::kView, {}, PhotoshopRight},
};

// kAny accepts the modifier up or down; kOn needs it down and kOff needs it up.
bool ModMatches(KeyMod mod, bool down) { return mod == KeyMod::kAny || (mod == KeyMod::kOn) == down; }

// Joins the chords' names with a comma and space, skipping unnamed chords. For example,
// kZoomInKeys gives just Ctrl+=, and an empty span gives an empty string.
std::string KeyNames(std::span<const KeyChord> keys) {
  std::string names;
  for (const KeyChord& key : keys) {
    if (*key.name == '\0') continue;
    if (!names.empty()) names += ", ";
    names += key.name;
  }
  return names;
}

}  // namespace

// Every part must match. A keypad stroke matches only chords that allow the keypad, while a
// main-keyboard stroke can match any chord.
bool KeyChord::Matches(const KeyStroke& s) const {
  return s.key == key && ModMatches(ctrl, s.ctrl) && ModMatches(shift, s.shift) && ModMatches(alt, s.alt) &&
         (keypadToo || !s.keypad);
}

// The whole table in its order: the menus first, then the toolbar buttons and the view's buttons.
std::span<const CommandEntry> Commands() { return kCommands; }

// A linear search in which the first entry with the id wins; an unknown id gives nullptr. The tool
// buttons' ids 113 to 115 are found here even though the enum names only 112 and 116.
const CommandEntry* FindCommand(int32_t id) {
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [id](const CommandEntry& entry) { return entry.id == id; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

// An entry that runs another command takes that command's chords: kCmdBarRefresh runs kCmdRefresh
// and so gets F5. If the twin is missing, the entry's own chords are used.
std::span<const KeyChord> KeysOf(const CommandEntry& entry) {
  if (entry.runs == 0) return entry.keys;
  const CommandEntry* twin = FindCommand(entry.runs);
  return twin ? twin->keys : entry.keys;
}

// When no chord is named, the twin's written key is used. The Zoom in button runs kCmdToolZoomIn,
// which has no chords, so its tooltip reads Zoom in (Ctrl+ +), while kCmdBarRefresh gives Refresh
// view (F5). With no keys at all, the text stands alone.
std::string TooltipOf(const CommandEntry& entry) {
  std::string keys = KeyNames(KeysOf(entry));
  // A twin whose menu item shows its key in words ("Ctrl+ +") is named so.
  if (const CommandEntry* twin = entry.runs != 0 ? FindCommand(entry.runs) : nullptr; keys.empty() && twin)
    keys = twin->shownKey;
  return keys.empty() ? std::string(entry.text) : std::string(entry.text) + " (" + keys + ")";
}

// The written key takes priority over the chords, and a tab separates it from the text so the menu
// shows it apart. For example, Refresh gets a tab and F5, and Zoom in gets a tab and Ctrl+ +. With
// neither, as for Save report, the bare text is returned.
std::string MenuTextOf(const CommandEntry& entry) {
  const std::string keys = *entry.shownKey != '\0' ? std::string(entry.shownKey) : KeyNames(entry.keys);
  return keys.empty() ? std::string(entry.text) : std::string(entry.text) + "\t" + keys;
}

// Entries with no rule, such as Exit, Help topics or Enlarge previews, and ids not in the table
// come out enabled and unchecked.
CommandState GetCommandState(int32_t command, const ViewCommandInputs& view) {
  const CommandEntry* entry = FindCommand(command);
  return entry && entry->rule ? entry->rule(view) : CommandState{};
}

}  // namespace tandrel
