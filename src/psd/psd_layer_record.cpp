// One layer record: the fixed part, then the extra data (mask data, blending
// ranges, name and additional layer information).
#include <cstring>

#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {
bool ReadRect(CPSDStream& file, PsdRect& rect) {
  // Stored as top, left, bottom, right.
  return file.ReadBE32(rect.top) && file.ReadBE32(rect.left) && file.ReadBE32(rect.bottom) &&
         file.ReadBE32(rect.right);
}

bool CheckRect(CPSDStream& file, const PsdRect& rect, const char* what) {
  if (rect.right >= rect.left && rect.bottom >= rect.top) return true;
  return file.Fail(std::string(what) + " has right below left or bottom above top");
}
}  // namespace

bool CPSDLayer::ReadLayerRecord(CPSDStream& file, uint64_t& consumed) {
  int16_t channelCount;
  if (!ReadRect(file, rect) || !file.ReadBE16(channelCount)) return false;
  if (!CheckRect(file, rect, "layer rectangle")) return false;
  if (channelCount < 0) return file.Fail("negative channel count " + std::to_string(channelCount));
  if (uint64_t(channelCount) * 6 > file.Remaining()) return file.Fail("channel list runs past the end of the file");
  channels.resize(static_cast<size_t>(channelCount));
  for (CPSDChannel& channel : channels)
    if (!file.ReadBE16(channel.id) || !file.ReadBE32(channel.length)) return false;

  char blendSignature[4];
  uint32_t extraLength;
  if (!file.ReadExact(blendSignature, 4) || !file.ReadExact(blendModeKey, 4) || !file.ReadByte(opacity) ||
      !file.ReadByte(clipping) || !file.ReadByte(flags) || !file.ReadByte(filler) || !file.ReadBE32(extraLength))
    return false;
  if (std::memcmp(blendSignature, "8BIM", 4) != 0) return file.Fail("blend mode signature is not 8BIM");

  uint64_t mask = 0, ranges = 0, nameSize = 0;
  if (!ReadLayerMaskData(file, mask) || !ReadBlendingRanges(file, ranges) || !ReadLayerName(file, nameSize))
    return false;
  const uint64_t fixedParts = mask + ranges + nameSize;
  if (fixedParts > extraLength)
    return file.Fail("mask data, blending ranges and name take " + std::to_string(fixedParts) +
                     " bytes, more than the extra data length " + std::to_string(extraLength));
  if (!ReadAdditionalLayerInfo(file, extraLength - fixedParts)) return false;
  consumed = 30 + 6 * uint64_t(channelCount) + 4 + extraLength;
  DecideLayerMask();
  return true;
}

// A layer gets a mask image when it has one channel more than colour,
// transparency and (for a vector mask that matters) the vector mask need.
void CPSDLayer::DecideLayerMask() {
  int extra = static_cast<int>(channels.size()) - document->ColorChannelCount() - 1;
  if (vectorMask && !IsPixelDataIrrelevant()) --extra;
  if (extra > 0 && maskDataLength != 0) {
    layerMask = std::make_unique<CPSDMaskImage>();
    layerMask->rect = maskDataLength == 36 ? maskRealRect : maskRect;
  }
}

bool CPSDLayer::ReadLayerMaskData(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "layer mask data");
  if (!file.ReadBE32(maskDataLength)) return false;
  if (maskDataLength != 0 && maskDataLength != 20 && maskDataLength != 36)
    return file.Fail("mask data length " + std::to_string(maskDataLength) + " is not 0, 20 or 36");
  if (maskDataLength != 0) {
    if (!ReadRect(file, maskRect) || !file.ReadByte(maskDefaultColor) || !file.ReadByte(maskFlags)) return false;
    if (maskDataLength == 20) {
      if (!file.Skip(2)) return false;
    } else {
      if (!file.ReadByte(maskRealFlags) || !file.ReadByte(maskRealBackground) || !ReadRect(file, maskRealRect))
        return false;
    }
  }
  consumed = uint64_t{maskDataLength} + 4;
  return true;
}

bool CPSDLayer::ReadBlendingRanges(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "blending ranges");
  uint32_t length;
  if (!file.ReadBE32(length)) return false;
  if (length > file.Remaining()) return file.Fail("length " + std::to_string(length) + " runs past the end of the file");
  blendingRanges.resize(length);
  if (!file.ReadExact(blendingRanges.data(), length)) return false;
  consumed = uint64_t{length} + 4;
  return true;
}

bool CPSDLayer::ReadLayerName(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "layer name");
  uint8_t length;
  if (!file.ReadByte(length)) return false;
  name.resize(length);
  if (!file.ReadExact(name.data(), length)) return false;
  // Length byte and name are padded to a multiple of 4.
  const uint64_t total = (1 + uint64_t{length} + 3) / 4 * 4;
  if (!file.Skip(total - 1 - length)) return false;
  consumed = total;
  return true;
}

}  // namespace tandrel
