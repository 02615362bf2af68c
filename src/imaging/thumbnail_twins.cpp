#include "imaging/thumbnail_twins.h"

#include <cstring>

#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

// Equal storage decodes to equal bytes and meets the same check; with
// `knownBytes` the bytes are known to be equal.
bool PlanesStoredAlike(const StoredPlane& a, const StoredPlane& b, bool knownBytes = false) {
  if (a.compression != b.compression || a.size != b.size || a.rowBytes != b.rowBytes || a.rows != b.rows ||
      a.rowsFull != b.rowsFull || a.predictionBytes != b.predictionBytes || a.countBytes != b.countBytes || (a.bytes == nullptr) != (b.bytes == nullptr))
    return false;
  return knownBytes || a.bytes == nullptr || a.size == 0 || std::memcmp(a.bytes, b.bytes, a.size) == 0;
}

bool MasksAlike(const CPSDMaskImage* a, const CPSDMaskImage* b, uint16_t depth, bool planes, bool knownBytes) {
  if (!a || !b) return a == b;
  if (!(a->rect == b->rect)) return false;
  return planes ? PlanesStoredAlike(a->Plane(depth), b->Plane(depth), knownBytes) : a->data == b->data;
}

bool DocumentsAlike(const CPSDDocument& a, const CPSDDocument& b) {
  return a.width == b.width && a.height == b.height && a.colorMode == b.colorMode && a.depth == b.depth &&
         a.channelCount == b.channelCount && a.colorModeData == b.colorModeData;
}

// Notes `to` sound where `from`, stored alike, was found sound.
void CarryPlane(const CPSDDocument& fromDocument, const StoredPlane& from, const CPSDDocument& toDocument,
                const StoredPlane& to) {
  if (!to.bytes || !toDocument.PlaneCheckPending(to) || fromDocument.PlaneCheckPending(from)) return;
  toDocument.NoteSoundPlane(to.bytes, fromDocument.PlaneRowsFull(from));
}

}  // namespace

bool ThumbnailsAlike(const CPSDLayer& a, const CPSDLayer& b, bool colourPlanesAlike) {
  if (!DocumentsAlike(*a.document, *b.document) || !(a.rect == b.rect) || a.channels.size() != b.channels.size())
    return false;
  const uint16_t depth = a.document->depth;
  // The cheap fields first: most layers that differ differ there.
  for (size_t k = 0; k < a.channels.size(); ++k)
    if (a.channels[k].id != b.channels[k].id) return false;
  if (!MasksAlike(a.vectorMask.get(), b.vectorMask.get(), depth, false, false) ||
      !MasksAlike(a.layerMask.get(), b.layerMask.get(), depth, true, colourPlanesAlike))
    return false;
  // Channels -2 and -3 beside the layer mask are not the colour planes: a
  // twin's plane is noted sound only where its bytes were seen equal.
  for (size_t k = 0; k < a.channels.size(); ++k)
    if (!PlanesStoredAlike(a.ChannelPlane(k), b.ChannelPlane(k), colourPlanesAlike && a.channels[k].id >= -1))
      return false;
  return true;
}

void CarrySoundPlanes(const CPSDLayer& checked, const CPSDLayer& twin) {
  const CPSDDocument& from = *checked.document;
  const CPSDDocument& to = *twin.document;
  for (size_t k = 0; k < checked.channels.size() && k < twin.channels.size(); ++k)
    CarryPlane(from, checked.ChannelPlane(k), to, twin.ChannelPlane(k));
  if (checked.layerMask && twin.layerMask)
    CarryPlane(from, checked.layerMask->stored, to, twin.layerMask->stored);
}

}  // namespace tandrel
