#pragma once
// What an empty preview says: how to load a file where its side has none,
// and why there is no picture where a loaded file has no composite to show.
#include <string>

namespace tandrel {

class CPSDDocument;

// document: the side's document, none when nothing is loaded; the keys are
// the Select left / right file keys, as the documentation writes them.
std::string EmptyPreviewHint(const CPSDDocument* document, const std::string& leftKey, const std::string& rightKey);

}  // namespace tandrel
