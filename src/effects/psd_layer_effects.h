#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "effects/psd_effect.h"

namespace tandrel {

class CPSDStream;

// A layer's effects set: master switch and one slot per effect kind, read
// from the object-based "lfx2" block or the older "lrFX" block.
class CPSDLayerEffects {
 public:
  CPSDLayerEffects() = default;
  ~CPSDLayerEffects();
  CPSDLayerEffects(const CPSDLayerEffects&) = delete;
  CPSDLayerEffects& operator=(const CPSDLayerEffects&) = delete;

  // Read a block whose data starts at the current position and is length
  // bytes long; on success the stream stands at the end of the block. A
  // failure is recorded on the stream with its reason.
  bool ReadDescriptorBlock(CPSDStream& file, uint32_t length);
  bool ReadLegacyBlock(CPSDStream& file, uint32_t length);
  // Destroys the effects; the master switch stays.
  void ClearEffects();

  // The effect in slot index, or null (empty slot, index above 9 as unsigned).
  CPSDEffect* GetEffect(int32_t index) const;
  // Both master switches on (nonzero) or both off.
  bool SameMasterSwitch(const CPSDLayerEffects& other) const;

  uint8_t masterSwitch = 1;
  std::array<std::unique_ptr<CPSDEffect>, kEffectKindCount> effects;
};

}  // namespace tandrel
