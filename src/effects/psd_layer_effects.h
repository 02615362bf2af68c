#pragma once
#include <cstdint>

namespace tandrel {

class CPSDStream;

// A layer's effects set: master switch and one slot per effect kind.
class CPSDLayerEffects {
 public:
  CPSDLayerEffects() = default;
  ~CPSDLayerEffects();
  CPSDLayerEffects(const CPSDLayerEffects&) = delete;
  CPSDLayerEffects& operator=(const CPSDLayerEffects&) = delete;

  bool ReadDescriptorBlock(CPSDStream& file, uint32_t length);
  bool ReadLegacyBlock(CPSDStream& file, uint32_t length);
  void ClearEffects();

  uint8_t masterSwitch = 1;
};

}  // namespace tandrel
