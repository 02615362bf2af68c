#pragma once
// What the window's previews show: the composite chosen in the View menu
// (remembered in the settings) or the selected row's layer by itself, and
// the status bar's note on it.
#include <array>
#include <string>
#include <vector>

#include "pipeline/composite_choice.h"

namespace tandrel {

class CSettingsStore;

inline constexpr const char* kSettingComposite = "Composite";

// kAuto where nothing (or something unknown) is stored.
CompositeChoice LoadCompositeChoice(const CSettingsStore& store);
bool SaveCompositeChoice(CSettingsStore& store, CompositeChoice choice);

// What the previews show, for the note.
struct PictureState {
  bool layerAlone = false;  // the selected row's layer by itself
  bool hasLayers = false;  // with layerAlone: the pictures of the selected row are shown
  // The composites' sources (layerAlone false), or what each side's layer
  // drawing left out (layerAlone true, in leftOut).
  std::array<CompositeSource, 2> sides;
  std::array<bool, 2> loaded{};
};

// "Selected layer", "Selected layer: select a row", "Left drawn from layers
// (without ...)", ...; empty for stored composites.
std::string PictureNote(const PictureState& state);

}  // namespace tandrel
