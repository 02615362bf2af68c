/*
 * Turns composite choices into their names and back, decides per document whether a comparison
 * draws it from its layers, and words the note for a drawn composite.
 */
#include "pipeline/composite_choice.h"

#include "compose/document_compositor.h"

namespace tandrel {

const char* CompositeChoiceName(CompositeChoice choice) {
  switch (choice) {
    case CompositeChoice::kStored: return "stored";
    case CompositeChoice::kLayers: return "layers";
    case CompositeChoice::kAuto: break;
  }
  return "auto";
}

// Matches against each choice's own name, so the names live in one place; any other string gives
// nullopt.
std::optional<CompositeChoice> CompositeChoiceFromName(std::string_view name) {
  for (const CompositeChoice choice : {CompositeChoice::kAuto, CompositeChoice::kStored, CompositeChoice::kLayers})
    if (name == CompositeChoiceName(choice)) return choice;
  return std::nullopt;
}

bool WantsLayers(CompositeChoice choice, const CPSDDocument& document) {
  switch (choice) {
    case CompositeChoice::kStored: return false;
    case CompositeChoice::kLayers: return true;
    case CompositeChoice::kAuto: break;
  }
  return !StoredCompositeIsReal(document);
}

std::string DrawnFromLayersText(const CompositeSource& source) {
  if (!source.drawn) return {};
  std::string text = "drawn from layers";
  if (source.leftOut.empty()) return text;
  text += " (without ";
  // Example: leftOut {"a", "b"} gives "drawn from layers (without a, b)".
  for (size_t k = 0; k < source.leftOut.size(); ++k) {
    if (k > 0) text += ", ";
    text += source.leftOut[k];
  }
  return text + ")";
}

}  // namespace tandrel
