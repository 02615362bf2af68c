#pragma once
#include <cstdint>
#include <vector>

#include "effects/effect_values.h"

namespace tandrel {

class CLFX2Field;

struct ColorStop {
  EffectColor color{};
  uint32_t stopType = 0;  // code
  int32_t location = 0;
  int32_t midpoint = 0;
  bool operator==(const ColorStop&) const = default;
};

struct TransparencyStop {
  uint8_t opacity = 0;
  int32_t location = 0;
  int32_t midpoint = 0;
  bool operator==(const TransparencyStop&) const = default;
};

// A gradient owned by an effect; "GrdF" of the "Grad" object picks the form.
class CGradientFill {
 public:
  virtual ~CGradientFill();
  virtual void Clear();
  // Reads the "Grad" object; fails only when the name cannot be copied.
  virtual bool ReadDescriptor(const CLFX2Field& gradientObject) = 0;
  // Form and name here; each form adds its own settings.
  virtual bool IsEqual(const CGradientFill* other) const;

  int32_t NameLength() const { return TextLength(name); }

  uint32_t form;      // "CstS" or "ClNs"
  EffectText name;    // absent when missing or empty

 protected:
  explicit CGradientFill(uint32_t formCode) : form(formCode) {}
  bool ReadName(const CLFX2Field& gradientObject);
};

// Custom stops.
class CGradientFillCstS : public CGradientFill {
 public:
  CGradientFillCstS();
  void Clear() override;
  bool ReadDescriptor(const CLFX2Field& gradientObject) override;
  bool IsEqual(const CGradientFill* other) const override;

  int32_t interpolation = 0;  // 16.16
  std::vector<ColorStop> colorStops;
  std::vector<TransparencyStop> transparencyStops;
};

// Color noise.
class CGradientFillClNs : public CGradientFill {
 public:
  CGradientFillClNs();
  bool ReadDescriptor(const CLFX2Field& gradientObject) override;
  bool IsEqual(const CGradientFill* other) const override;

  uint8_t showTransparency = 0;
  uint8_t vectorColor = 0;
  int32_t randomSeed = 0;
  int32_t roughness = 0;
  uint32_t colorModel = MakeCode("RGBC");
  EffectColor minimum{};
  EffectColor maximum{};
};

}  // namespace tandrel
