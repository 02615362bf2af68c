// Image data section: the composite image, every channel's plane in turn.
#include "psd/channel_decoders.h"
#include "psd/psd_document.h"

namespace tandrel {

bool CPSDDocument::ReadImageData(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "image data");
  if (!file.ReadBE16(compositeCompression)) return false;
  if (compositeCompression > kCompressionZipPrediction)
    return file.Fail("unknown compression " + std::to_string(compositeCompression));
  const uint64_t rows = uint64_t{channelCount} * (height > 0 ? uint64_t(height) : 0);
  const uint64_t rowBytes = PlaneRowBytes(width, depth);
  uint64_t used = 0;
  if (compositeCompression == kCompressionZip || compositeCompression == kCompressionZipPrediction) {
    // No compressed length is stored: the planes are left zero, sized only as
    // far as the rest of the file could have held them.
    const uint64_t size = rows * rowBytes;
    if (size > file.Remaining() * PsdLimits::kZlibOutputPerInputByte)
      return file.Fail("ZIP composite of " + std::to_string(size) + " bytes cannot be filled by the rest of the file");
    if (!file.ReserveDecoded(size)) return false;
    compositeData.assign(size, 0);
  } else if (!DecodePlane(file, 0, rowBytes, rows, compositeCompression, compositeData, used)) {
    return false;
  }
  consumed = 2 + used;
  return true;
}

}  // namespace tandrel
