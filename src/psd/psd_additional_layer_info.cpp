// Additional layer information blocks of one layer record.
#include <cstring>

#include "effects/psd_layer_effects.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"
#include "stream/text_encoding.h"

namespace tandrel {

namespace {
bool IsKey(const char key[4], const char* expected) { return std::memcmp(key, expected, 4) == 0; }

// A 'luni' block: a count of UTF-16 code units, then the units big-endian.
// Trailing zero units (some writers add one) are dropped; a block whose
// count runs past its end gives nothing.
std::string UnicodeNameOf(const std::vector<uint8_t>& data) {
  if (data.size() < 4) return {};
  const uint64_t count = (uint64_t{data[0]} << 24) | (uint64_t{data[1]} << 16) | (uint64_t{data[2]} << 8) | data[3];
  if (count > (data.size() - 4) / 2) return {};
  std::u16string units(static_cast<size_t>(count), u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>((data[4 + 2 * i] << 8) | data[5 + 2 * i]);
  while (!units.empty() && units.back() == u'\0') units.pop_back();
  return Utf16ToUtf8(units);
}

}  // namespace

bool CPSDLayer::ReadAdditionalLayerInfo(CPSDStream& file, uint64_t size) {
  std::vector<CPSDInfoBlock> kept;
  uint64_t used = 0;
  while (used < size) {
    char signature[4], key[4];
    uint64_t length;
    if (!file.ReadExact(signature, 4) || !file.ReadExact(key, 4)) return false;
    CPSDStream::Scope scope(file, "additional info '" + CleanText(std::string_view(key, 4), CleanFor::kFileCode) + "'");
    if (!file.CheckBlockSignature(signature)) return false;
    const uint64_t lengthAt = file.Position();
    if (!file.ReadBlockLength(key, length)) return false;
    const uint64_t headerBytes = 8 + (file.Position() - lengthAt);
    if (length > file.Remaining()) return file.Fail("length " + std::to_string(length) + " runs past the end of the file");

    // Only the widened keys have lengths past 32 bits, and none of those is read here.
    if (IsKey(key, "lyvr") || IsKey(key, "lyid")) {
      if (length != 4) return file.Fail("length must be 4, is " + std::to_string(length));
      if (!file.ReadBE32(IsKey(key, "lyvr") ? layerVersion : layerId)) return false;
    } else if (IsKey(key, "lrFX")) {
      // The legacy block counts only for a layer without effects so far: an
      // "lfx2" block wins whichever comes first.
      if (effects) {
        if (!file.Skip(length)) return false;
      } else {
        effects = std::make_unique<CPSDLayerEffects>();
        if (!effects->ReadLegacyBlock(file, uint32_t(length))) return false;
      }
    } else if (IsKey(key, "lfx2")) {
      if (effects) effects->ClearEffects();
      else effects = std::make_unique<CPSDLayerEffects>();
      if (!effects->ReadDescriptorBlock(file, uint32_t(length))) return false;
    } else if ((IsKey(key, "vmsk") || IsKey(key, "vsms")) && !vectorMask) {
      // Photoshop CS6 and later write "vsms" in the layout of "vmsk". The
      // first of them counts; a later one is kept like any other block.
      vectorMask = std::make_unique<CPSDMaskImage>();
      vectorMask->rect = {0, 0, document->width, document->height};
      vectorMask->data.resize(length);
      if (!file.ReadExact(vectorMask->data.data(), length)) return false;
    } else {
      CPSDInfoBlock& block = kept.emplace_back();
      std::memcpy(block.key, key, 4);
      block.data.resize(length);
      if (!file.ReadExact(block.data.data(), length)) return false;
    }
    used += length + headerBytes;
    // Some writers leave one odd byte at the end of the extra data.
    if (size > used && size - used == 1) {
      if (!file.Skip(1)) return false;
      ++used;
    }
  }
  infoBlocks = std::move(kept);
  unicodeName.clear();
  for (const CPSDInfoBlock& block : infoBlocks) {
    if (!IsKey(block.key, "luni")) continue;
    unicodeName = UnicodeNameOf(block.data);
    // Kept only where it says more than the single-byte name.
    if (unicodeName == Cp1251ToUtf8(name)) unicodeName.clear();
    break;
  }
  return true;
}

}  // namespace tandrel
