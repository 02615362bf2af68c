#include "views/preview_hint.h"

#include "psd/psd_document.h"

namespace tandrel {

std::string EmptyPreviewHint(const CPSDDocument* document, const std::string& leftKey, const std::string& rightKey) {
  if (document == nullptr) return "Drop a PSD here or press " + leftKey + " / " + rightKey;
  // A loaded file never asks to be dropped again: the lists show its layers.
  if (document->Depth() == 32)
    return "No preview: the composite image has 32 bits per channel, which the previews do not show. "
           "The layers are compared in the lists below.";
  return "No preview: this file's composite image cannot be shown. The layers are compared in the lists below.";
}

}  // namespace tandrel
