// Layer and mask information section: layer info, global layer mask info and
// the tagged blocks that follow them (among them "Lr16" and "Lr32" with the
// layers of 16- and 32-bit documents).
#include <cstring>

#include "psd/psd_document.h"
#include "stream/text_encoding.h"

namespace tandrel {

bool CPSDDocument::ReadLayerAndMaskInfo(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "layer and mask information");
  const uint64_t start = file.Position();
  uint64_t length;
  if (!file.ReadSectionLength(length)) return false;
  if (length > file.Remaining())
    return file.FailAt(start, "length " + std::to_string(length) + " runs past the end of the file");
  consumed = length + (file.Position() - start);
  // An empty section holds no layers; what follows is the image data.
  if (length == 0) return true;
  uint64_t used = 0;
  if (!ReadLayerInfo(file, used)) return false;
  if (used > length) return file.Fail("layer info is longer than the section");
  // Fewer bytes than a length field are padding after the layer info.
  if (length - used < 4) return file.Skip(length - used);

  uint64_t maskInfo = 0;
  if (!ReadGlobalLayerMaskInfo(file, maskInfo)) return false;
  used += maskInfo;
  if (used > length) return file.Fail("global layer mask info runs past the section");
  if (used == length) return true;

  uint64_t tagged = 0;
  if (!ReadTaggedBlocks(file, length - used, tagged)) return false;
  used += tagged;
  return used >= length || file.Skip(length - used);
}

bool CPSDDocument::ReadGlobalLayerMaskInfo(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "global layer mask info");
  uint32_t length;
  if (!file.ReadBE32(length)) return false;
  globalMaskLength = length;
  if (length == 0) {
    consumed = 4;
    return true;
  }
  if (length < 13) return file.Fail("length " + std::to_string(length) + " is shorter than 13");
  if (!file.ReadBE16(overlayColorSpace) || !file.ReadBE16Array(globalMaskColor, 4) ||
      !file.ReadBE16(globalMaskOpacity) || !file.ReadByte(globalMaskKind) || !file.Skip(length - 13))
    return false;
  consumed = uint64_t{length} + 4;
  return true;
}

bool CPSDDocument::ReadTaggedBlocks(CPSDStream& file, uint64_t remaining, uint64_t& consumed) {
  consumed = 0;
  if (remaining < 12) return true;
  uint64_t total = 0;
  for (;;) {
    char signature[4], key[4];
    if (!file.ReadExact(signature, 4) || !file.ReadExact(key, 4)) return false;
    CPSDStream::Scope scope(file, "tagged block '" + CleanText(std::string_view(key, 4), CleanFor::kFileCode) + "'");
    if (!file.CheckBlockSignature(signature)) return false;
    uint64_t content = 0;
    // 16- and 32-bit documents keep their layers in these blocks.
    if (std::memcmp(key, "Lr16", 4) == 0 || std::memcmp(key, "Lr32", 4) == 0) {
      if (!ReadLayerInfo(file, content)) return false;
    } else {
      const uint64_t start = file.Position();
      uint64_t length;
      if (!file.ReadBlockLength(key, length)) return false;
      // The section lies within the file: a length past the file's end runs past it too.
      if (length > file.Remaining())
        return file.FailAt(start, "block runs past the end of the layer and mask section");
      content = (file.Position() - start) + length;
      file.Skip(length);
    }
    if (content % 4 != 0) {
      const uint64_t fill = 4 - content % 4;
      if (!file.Skip(fill)) return false;
      content += fill;
    }
    total += 8 + content;
    if (total > remaining) return file.Fail("block runs past the end of the layer and mask section");
    if (remaining - total < 12) break;
  }
  consumed = total;
  return true;
}

}  // namespace tandrel
