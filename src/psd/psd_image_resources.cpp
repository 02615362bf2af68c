// Image resources section: a sequence of resource blocks, kept as stored.
#include "psd/psd_document.h"

namespace tandrel {

// Blocks are read until their sizes sum to the section length. A block that overshoots fails the
// load, and `resources` changes only on success.
bool CPSDDocument::ReadImageResources(CPSDStream& file, uint64_t& consumed) {
  CPSDStream::Scope scope(file, "image resources");
  uint32_t length;
  if (!file.ReadBE32(length)) return false;
  if (length > file.Remaining()) return file.Fail("length " + std::to_string(length) + " runs past the end of the file");
  std::vector<CPSDImageResource> read;
  uint64_t sum = 0;
  while (sum < length) {
    read.emplace_back();
    uint64_t blockSize = 0;
    CPSDStream::Scope blockScope(file, "resource " + std::to_string(read.size()));
    if (!ReadImageResource(file, read.back(), blockSize)) return false;
    sum += blockSize;
    if (sum > length) return file.Fail("resource block runs past the section length " + std::to_string(length));
  }
  resources = std::move(read);
  // The 4 counts the section's own length field.
  consumed = sum + 4;
  return true;
}

bool CPSDDocument::ReadImageResource(CPSDStream& file, CPSDImageResource& resource, uint64_t& consumed) {
  uint8_t nameLength;
  if (!file.ReadExact(resource.type, 4) || !file.ReadBE16(resource.id) || !file.ReadByte(nameLength)) return false;
  resource.name.resize(nameLength);
  if (!file.ReadExact(resource.name.data(), nameLength)) return false;
  // The length byte and the name together occupy an even number of bytes.
  const uint64_t namePad = nameLength % 2 == 0 ? 1 : 0;
  uint32_t size;
  if (!file.Skip(namePad) || !file.ReadBE32(size)) return false;
  if (size > file.Remaining()) return file.Fail("data size " + std::to_string(size) + " runs past the end of the file");
  resource.data.resize(size);
  if (!file.ReadExact(resource.data.data(), size)) return false;
  // Data is padded to an even size: 5 bytes take one pad byte.
  const uint64_t dataPad = size % 2;
  if (!file.Skip(dataPad)) return false;
  // For example, an empty name with 5 data bytes gives 4+2+1+0+1+4+5+1 = 18 bytes.
  consumed = 4 + 2 + 1 + nameLength + namePad + 4 + uint64_t{size} + dataPad;
  return true;
}

}  // namespace tandrel
