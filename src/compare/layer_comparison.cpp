#include "compare/layer_comparison.h"

#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

uint16_t DocumentDepth(const CPSDLayer& layer) { return layer.document ? layer.document->depth : 0; }

// Both absent, or both present with equal rectangles and equal bytes.
bool SameMaskImage(const CPSDMaskImage* a, const CPSDMaskImage* b) {
  if (!a || !b) return a == b;
  return a->rect == b->rect && a->data == b->data;
}

}  // namespace

bool IsSameLayer(const CPSDLayer& self, const CPSDLayer& other) {
  if (DocumentDepth(self) != DocumentDepth(other)) return false;
  if (self.IsVisible() != other.IsVisible()) return false;
  if (!(self.rect == other.rect)) return false;
  if (self.channels.size() != other.channels.size()) return false;
  for (size_t k = 0; k < self.channels.size(); ++k) {
    // Mask channels (-2, -3) are compared as the layer mask below. Channel k
    // pairs with channel k, whatever the ids say.
    if (self.channels[k].id < -1) continue;
    // Whole decoded planes, sizes included: both planes cover the same
    // rectangle at the same depth, and a plane that came out shorter must not
    // be read past its end.
    if (self.channels[k].data != other.channels[k].data) return false;
  }
  if (!SameMaskImage(self.layerMask.get(), other.layerMask.get())) return false;
  if (!SameMaskImage(self.vectorMask.get(), other.vectorMask.get())) return false;
  return true;
}

}  // namespace tandrel
