// Turning the flat record list into the layer tree, and the synthesized layer
// of a file without layer records.
#include "psd/psd_document.h"

namespace tandrel {

bool CPSDDocument::BuildLayerTree() {
  CPSDLayer* group = nullptr;
  // File order is bottom-most first; visit top-most first so that every list
  // comes out in the order a layers palette shows.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    CPSDLayer* layer = it->get();
    if (layer->IsGroupEnd()) {
      if (!group) return false;
      group = group->parent;
      continue;
    }
    if (!group) {
      if (rootLayers.Push(layer) < 0) return false;
    } else if (!layer->SetParent(group)) {
      return false;
    }
    if (layer->IsGroup()) group = layer;
  }
  return group == nullptr;
}

bool CPSDDocument::AddBackgroundLayer() {
  auto layer = std::make_unique<CPSDLayer>(this);
  static const char kName[] = "BackGround";
  layer->SetName(kName, sizeof kName - 1);
  layer->SetRect({0, 0, width, height});
  layer->SetChannelCount(ColorChannelCount());
  const std::vector<uint8_t>& composite = CompositeData();
  if (!layer->SetChannelData(composite.data(), composite.size())) return false;
  layers.push_back(std::move(layer));
  return true;
}

}  // namespace tandrel
