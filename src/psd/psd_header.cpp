// File header and colour mode data: the first two sections of a PSD file.
#include <cstring>

#include "psd/psd_document.h"

namespace tandrel {

bool CPSDDocument::ReadHeader(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "file header");
  if (!file.ReadExact(signature, 4) || !file.ReadBE16(version) || !file.ReadExact(reserved, 6) ||
      !file.ReadBE16(channelCount) || !file.ReadBE32(height) || !file.ReadBE32(width) ||
      !file.ReadBE16(depth) || !file.ReadBE16(colorMode))
    return false;
  consumed = 26;
  if (std::memcmp(signature, "8BPS", 4) != 0) return file.Fail("not a PSD file (signature is not 8BPS)");
  if (version != 1) return file.Fail("unsupported format version " + std::to_string(version));
  const int32_t limit = file.Limits().maxDimension;
  if (width < 0 || height < 0 || width > limit || height > limit)
    return file.Fail("image size " + std::to_string(width) + " x " + std::to_string(height) +
                     " is outside 0 to " + std::to_string(limit));
  return true;
}

bool CPSDDocument::ReadColorModeData(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "color mode data");
  uint32_t length;
  if (!file.ReadBE32(length)) return false;
  if (length > file.Remaining()) return file.Fail("length " + std::to_string(length) + " runs past the end of the file");
  colorModeData.resize(length);
  if (!file.ReadExact(colorModeData.data(), length)) return false;
  consumed = uint64_t{length} + 4;
  return true;
}

}  // namespace tandrel
