#pragma once
// Which picture of a document a comparison uses: the composite stored in the
// file, or one drawn from its layers. Files saved without "Maximize
// compatibility" store a blank composite and say so in their version-info
// resource; `auto` draws those from their layers and takes the stored one
// everywhere else.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

class CPSDDocument;

enum class CompositeChoice { kAuto, kStored, kLayers };

// "auto", "stored", "layers".
const char* CompositeChoiceName(CompositeChoice choice);
std::optional<CompositeChoice> CompositeChoiceFromName(std::string_view name);

// Whether `choice` asks for the document to be drawn from its layers: always
// for kLayers, never for kStored, and for kAuto where the file says its stored
// composite is not real.
bool WantsLayers(CompositeChoice choice, const CPSDDocument& document);

// Where a composite in hand came from, and what a drawing from the layers
// could not draw ("layer effects on 3 layers").
struct CompositeSource {
  bool drawn = false;
  std::vector<std::string> leftOut;
};

// "drawn from layers" and, when something was left out, "(without ...)";
// empty for a stored composite.
std::string DrawnFromLayersText(const CompositeSource& source);

}  // namespace tandrel
