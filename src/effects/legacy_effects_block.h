#pragma once
#include <cstdint>

#include "effects/effect_values.h"

namespace tandrel {

class CPSDStream;

// Values of the records of an "lrFX" block, as the effect classes take them.
struct LegacyShadowRecord {
  int32_t blur = 0, intensity = 0, angle = 0, distance = 0;
  EffectColor color{};
  int32_t blendMode = 0;
  uint8_t enabled = 0, useGlobalAngle = 0, opacity = 0;
};

struct LegacyGlowRecord {
  int32_t blur = 0, intensity = 0;
  EffectColor color{};
  int32_t blendMode = 0;
  uint8_t enabled = 0, opacity = 0, invert = 0;
};

struct LegacyBevelRecord {
  uint32_t version = 0;
  int32_t angle = 0, strength = 0, blur = 0;
  int32_t highlightMode = 0, shadowMode = 0;
  EffectColor highlightColor{}, shadowColor{};
  uint8_t style = 0, highlightOpacity = 0, shadowOpacity = 0, enabled = 0, useGlobalAngle = 0, direction = 0;
};

struct LegacySolidFillRecord {
  int32_t blendMode = 0;
  EffectColor color{};
  uint8_t opacity = 0, enabled = 0;
};

// Record body readers: each starts at the record's 32-bit size S, reads the
// body, and reports the bytes it occupies (S + 4). `available` is what is left
// of the block from the size field on; a record running past it, or one
// shorter than the fields it must hold, fails.
bool ReadCommonState(CPSDStream& file, uint64_t available, uint8_t& masterSwitch, uint64_t& bytes);
bool ReadShadowRecord(CPSDStream& file, uint64_t available, LegacyShadowRecord& record, uint64_t& bytes);
bool ReadGlowRecord(CPSDStream& file, uint64_t available, bool inner, LegacyGlowRecord& record, uint64_t& bytes);
bool ReadBevelRecord(CPSDStream& file, uint64_t available, LegacyBevelRecord& record, uint64_t& bytes);
bool ReadSolidFillRecord(CPSDStream& file, uint64_t available, LegacySolidFillRecord& record, uint64_t& bytes);

}  // namespace tandrel
