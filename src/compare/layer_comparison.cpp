#include "compare/layer_comparison.h"

#include <cstring>
#include <vector>

#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// Decodes both planes row by row and compares the rows: the decoded planes
// are never held whole.
bool SameDecodedRows(const StoredPlane& a, const StoredPlane& b) {
  thread_local CPlaneRowReader readerA, readerB;
  readerA.Open(a);
  readerB.Open(b);
  uint64_t compared = 0;
  for (;;) {
    const uint8_t* rowA = readerA.NextRow();
    const uint8_t* rowB = readerB.NextRow();
    if (!rowA || !rowB) return !rowA && !rowB && compared == a.DecodedSize();
    if (std::memcmp(rowA, rowB, a.rowBytes) != 0) return false;
    compared += a.rowBytes;
  }
}

// Both absent, or both present with equal rectangles, sizes and bytes.
bool SameMaskImage(const CPSDMaskImage* a, const CPSDMaskImage* b, uint16_t depth) {
  if (!a || !b) return a == b;
  return a->rect == b->rect && SamePlane(a->Plane(depth), b->Plane(depth));
}

}  // namespace

uint16_t DocumentDepth(const CPSDLayer& layer) { return layer.document ? layer.document->depth : 0; }

// Whole decoded planes, sizes included (a plane that came out shorter must
// not be read past its end). The same data stored the same way is the same
// plane without decoding it.
bool SamePlane(const StoredPlane& a, const StoredPlane& b) {
  const uint64_t size = a.DecodedSize();
  if (size != b.DecodedSize()) return false;
  if (size == 0) return true;
  const bool sameStorage = a.compression == b.compression && a.size == b.size;
  if (sameStorage && a.compression == kCompressionRaw) return std::memcmp(a.bytes, b.bytes, a.size) == 0;
  if (sameStorage && a.rowBytes == b.rowBytes && std::memcmp(a.bytes, b.bytes, a.size) == 0) return true;
  if (a.rowBytes != b.rowBytes || a.rowBytes == 0) {
    std::vector<uint8_t> planeA, planeB;
    DecodeStoredPlane(a, planeA);
    DecodeStoredPlane(b, planeB);
    return planeA == planeB;
  }
  return SameDecodedRows(a, b);
}

bool IsSameLayer(const CPSDLayer& self, const CPSDLayer& other) {
  if (DocumentDepth(self) != DocumentDepth(other)) return false;
  if (self.IsVisible() != other.IsVisible()) return false;
  if (!(self.rect == other.rect)) return false;
  if (self.channels.size() != other.channels.size()) return false;
  for (size_t k = 0; k < self.channels.size(); ++k) {
    // Mask channels (-2, -3) are compared as the layer mask below. Channel k
    // pairs with channel k, whatever the ids say.
    if (self.channels[k].id < -1) continue;
    // Both planes cover the same rectangle at the same depth.
    if (!SamePlane(self.ChannelPlane(k), other.ChannelPlane(k))) return false;
  }
  const uint16_t depth = DocumentDepth(self);
  if (!SameMaskImage(self.layerMask.get(), other.layerMask.get(), depth)) return false;
  if (!SameMaskImage(self.vectorMask.get(), other.vectorMask.get(), depth)) return false;
  return true;
}

}  // namespace tandrel
