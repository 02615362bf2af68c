#pragma once
#include <string>

namespace tandrel {

// Whether a file name is that of a layered Photoshop document: it ends in
// ".psd" or ".psb" (the large document format), in any letter case. Only the
// name is looked at; nothing is read.
bool IsLayeredDocumentName(const std::string& name);

}  // namespace tandrel
