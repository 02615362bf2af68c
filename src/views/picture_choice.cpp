/*
 * Loads and saves the View menu's composite choice as a name in the settings store. It also builds
 * the status bar's note from a PictureState, joining each side's left-out layers.
 */
#include "views/picture_choice.h"

#include <string>

#include "platform/settings_store.h"

namespace tandrel {

CompositeChoice LoadCompositeChoice(const CSettingsStore& store) {
  std::string name;
  if (!store.ReadString(kSettingComposite, name)) return CompositeChoice::kAuto;
  // A stored name that CompositeChoiceFromName rejects also falls back to kAuto.
  return CompositeChoiceFromName(name).value_or(CompositeChoice::kAuto);
}

bool SaveCompositeChoice(CSettingsStore& store, CompositeChoice choice) {
  return store.WriteString(kSettingComposite, CompositeChoiceName(choice));
}

namespace {

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  // Commas go only between words, so {a, b} gives "a, b".
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

}  // namespace

std::string PictureNote(const PictureState& state) {
  static const char* const kSide[2] = {"left", "right"};
  std::string note;
  if (state.layerAlone) {
    note = "Selected layer";
    if (!state.hasLayers) return note + ": select a row";
    for (size_t side = 0; side < 2; ++side)
      if (state.loaded[side] && !state.sides[side].leftOut.empty())
        note += std::string("; ") + kSide[side] + " without " + Joined(state.sides[side].leftOut);
    return note;
  }
  const auto drawn = [&](size_t side) { return state.loaded[side] && state.sides[side].drawn; };
  // When both sides are drawn with equal left-out lists, they share one "Both ..." note.
  if (drawn(0) && drawn(1) && state.sides[0].leftOut == state.sides[1].leftOut)
    return "Both " + DrawnFromLayersText(state.sides[0]);
  for (size_t side = 0; side < 2; ++side) {
    if (!drawn(side)) continue;
    note += std::string(note.empty() ? "" : "; ") + kSide[side] + " " + DrawnFromLayersText(state.sides[side]);
  }
  // The note here starts with "left" or "right", so this capitalises it; an empty note stays
  // empty.
  if (!note.empty()) note[0] = char(note[0] - 'a' + 'A');
  return note;
}

}  // namespace tandrel
