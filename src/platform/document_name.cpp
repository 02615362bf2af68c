/*
 * Judges a document's kind by the last four characters of its name.
 */
#include "platform/document_name.h"

namespace tandrel {

bool IsLayeredDocumentName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ending == ".psd" || ending == ".psb";
}

}  // namespace tandrel
