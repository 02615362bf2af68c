#include "compare/layer_comparison.h"

#include <cstring>
#include <vector>

#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// Decoded planes up to this size are kept in a buffer of the thread for the
// next pair; a larger one is let go after its comparison.
constexpr uint64_t kKeptBufferLimit = 64ull << 20;

bool IsZip(const StoredPlane& plane) {
  return plane.compression == kCompressionZip || plane.compression == kCompressionZipPrediction;
}

// One side of a comparison of decoded rows. A plane whose check its document
// left pending is decoded whole and checked in the same pass, and the
// document told when it is sound. Of the checked ones, a ZIP plane is
// inflated whole in one call (the faster inflater) and any other read row by
// row.
class CRowSource {
 public:
  explicit CRowSource(std::vector<uint8_t>& whole) : whole_(whole) {}

  void Open(const StoredPlane& plane, const CPSDDocument* document) {
    row_ = 0;
    rows_ = 0;
    rowBytes_ = plane.rowBytes;
    const bool pending = document && document->ChecksPending() && plane.compression != kCompressionRaw;
    wholeUsed_ = plane.Present() && (pending || (IsZip(plane) && plane.DecodedSize() <= kKeptBufferLimit));
    if (!wholeUsed_) {
      reader_.Open(plane);
      return;
    }
    rows_ = plane.rows;
    if (whole_.size() < plane.DecodedSize()) whole_.resize(plane.DecodedSize());
    bool rowsFull = true;
    if (!pending)
      DecodeStoredPlane(plane, whole_.data());
    else if (DecodeAndCheckStoredPlane(plane, whole_.data(), rowsFull))
      document->NoteSoundPlane(plane.bytes, rowsFull);
  }

  const uint8_t* NextRow() {
    if (!wholeUsed_) return reader_.NextRow();
    return row_ < rows_ ? whole_.data() + row_++ * rowBytes_ : nullptr;
  }

  void Close() {
    if (whole_.size() <= kKeptBufferLimit) return;
    whole_.clear();
    whole_.shrink_to_fit();
  }

 private:
  std::vector<uint8_t>& whole_;
  CPlaneRowReader reader_;
  bool wholeUsed_ = false;
  uint64_t row_ = 0, rows_ = 0, rowBytes_ = 0;
};

// Decodes both planes and compares their rows as they come: a plane read row
// by row is never held whole, and the first differing row ends the work.
bool SameDecodedRows(const StoredPlane& a, const CPSDDocument* documentA, const StoredPlane& b,
                     const CPSDDocument* documentB) {
  thread_local std::vector<uint8_t> wholeA, wholeB;
  thread_local CRowSource sourceA(wholeA), sourceB(wholeB);
  sourceA.Open(a, documentA);
  sourceB.Open(b, documentB);
  uint64_t compared = 0;
  bool same = false;
  for (;;) {
    const uint8_t* rowA = sourceA.NextRow();
    const uint8_t* rowB = sourceB.NextRow();
    if (!rowA || !rowB) {
      same = !rowA && !rowB && compared == a.DecodedSize();
      break;
    }
    if (std::memcmp(rowA, rowB, a.rowBytes) != 0) break;
    compared += a.rowBytes;
  }
  sourceA.Close();
  sourceB.Close();
  return same;
}

// Whole decoded planes, sizes included (a plane that came out shorter must
// not be read past its end). The same data stored the same way is the same
// plane without decoding it. The documents, when given, hear of ZIP streams
// found sound on the way. `decoded` is set when the planes had to be decoded.
bool SamePlaneOf(const StoredPlane& a, const CPSDDocument* documentA, const StoredPlane& b,
                 const CPSDDocument* documentB, bool& decoded) {
  const uint64_t size = a.DecodedSize();
  if (size != b.DecodedSize()) return false;
  if (size == 0) return true;
  const bool sameStorage = a.compression == b.compression && a.size == b.size && a.countBytes == b.countBytes;
  if (sameStorage && a.compression == kCompressionRaw) return std::memcmp(a.bytes, b.bytes, a.size) == 0;
  if (sameStorage && a.rowBytes == b.rowBytes && std::memcmp(a.bytes, b.bytes, a.size) == 0) return true;
  decoded = true;
  if (a.rowBytes != b.rowBytes || a.rowBytes == 0) {
    std::vector<uint8_t> planeA, planeB;
    DecodeStoredPlane(a, planeA);
    DecodeStoredPlane(b, planeB);
    return planeA == planeB;
  }
  return SameDecodedRows(a, documentA, b, documentB);
}

// Both absent, or both present with equal rectangles, sizes and bytes.
bool SameMaskImage(const CPSDMaskImage* a, const CPSDLayer& layerA, const CPSDMaskImage* b, const CPSDLayer& layerB,
                   uint16_t depth, bool& decoded) {
  if (!a || !b) return a == b;
  return a->rect == b->rect &&
         SamePlaneOf(a->Plane(depth), layerA.document, b->Plane(depth), layerB.document, decoded);
}

bool SameLayerPlanes(const CPSDLayer& self, const CPSDLayer& other, bool& decoded) {
  if (DocumentDepth(self) != DocumentDepth(other)) return false;
  if (self.IsVisible() != other.IsVisible()) return false;
  if (!(self.rect == other.rect)) return false;
  if (self.channels.size() != other.channels.size()) return false;
  for (size_t k = 0; k < self.channels.size(); ++k) {
    // Mask channels (-2, -3) are compared as the layer mask below. Channel k
    // pairs with channel k, whatever the ids say.
    if (self.channels[k].id < -1) continue;
    // Both planes cover the same rectangle at the same depth.
    if (!SamePlaneOf(self.ChannelPlane(k), self.document, other.ChannelPlane(k), other.document, decoded))
      return false;
  }
  const uint16_t depth = DocumentDepth(self);
  if (!SameMaskImage(self.layerMask.get(), self, other.layerMask.get(), other, depth, decoded)) return false;
  if (!SameMaskImage(self.vectorMask.get(), self, other.vectorMask.get(), other, depth, decoded)) return false;
  return true;
}

}  // namespace

uint16_t DocumentDepth(const CPSDLayer& layer) { return layer.document ? layer.document->depth : 0; }

bool SamePlane(const StoredPlane& a, const StoredPlane& b) {
  bool decoded = false;
  return SamePlaneOf(a, nullptr, b, nullptr, decoded);
}

bool IsSameLayer(const CPSDLayer& self, const CPSDLayer& other, bool* storedAlike) {
  bool decoded = false;
  const bool same = SameLayerPlanes(self, other, decoded);
  if (storedAlike) *storedAlike = same && !decoded;
  return same;
}

}  // namespace tandrel
