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

// Bytes of the mask parameters that a parameter-flags byte announces: user
// mask density (1), user mask feather (8), vector mask density (1), vector
// mask feather (8), in that order.
uint32_t MaskParameterBytes(uint8_t parameterFlags) {
  return ((parameterFlags & 0x01) ? 1 : 0) + ((parameterFlags & 0x02) ? 8 : 0) +
         ((parameterFlags & 0x04) ? 1 : 0) + ((parameterFlags & 0x08) ? 8 : 0);
}
}  // namespace

bool CPSDLayer::ReadLayerRecord(CPSDStream& file, uint64_t& consumed) {
  int16_t channelCount;
  // A rectangle with right below left or bottom above top is kept as stored:
  // it covers no pixels, and its channels are skipped by their stored lengths.
  if (!ReadRect(file, rect) || !file.ReadBE16(channelCount)) return false;
  if (channelCount < 0) return file.Fail("negative channel count " + std::to_string(channelCount));
  // Each entry: the id and the data's length (8 bytes in the large format).
  const uint64_t entryBytes = file.LargeDocument() ? 10 : 6;
  if (uint64_t(channelCount) * entryBytes > file.Remaining())
    return file.Fail("channel list runs past the end of the file");
  channels.resize(static_cast<size_t>(channelCount));
  for (CPSDChannel& channel : channels)
    if (!file.ReadBE16(channel.id) || !file.ReadSectionLength(channel.length)) return false;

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
  consumed = 30 + entryBytes * uint64_t(channelCount) + 4 + extraLength;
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
    layerMask->rect = maskHasRealFields ? maskRealRect : maskRect;
  }
}

// Mask data: rectangle, default colour and flags (18 bytes); from 36 bytes on
// the real user mask fields (18 bytes); when flags bit 4 is set, a
// parameter-flags byte and the parameters it announces. Photoshop pads the
// whole to a multiple of 4 (20, 28, 36, 40, 48, 56 bytes). The real user mask
// fields come before the parameters, as Photoshop writes them. The 20- and
// 36-byte forms are read without parameters whatever their flags say.
bool CPSDLayer::ReadLayerMaskData(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "layer mask data");
  if (!file.ReadBE32(maskDataLength)) return false;
  if (maskDataLength != 0) {
    if (maskDataLength < 20 || maskDataLength % 4 != 0)
      return file.Fail("mask data length " + std::to_string(maskDataLength) + " matches no mask data form");
    if (maskDataLength > file.Remaining())
      return file.Fail("mask data of " + std::to_string(maskDataLength) + " bytes runs past the end of the file");
    if (!ReadRect(file, maskRect) || !file.ReadByte(maskDefaultColor) || !file.ReadByte(maskFlags)) return false;
    uint32_t used = 18;
    maskHasRealFields = maskDataLength >= 36;
    if (maskHasRealFields) {
      if (!file.ReadByte(maskRealFlags) || !file.ReadByte(maskRealBackground) || !ReadRect(file, maskRealRect))
        return false;
      used += 18;
    }
    if ((maskFlags & 0x10) && maskDataLength != 20 && maskDataLength != 36) {
      // At least 28 bytes here: room for the parameter-flags byte.
      if (!file.ReadByte(maskParameterFlags)) return false;
      const uint32_t parameters = MaskParameterBytes(maskParameterFlags);
      used += 1 + parameters;
      if (used > maskDataLength)
        return file.Fail("mask parameters (flags " + std::to_string(maskParameterFlags) + ") run past the " +
                         std::to_string(maskDataLength) + " bytes of mask data");
      if (maskParameterFlags & 0x01 && !file.ReadByte(maskUserDensity)) return false;
      if (maskParameterFlags & 0x02 && !file.ReadBEDouble(maskUserFeather)) return false;
      if (maskParameterFlags & 0x04 && !file.ReadByte(maskVectorDensity)) return false;
      if (maskParameterFlags & 0x08 && !file.ReadBEDouble(maskVectorFeather)) return false;
    }
    // What is left is the padding to a multiple of 4, and nothing more.
    if ((used + 3) / 4 * 4 != maskDataLength)
      return file.Fail("mask data length " + std::to_string(maskDataLength) + " does not match the " +
                       std::to_string(used) + " bytes its flags announce");
    if (!file.Skip(maskDataLength - used)) return false;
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
