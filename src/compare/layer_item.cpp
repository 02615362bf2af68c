#include "compare/layer_item.h"

#include <algorithm>

#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// A negative start clears; a range must lie inside the first 128 bytes of
// the name. A negative length is refused for every row kind: the name would
// be drawn in runs of negative width.
bool SetNameHighlight(NameHighlight& highlight, const CPSDLayer* record, int32_t start, int32_t length) {
  if (start < 0) {
    highlight = NameHighlight{};
    return true;
  }
  if (!record || length < 0) return false;
  const int64_t nameBytes = std::min<int64_t>(record->NameLength(), NameHighlight::kMaxNameBytes);
  if (int64_t{start} + length > nameBytes) return false;
  highlight.start = start;
  highlight.length = length;
  return true;
}

}  // namespace

bool CLayerItem::SetHighlight(int32_t, int32_t) { return false; }

bool CLayerItem::HangUnder(CLayerItem* newParent) {
  parent = newParent;
  if (!newParent) {
    depth = 0;
    return true;
  }
  depth = newParent->depth + 1;
  return newParent->children.Push(this) >= 0;
}

bool CLayerItem_Layer::SetHighlight(int32_t start, int32_t length) {
  return SetNameHighlight(highlight, ownRecord, start, length);
}

bool CLayerItem_Folder::SetHighlight(int32_t start, int32_t length) {
  return SetNameHighlight(highlight, ownRecord, start, length);
}

}  // namespace tandrel
