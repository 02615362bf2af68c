/*
 * Holds a layer's effects, one owned slot per effect kind, and fills them from an "lfx2"
 * descriptor block. ReadDescriptorBlock reads two version words and the descriptor tree, checks
 * that the tree fits the block and skips the rest. It then sets the master switch and creates an
 * effect for each kind whose key the tree holds.
 */
#include "effects/psd_layer_effects.h"

#include <new>
#include <string>

#include "effects/lfx2_field.h"
#include "stream/psd_stream.h"

namespace tandrel {

CPSDLayerEffects::~CPSDLayerEffects() { ClearEffects(); }

void CPSDLayerEffects::ClearEffects() {
  for (auto& effect : effects) effect.reset();
}

CPSDEffect* CPSDLayerEffects::GetEffect(int32_t index) const {
  // The unsigned cast turns a negative index into a large one, so -1 becomes 4294967295 and yields
  // null.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kEffectKindCount)) return nullptr;
  return effects[static_cast<size_t>(index)].get();
}

bool CPSDLayerEffects::SameMasterSwitch(const CPSDLayerEffects& other) const {
  return (masterSwitch != 0) == (other.masterSwitch != 0);
}

bool CPSDLayerEffects::ReadDescriptorBlock(CPSDStream& file, uint32_t length) {
  try {
    uint32_t objectEffectsVersion, descriptorVersion;
    if (!file.ReadBE32(objectEffectsVersion) || !file.ReadBE32(descriptorVersion)) return false;
    // The tree lives only while the block is read; effects copy what they keep.
    CLFX2Field_Objc root;
    uint64_t bytes = 0;
    if (!root.Read(file, bytes)) return false;
    // The 8 extra bytes are the two version words read above.
    const uint64_t used = bytes + 8;
    if (used > length)
      return file.Fail("descriptor of " + std::to_string(used) + " bytes is longer than its block of " +
                       std::to_string(length));
    if (length - used > file.Remaining()) return file.Fail("file ends inside the effects block");
    if (!file.Skip(length - used)) return false;

    uint8_t master = 1;
    const CLFX2Field* masterItem = root.FindItem("masterFXSwitch");
    // A missing or non-boolean switch counts as on.
    if (!masterItem || !masterItem->GetBool(master)) master = 1;
    masterSwitch = master;

    for (int32_t kind = 0; kind < kEffectKindCount; ++kind) {
      auto& slot = effects[static_cast<size_t>(kind)];
      // Each slot is emptied first, so a kind absent from this descriptor keeps no effect from an
      // earlier read.
      slot.reset();
      const CLFX2Field* item = root.FindItem(EffectDescriptorKey(kind));
      if (!item) continue;
      slot = CreateEffect(kind);
      if (!slot->ReadDescriptor(*item)) {
        return file.Fail("effect '" + std::string(EffectDescriptorKey(kind)) + "': " +
                         std::string(slot->FailureReason()));
      }
      slot->kind = kind;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return file.Fail("out of memory while reading the effects descriptor");
  }
}

}  // namespace tandrel
