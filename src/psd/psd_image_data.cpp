// Image data section: the composite image, every channel's plane in turn.
#include "psd/channel_decoders.h"
#include "psd/psd_document.h"

namespace tandrel {

// Reads the compression field, then treats the composite as channelCount x height rows of one row
// length. For example, 3 channels of 100 rows give 300 rows. A negative height counts as no rows.
bool CPSDDocument::ReadImageData(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "image data");
  if (!file.ReadBE16(compositeCompression)) return false;
  if (compositeCompression > kCompressionZipPrediction)
    return file.Fail("unknown compression " + std::to_string(compositeCompression));
  const uint64_t rows = uint64_t{channelCount} * (height > 0 ? uint64_t(height) : 0);
  const uint64_t rowBytes = PlaneRowBytes(width, depth);
  uint64_t used = 0;
  // The ZIP branches read none of the composite's bytes, so `used` stays 0 and consumed is only
  // the 2-byte compression field.
  if (compositeCompression == kCompressionZip || compositeCompression == kCompressionZipPrediction) {
    // No compressed length is stored: the planes are left zero, sized only as
    // far as the rest of the file could have held them.
    const uint64_t size = rows * rowBytes;
    // For example, 1000 bytes left in the file cap the composite at 1000 x kZlibOutputPerInputByte
    // bytes.
    if (size > file.Remaining() * PsdLimits::kZlibOutputPerInputByte)
      return file.Fail("ZIP composite of " + std::to_string(size) + " bytes cannot be filled by the rest of the file");
    if (!file.ReserveDecoded(size)) return false;
    compositeSize_ = size;
  } else {
    // Checked now, as every channel is, and decoded when someone asks.
    const uint64_t start = file.Position();
    if (!ReadStoredPlane(file, 0, rowBytes, rows, compositeCompression, compositeStored_, used)) return false;
    std::string message;
    uint64_t offset = 0;
    // The check's offset counts from the plane's start, so the error is reported at start +
    // offset.
    if (compositeStored_.bytes && compositeStored_.compression != kCompressionRaw &&
        !CheckStoredPlane(compositeStored_, message, offset))
      return file.FailAt(start + offset, message);
    // A plane with no bytes sizes the composite at rows x rowBytes, which are later filled with
    // zeros. A plane with bytes but nothing present gives 0.
    compositeSize_ = compositeStored_.bytes ? (compositeStored_.Present() ? compositeStored_.DecodedSize() : 0)
                                            : rows * rowBytes;
  }
  // Set in every branch, so the first CompositeData() call builds the buffer.
  compositePending_ = true;
  consumed = 2 + used;
  return true;
}

// The buffer is built once under the lock: compositeSize_ zero bytes, which the stored plane
// overwrites when it is present.
const std::vector<uint8_t>& CPSDDocument::CompositeData() const {
  std::lock_guard<std::mutex> guard(compositeLock_);
  if (compositePending_) {
    compositeData_.assign(compositeSize_, 0);
    if (compositeStored_.Present()) DecodeStoredPlane(compositeStored_, compositeData_.data());
    compositePending_ = false;
  }
  return compositeData_;
}

void CPSDDocument::SetCompositeData(std::vector<uint8_t> planes) {
  std::lock_guard<std::mutex> guard(compositeLock_);
  compositeData_ = std::move(planes);
  compositeStored_ = {};
  compositeSize_ = compositeData_.size();
  compositePending_ = false;
}

// Only data that can be decoded again is let go. Swapping with an empty vector frees the capacity,
// which clear() would keep.
void CPSDDocument::ReleaseDecodedComposite() {
  std::lock_guard<std::mutex> guard(compositeLock_);
  if (compositePending_ || !compositeStored_.Present()) return;
  std::vector<uint8_t>().swap(compositeData_);
  compositePending_ = true;
}

uint64_t CPSDDocument::CompositeSize() const {
  std::lock_guard<std::mutex> guard(compositeLock_);
  // While pending, the size comes from the stored plane, with no decode.
  return compositePending_ ? compositeSize_ : compositeData_.size();
}

}  // namespace tandrel
