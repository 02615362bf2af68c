// File header and colour mode data: the first two sections of a PSD file.
#include <algorithm>
#include <cstring>
#include <string>

#include "psd/psd_document.h"

namespace tandrel {

namespace {

constexpr uint64_t kHeaderBytes = kPsdHeaderBytes;
// Where the version stands: after the 4-byte signature.
constexpr uint64_t kVersionOffset = 4;

// The first bytes of a file that is not a PSD file, as a message can show them.
std::string SignatureText(const uint8_t* bytes, uint64_t count) {
  if (count == 0) return "the file is empty";
  std::string text = "signature \"";
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t c = bytes[i];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      text += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 15];
    }
  }
  return text + "\", not \"8BPS\"";
}

}  // namespace

bool CPSDDocument::ReadHeader(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "file header");
  // The signature says whether this is a PSD file at all, so it is checked
  // first and reported where it stands, whatever the file's length.
  const uint64_t size = file.Remaining();
  const uint64_t signatureBytes = std::min<uint64_t>(size, 4);
  const uint8_t* head = file.Peek(signatureBytes);
  if (signatureBytes < 4 || std::memcmp(head, "8BPS", 4) != 0)
    return file.Fail("not a PSD file (" + SignatureText(head, signatureBytes) + ")");
  if (size < kHeaderBytes)
    return file.Fail("the file is " + std::to_string(size) + " bytes, shorter than the " +
                     std::to_string(kHeaderBytes) + "-byte header");
  if (!file.ReadExact(signature, 4) || !file.ReadBE16(version) || !file.ReadExact(reserved, 6) ||
      !file.ReadBE16(channelCount) || !file.ReadBE32(height) || !file.ReadBE32(width) ||
      !file.ReadBE16(depth) || !file.ReadBE16(colorMode))
    return false;
  consumed = kHeaderBytes;
  // Version 2 is the large document format (PSB): the same sections, some
  // lengths wider (CPSDStream::SetLargeDocument) and larger images.
  if (version != 1 && version != 2)
    return file.FailAt(kVersionOffset, "unsupported format version " + std::to_string(version));
  file.SetLargeDocument(version == 2);
  const int32_t limit = version == 2 ? file.Limits().maxLargeDimension : file.Limits().maxDimension;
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
