#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "effects/effect_values.h"
#include "effects/gradient_fill.h"
#include "effects/psd_contour.h"

namespace tandrel {

class CLFX2Field;
struct LegacyShadowRecord;
struct LegacyGlowRecord;
struct LegacyBevelRecord;
struct LegacySolidFillRecord;

// An effect's slot in its layer's effects set, in listing order.
enum EffectKind : int32_t {
  DropShadow = 0,
  InnerShadow = 1,
  OuterGlow = 2,
  InnerGlow = 3,
  BevelEmboss = 4,
  Satin = 5,
  ColorOverlay = 6,
  GradientOverlay = 7,
  PatternOverlay = 8,
  Stroke = 9,
};
constexpr int32_t kEffectKindCount = 10;

// Key of the kind's item in an "lfx2" descriptor ("DrSh", ..., "patternFill").
std::string_view EffectDescriptorKey(int32_t kind);
// "Drop Shadow", ..., "Stroke"; empty for a kind out of range.
std::string_view EffectDisplayName(int32_t kind);

// Lookup tables: exact bytes, case-sensitive; -1 for any other value.
int32_t BlendModeIndex(std::string_view value);
int32_t LegacyBlendModeIndex(const char key[4]);
int32_t BevelStyleIndex(std::string_view value);
int32_t GradientTypeIndex(std::string_view value);

// Effect-level readers: false and the output untouched when the key is missing
// or not an enumeration (and, for the direction, neither "In  " nor "Out ").
bool ReadBlendMode(const CLFX2Field& object, std::string_view key, int32_t& out);
bool ReadBevelStyle(const CLFX2Field& object, std::string_view key, int32_t& out);
bool ReadGradientType(const CLFX2Field& object, std::string_view key, int32_t& out);
bool ReadBevelDirection(const CLFX2Field& object, std::string_view key, int32_t& out);

// Receives every stored field of an effect by name (for output and tests).
class CEffectFieldVisitor {
 public:
  virtual ~CEffectFieldVisitor() = default;
  virtual void Number(const char* name, int64_t value) = 0;
  virtual void Code(const char* name, uint32_t code) = 0;
  virtual void Color(const char* name, const EffectColor& color) = 0;
  virtual void Text(const char* name, const EffectText& text) = 0;
  virtual void Gradient(const char* name, const CGradientFill* gradient) = 0;
  virtual void Contour(const char* name, const CPSDContour& contour) = 0;
};

// One layer effect. Settings are plain integers: percentages as bytes, lengths
// and angles as 16.16 numbers, colors as 4 bytes, enumerations as codes or
// table indexes.
class CPSDEffect {
 public:
  virtual ~CPSDEffect();
  // Frees what the effect owns.
  virtual void Clear();
  // Equal as stored; false when other is null. Symmetric.
  virtual bool IsEqual(const CPSDEffect* other) const;
  virtual bool ReadDescriptor(const CLFX2Field& descriptor) = 0;
  virtual void VisitFields(CEffectFieldVisitor& visitor) const = 0;

  std::string_view DisplayName() const { return EffectDisplayName(kind); }
  // Why the last ReadDescriptor failed.
  std::string_view FailureReason() const { return failureReason_; }

  int32_t kind = 0;
  uint32_t classKey;
  uint8_t enabled = 0;

 protected:
  explicit CPSDEffect(uint32_t key) : classKey(key) {}
  bool Fail(std::string_view reason) {
    failureReason_ = reason;
    return false;
  }
  // The "Grad" object's gradient, of the form its "GrdF" names.
  bool ReadGradient(const CLFX2Field& gradientObject, std::unique_ptr<CGradientFill>& out);

 private:
  std::string_view failureReason_;
};

// Drop shadow and inner shadow (one class; `kind` tells them apart).
class CPSDEffectShadow : public CPSDEffect {
 public:
  CPSDEffectShadow() : CPSDEffect(MakeCode("DrSh")) {}
  void Clear() override;
  bool IsEqual(const CPSDEffect* other) const override;
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void VisitFields(CEffectFieldVisitor& visitor) const override;
  void ReadLegacy(const LegacyShadowRecord& record);

  int32_t blendMode = 0;
  uint8_t opacity = 0;
  EffectColor color{};
  int32_t angle = 0;
  uint8_t useGlobalAngle = 0;
  int32_t distance = 0;
  int32_t size = 0;
  int32_t choke = 0;
  uint8_t noise = 0;
  uint8_t antiAlias = 0;
  CPSDContour contour;
  int32_t intensity = 0;
  uint8_t layerKnocksOut = 0;
};

class CPSDEffectOuterGlow : public CPSDEffect {
 public:
  CPSDEffectOuterGlow() : CPSDEffect(MakeCode("OrGl")) {}
  void Clear() override;
  bool IsEqual(const CPSDEffect* other) const override;
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void VisitFields(CEffectFieldVisitor& visitor) const override;
  void ReadLegacy(const LegacyGlowRecord& record);

  int32_t blendMode = 0;
  EffectColor color{};
  uint8_t opacity = 0;
  uint8_t noise = 0;
  uint32_t technique = MakeCode("SfBL");
  int32_t choke = 0;
  int32_t size = 0;
  uint8_t jitter = 0;
  uint8_t range = 0;
  int32_t intensity = 0;
  uint8_t invert = 0;
  uint8_t antiAlias = 0;
  uint8_t hasGradient = 0;
  std::unique_ptr<CGradientFill> gradient;
  CPSDContour contour;

 protected:
  explicit CPSDEffectOuterGlow(uint32_t key) : CPSDEffect(key) {}
  bool GlowFieldsEqual(const CPSDEffectOuterGlow& o) const;
  void VisitGlowFields(CEffectFieldVisitor& visitor) const;
};

class CPSDEffectInnerGlow : public CPSDEffectOuterGlow {
 public:
  CPSDEffectInnerGlow() : CPSDEffectOuterGlow(MakeCode("IrGl")) {}
  bool IsEqual(const CPSDEffect* other) const override;
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void VisitFields(CEffectFieldVisitor& visitor) const override;

  uint32_t source = MakeCode("SrcE");
};

class CPSDEffectBevel : public CPSDEffect {
 public:
  CPSDEffectBevel() : CPSDEffect(MakeCode("ebbl")) {}
  void Clear() override;
  bool IsEqual(const CPSDEffect* other) const override;
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void VisitFields(CEffectFieldVisitor& visitor) const override;
  void ReadLegacy(const LegacyBevelRecord& record);

  int32_t highlightMode = 0;
  EffectColor highlightColor{};
  uint8_t highlightOpacity = 0;
  int32_t shadowMode = 0;
  EffectColor shadowColor{};
  uint8_t shadowOpacity = 0;
  int32_t style = 0;
  uint32_t technique = MakeCode("SfBL");
  uint8_t useGlobalAngle = 0;
  int32_t angle = 0;
  int32_t altitude = 0;
  int32_t depth = 0;
  int32_t size = 0;
  int32_t direction = 0;
  CPSDContour glossContour;
  uint8_t antiAliasGloss = 0;
  int32_t soften = 0;
  uint8_t useContour = 0;
  CPSDContour contour;
  uint8_t contourAntiAlias = 0;
  int32_t contourRange = 0;
  uint8_t useTexture = 0;
  uint8_t invertTexture = 0;
  uint8_t linkTexture = 0;
  int32_t textureScale = 0;
  int32_t textureDepth = 0;
  EffectText patternName;
  EffectText patternId;
  int32_t phaseHorizontal = 0;
  int32_t phaseVertical = 0;
  int32_t strength = 0;
};

class CPSDEffectSatin : public CPSDEffect {
 public:
  CPSDEffectSatin() : CPSDEffect(MakeCode("ChFX")) {}
  void Clear() override;
  bool IsEqual(const CPSDEffect* other) const override;
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void VisitFields(CEffectFieldVisitor& visitor) const override;

  int32_t blendMode = 0;
  EffectColor color{};
  uint8_t antiAlias = 0;
  uint8_t invert = 0;
  uint8_t opacity = 0;
  int32_t angle = 0;
  int32_t distance = 0;
  int32_t size = 0;
  CPSDContour contour;
};

// Color overlay.
class CPSDEffectSolidFill : public CPSDEffect {
 public:
  CPSDEffectSolidFill() : CPSDEffect(MakeCode("SoFi")) {}
  bool IsEqual(const CPSDEffect* other) const override;
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void VisitFields(CEffectFieldVisitor& visitor) const override;
  void ReadLegacy(const LegacySolidFillRecord& record);

  int32_t blendMode = 0;
  uint8_t opacity = 0;
  EffectColor color{};
};

// Gradient overlay.
class CPSDEffectGradientFill : public CPSDEffect {
 public:
  CPSDEffectGradientFill() : CPSDEffect(MakeCode("GrFl")) {}
  void Clear() override;
  bool IsEqual(const CPSDEffect* other) const override;
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void VisitFields(CEffectFieldVisitor& visitor) const override;

  int32_t blendMode = 0;
  uint8_t opacity = 0;
  std::unique_ptr<CGradientFill> gradient;
  int32_t angle = 0;
  int32_t gradientType = 0;
  uint8_t reverse = 0;
  uint8_t align = 0;
  int32_t scale = 0;
  int32_t offsetHorizontal = 0;
  int32_t offsetVertical = 0;
};

// Pattern overlay.
class CPSDEffectPatternFill : public CPSDEffect {
 public:
  CPSDEffectPatternFill() : CPSDEffect(MakeCode("PtFl")) {}
  void Clear() override;
  bool IsEqual(const CPSDEffect* other) const override;
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void VisitFields(CEffectFieldVisitor& visitor) const override;

  int32_t blendMode = 0;
  uint8_t opacity = 0;
  EffectText patternName;
  EffectText patternId;
  int32_t scale = 0;
  uint8_t align = 0;
  int32_t phaseHorizontal = 0;
  int32_t phaseVertical = 0;
};

// Stroke: color, gradient or pattern fill.
class CPSDEffectOutFill : public CPSDEffect {
 public:
  CPSDEffectOutFill() : CPSDEffect(MakeCode("FrFX")) {}
  void Clear() override;
  bool IsEqual(const CPSDEffect* other) const override;
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void VisitFields(CEffectFieldVisitor& visitor) const override;

  uint32_t position = MakeCode("OutF");
  uint32_t fillType = MakeCode("SClr");
  int32_t blendMode = 0;
  uint8_t opacity = 0;
  int32_t size = 0;
  EffectColor color{};
  std::unique_ptr<CGradientFill> gradient;
  int32_t angle = 0;
  int32_t gradientType = 0;
  uint8_t reverse = 0;
  int32_t scale = 0;
  uint8_t align = 0;
  int32_t offsetHorizontal = 0;
  int32_t offsetVertical = 0;
  EffectText patternName;
  EffectText patternId;
  int32_t patternScale = 0;
  uint8_t linked = 0;
  int32_t phaseHorizontal = 0;
  int32_t phaseVertical = 0;
};

// A new effect of the class that holds the kind; null for a kind out of range.
std::unique_ptr<CPSDEffect> CreateEffect(int32_t kind);

}  // namespace tandrel
