// Layer info sub-section: layer count, the records, then every layer's channel data.
#include <cstdlib>

#include "psd/psd_document.h"

namespace tandrel {

// Reads the section length, then the signed layer count, then every layer record, then every
// layer's channel data in record order. The new layers are appended after any that `layers`
// already holds, and `consumed` includes the length field itself, so the caller can add it to its
// own total.
bool CPSDDocument::ReadLayerInfo(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "layer info");
  const uint64_t start = file.Position();
  uint64_t length;
  if (!file.ReadSectionLength(length)) return false;
  // The width of the length field is whatever ReadSectionLength took; it is kept so that
  // `consumed` covers it.
  const uint64_t lengthBytes = file.Position() - start;
  if (length == 0) {
    consumed = lengthBytes;
    return true;
  }
  if (length > file.Remaining())
    return file.FailAt(start, "length " + std::to_string(length) + " runs past the end of the file");
  int16_t storedCount;
  if (!file.ReadBE16(storedCount)) return false;
  // A negative count sets the flag, and its magnitude is the count: a stored -3 gives three
  // layers. Widening to int first lets -32768 become 32768.
  mergedAlphaIsTransparency = storedCount < 0;
  const int count = std::abs(int{storedCount});
  // Every record takes at least 34 bytes; a count the section cannot hold is corrupt.
  if (uint64_t(count) * 34 > file.Remaining())
    return file.Fail(std::to_string(count) + " layer records cannot fit in the rest of the file");

  // This call's records start at `first`, past any layers an earlier call added.
  const size_t first = layers.size();
  for (int i = 0; i < count; ++i) layers.push_back(std::make_unique<CPSDLayer>(this));

  // The 2 is for the count field. The section length excludes its own length field.
  uint64_t used = 2;
  for (int i = 0; i < count; ++i) {
    CPSDStream::Scope record(file, "layer record " + std::to_string(i));
    uint64_t size = 0;
    if (!layers[first + i]->ReadLayerRecord(file, size)) return false;
    used += size;
  }
  // Channel data starts only after the last record, in the same layer order, so every record must
  // be read first.
  for (int i = 0; i < count; ++i) {
    CPSDLayer& layer = *layers[first + i];
    CPSDStream::Scope channels(file, "channel data of layer " + std::to_string(i) + " '" + layer.name + "'");
    uint64_t size = 0;
    if (!layer.ReadChannelData(file, size)) return false;
    used += size;
  }
  if (used > length)
    return file.Fail("records and channel data take " + std::to_string(used) + " bytes, more than the length " +
                     std::to_string(length));
  // Bytes the records and channel data leave unused are skipped, so the stream ends at the
  // section's end.
  if (used < length && !file.Skip(length - used)) return false;
  consumed = length + lengthBytes;
  return true;
}

}  // namespace tandrel
