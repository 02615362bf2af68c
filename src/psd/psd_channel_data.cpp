// Channel image data of one layer: a compression value and the data of each
// channel, in the order of the channel list.
#include "psd/channel_decoders.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

bool CPSDLayer::ReadChannelData(CPSDStream& file, uint64_t& consumed) {
  uint64_t total = 0;
  for (size_t i = 0; i < channels.size(); ++i) {
    CPSDChannel& channel = channels[i];
    CPSDStream::Scope scope(file, "channel " + std::to_string(channel.id));
    // The stored length is what the next channel's place follows from: one
    // past the file's end is refused here, where the channel starts.
    if (channel.length > file.Remaining())
      return file.Fail("length " + std::to_string(channel.length) + " runs past the end of the file");
    // Some writers give channels of empty layers a length of 0: there is not
    // even a compression field to read.
    if (channel.length < 2) {
      if (!file.Skip(channel.length)) return false;
      total += channel.length;
      continue;
    }
    if (!file.ReadBE16(channel.compression)) return false;
    if (channel.compression > kCompressionZipPrediction)
      return file.Fail("unknown compression " + std::to_string(channel.compression));
    const uint64_t stored = channel.length - 2u;

    // Mask channels fill the layer mask, and only as the layer's last channel.
    const bool isMask = channel.id <= -2;
    const bool routed = !isMask || (layerMask && i + 1 == channels.size());
    const PsdRect& area = isMask ? (layerMask ? layerMask->rect : rect) : rect;
    const uint64_t rows = area.Height() > 0 ? uint64_t(area.Height()) : 0;
    const uint64_t rowBytes = PlaneRowBytes(area.Width(), document->depth);

    uint64_t used = 0;
    if (!routed || rows * rowBytes == 0) {
      if (!file.Skip(stored)) return false;
      used = stored;
    } else {
      StoredPlane& plane = isMask ? layerMask->stored : channel.stored;
      const uint64_t start = file.Position();
      if (!ReadStoredPlane(file, stored, rowBytes, rows, channel.compression, plane, used)) return false;
      // 32-bit samples are predicted in a shuffled byte order; they are
      // compared as stored and never shown.
      if (plane.compression == kCompressionZipPrediction)
        plane.predictionBytes = document->depth == 16 ? 2 : document->depth == 8 ? 1 : 0;
      // The rows are checked later, on the worker threads, as if here.
      if (plane.bytes && plane.compression != kCompressionRaw) file.DeferCheck(plane, start);
      // Raw and RLE data end where their structure says; a writer may pad
      // them up to the stored length, which is where the next channel starts.
      if (used < stored) {
        if (!file.Skip(stored - used)) return false;
        used = stored;
      }
    }
    total += 2 + used;
  }
  consumed = total;
  return true;
}

}  // namespace tandrel
