/*
 * Models the ten layer effects as CPSDEffect subclasses whose settings are plain integers, codes,
 * texts, contours and owned gradients, plus the lookups that turn descriptor enumeration bytes
 * into table indexes. Each subclass lists its members once in a static EachField, giving each a
 * field kind, an output name, usually a descriptor key or dotted path, and sometimes a group;
 * CEffectFields turns that list into Clear, IsEqual and VisitFields. ReadDescriptor fills an
 * effect from its descriptor object and reports failure through Fail and FailureReason. The two
 * shadow kinds share one class, and the inner glow extends the outer glow.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "effects/effect_field_list.h"
#include "effects/effect_values.h"
#include "effects/gradient_fill.h"
#include "effects/psd_contour.h"

namespace tandrel {

class CLFX2Field;
// Record types for ReadLegacy; only references to them appear here, so a declaration is enough.
struct LegacyShadowRecord;
struct LegacyGlowRecord;
struct LegacyBevelRecord;
struct LegacySolidFillRecord;

// An effect's slot in its layer's effects set, in listing order.
enum EffectKind : int32_t {
  // Values run 0 to 9 without gaps and index the name lookups; kEffectKindCount, 10, is one past
  // Stroke.
  DropShadow = 0,
  InnerShadow = 1,
  // OuterGlow and InnerGlow are separate classes, the inner one adding only its source code to the
  // outer glow's fields.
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
// Takes exactly four bytes with no terminator, unlike the lookups above that match a whole
// string_view.
int32_t LegacyBlendModeIndex(const char key[4]);
int32_t BevelStyleIndex(std::string_view value);
int32_t GradientTypeIndex(std::string_view value);

// Effect-level readers: false and the output untouched when the key is missing
// or not an enumeration (and, for the direction, neither "In  " nor "Out ").
bool ReadBlendMode(const CLFX2Field& object, std::string_view key, int32_t& out);
bool ReadBevelStyle(const CLFX2Field& object, std::string_view key, int32_t& out);
bool ReadGradientType(const CLFX2Field& object, std::string_view key, int32_t& out);
bool ReadBevelDirection(const CLFX2Field& object, std::string_view key, int32_t& out);

// One layer effect. Settings are plain integers: percentages as bytes, lengths
// and angles as 16.16 numbers, colors as 4 bytes, enumerations as codes or
// table indexes.
class CPSDEffect {
 public:
  // Virtual so that deleting through std::unique_ptr<CPSDEffect>, as CreateEffect returns, also
  // destroys a subclass's contours, texts and gradient.
  virtual ~CPSDEffect();
  // Frees what the effect owns.
  virtual void Clear();
  // Equal as stored; false when other is null. Symmetric.
  virtual bool IsEqual(const CPSDEffect* other) const;
  // Reads the effect's settings from its descriptor object; a false result comes from Fail, so
  // FailureReason says why.
  virtual bool ReadDescriptor(const CLFX2Field& descriptor) = 0;
  virtual void VisitFields(CEffectFieldVisitor& visitor) const = 0;

  // Empty for a kind outside 0..9; the name comes from kind, not from the class, so a
  // CPSDEffectShadow names itself by whichever of its two kinds it holds.
  std::string_view DisplayName() const { return EffectDisplayName(kind); }
  // Why the last ReadDescriptor failed.
  std::string_view FailureReason() const { return failureReason_; }

  // Holds an EffectKind value; it starts at 0 (DropShadow) in every class until set, since the
  // constructors set only classKey.
  int32_t kind = 0;
  // Four-character code from the constructor, fixed per class (both shadow kinds share "DrSh");
  // unlike the other members it has no default initializer.
  uint32_t classKey;
  uint8_t enabled = 0;

 protected:
  // Protected: an effect is built only through a subclass, which supplies its own class code.
  explicit CPSDEffect(uint32_t key) : classKey(key) {}
  // Records the reason and returns false so a reader can end with return Fail(...). Only the view
  // is stored, so reason must stay alive as long as FailureReason may be read; string literals do.
  bool Fail(std::string_view reason) {
    failureReason_ = reason;
    return false;
  }
  // The "Grad" object's gradient, of the form its "GrdF" names.
  bool ReadGradient(const CLFX2Field& gradientObject, std::unique_ptr<CGradientFill>& out);

 private:
  // Empty when default-constructed; Fail is the only code here that sets it.
  std::string_view failureReason_;
};

// Clear, IsEqual and VisitFields of an effect class from its field list.
// Derived::EachField(f) calls f(EffectField, member pointer) once per field,
// in output order.
template <typename Derived, typename Base>
class CEffectFields : public Base {
 public:
  // Resets each listed member through field_value::Clear, the overload picked by the member's
  // type. It does not call Base::Clear and walks only the field list, so kind, enabled and
  // classKey keep their values.
  void Clear() override {
    Derived::EachField([this](const EffectField&, auto member) { field_value::Clear(Self().*member); });
  }
  // CPSDEffect::IsEqual runs first and turns down a null other; the dynamic_cast then requires
  // other to be a Derived or a class derived from it before any field is compared.
  bool IsEqual(const CPSDEffect* other) const override {
    if (!CPSDEffect::IsEqual(other)) return false;
    const auto* o = dynamic_cast<const Derived*>(other);
    if (!o) return false;
    bool same = true;
    // Once one field differs, same && ... stops calling Same for the rest, though EachField still
    // walks the whole list.
    Derived::EachField([&](const EffectField&, auto member) {
      same = same && field_value::Same(Self().*member, o->*member);
    });
    return same;
  }
  // Hands the visitor each field's EffectField with the current value, in EachField order, which
  // is the output order.
  void VisitFields(CEffectFieldVisitor& visitor) const override {
    Derived::EachField(
        [&](const EffectField& f, auto member) { field_value::Visit(visitor, f, Self().*member); });
  }

 protected:
  using Base::Base;

 private:
  // The static_cast holds because every effect class passes itself as Derived, so *this is always
  // a Derived.
  Derived& Self() { return static_cast<Derived&>(*this); }
  const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

// Drop shadow and inner shadow (one class; `kind` tells them apart).
class CPSDEffectShadow : public CEffectFields<CPSDEffectShadow, CPSDEffect> {
 public:
  // Both shadow kinds are built with "DrSh"; only kind marks an inner shadow.
  CPSDEffectShadow() : CEffectFields(MakeCode("DrSh")) {}
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void ReadLegacy(const LegacyShadowRecord& record);

  // The list is the single source for Clear, IsEqual and VisitFields: a member left out here is
  // never cleared, compared or visited.
  template <typename F>
  static void EachField(F&& f) {
    using E = CPSDEffectShadow;
    f(field::Mode("blendMode", "Md  "), &E::blendMode);
    f(field::Percent("opacity", "Opct"), &E::opacity);
    f(field::Color("color", "Clr "), &E::color);
    f(field::Degrees("angle", "lagl"), &E::angle);
    f(field::Flag("useGlobalAngle", "uglg"), &E::useGlobalAngle);
    f(field::Pixels("distance", "Dstn"), &E::distance);
    f(field::Pixels("size", "blur"), &E::size);
    // FixedPercent keeps the percentage as a 16.16 number in an int32_t, where Percent keeps a
    // byte like opacity.
    f(field::FixedPercent("choke", "Ckmt"), &E::choke);
    f(field::Percent("noise", "Nose"), &E::noise);
    f(field::Flag("antiAlias", "AntA"), &E::antiAlias);
    f(field::Contour("contour", "TrnS"), &E::contour);
    // Listed without a descriptor key, so no descriptor item is named for it; it still takes part
    // in Clear, IsEqual and VisitFields.
    f(field::Plain("intensity"), &E::intensity);
    // Keys are not limited to four bytes: lookups compare the whole string_view, so this
    // thirteen-byte key matches only an item with exactly that key.
    f(field::Flag("layerKnocksOut", "layerConceals"), &E::layerKnocksOut);
  }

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

class CPSDEffectOuterGlow : public CEffectFields<CPSDEffectOuterGlow, CPSDEffect> {
 public:
  // Read only when the glow has no gradient.
  static constexpr uint8_t kColorGroup = 1;

  CPSDEffectOuterGlow() : CEffectFields(MakeCode("OrGl")) {}
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void ReadLegacy(const LegacyGlowRecord& record);

  template <typename F>
  static void EachField(F&& f) {
    using E = CPSDEffectOuterGlow;
    f(field::Mode("blendMode", "Md  "), &E::blendMode);
    f(field::Color("color", "Clr ", kColorGroup), &E::color);
    f(field::Percent("opacity", "Opct"), &E::opacity);
    f(field::Percent("noise", "Nose"), &E::noise);
    // Code fields hold a four-character code packed by MakeCode into a uint32_t; the member's
    // default is "SfBL".
    f(field::Code("technique", "GlwT"), &E::technique);
    f(field::FixedPercent("choke", "Ckmt"), &E::choke);
    f(field::Pixels("size", "blur"), &E::size);
    f(field::Percent("jitter", "ShdN"), &E::jitter);
    f(field::Percent("range", "Inpr"), &E::range);
    f(field::Plain("intensity"), &E::intensity);
    f(field::Flag("invert"), &E::invert);
    f(field::Flag("antiAlias", "AntA"), &E::antiAlias);
    // Listed without keys, so the list names no descriptor item for either; the color entry's
    // kColorGroup depends on whether the glow has a gradient.
    f(field::Flag("hasGradient"), &E::hasGradient);
    f(field::Owned("gradient"), &E::gradient);
    f(field::Contour("contour", "TrnS"), &E::contour);
  }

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
  // Lets CPSDEffectInnerGlow pass "IrGl" through this class instead of the "OrGl" the public
  // constructor fixes.
  explicit CPSDEffectOuterGlow(uint32_t key) : CEffectFields(key) {}
  // Reads either glow; Glow's field list decides what is read.
  template <typename Glow>
  static bool ReadGlow(Glow& glow, const CLFX2Field& descriptor);
};

// This CEffectFields layer overrides the one under CPSDEffectOuterGlow, so Clear, IsEqual and
// VisitFields use the inner glow's list and the dynamic_cast in IsEqual targets
// CPSDEffectInnerGlow.
class CPSDEffectInnerGlow : public CEffectFields<CPSDEffectInnerGlow, CPSDEffectOuterGlow> {
 public:
  CPSDEffectInnerGlow() : CEffectFields(MakeCode("IrGl")) {}
  bool ReadDescriptor(const CLFX2Field& descriptor) override;

  template <typename F>
  static void EachField(F&& f) {
    // The outer glow's 15 entries come first and in their order, then source, so the inner glow
    // lists 16 fields.
    CPSDEffectOuterGlow::EachField(f);
    f(field::Code("source", "glwS"), &CPSDEffectInnerGlow::source);
  }

  uint32_t source = MakeCode("SrcE");
};

class CPSDEffectBevel : public CEffectFields<CPSDEffectBevel, CPSDEffect> {
 public:
  // Read only while "useShape" is on.
  static constexpr uint8_t kContourGroup = 1;
  // Read only while "useTexture" is on.
  static constexpr uint8_t kTextureGroup = 2;

  CPSDEffectBevel() : CEffectFields(MakeCode("ebbl")) {}
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void ReadLegacy(const LegacyBevelRecord& record);

  template <typename F>
  static void EachField(F&& f) {
    using E = CPSDEffectBevel;
    f(field::Mode("highlightMode", "hglM"), &E::highlightMode);
    f(field::Color("highlightColor", "hglC"), &E::highlightColor);
    f(field::Percent("highlightOpacity"), &E::highlightOpacity);  // "hglO" or "hgl0", see ReadDescriptor
    f(field::Mode("shadowMode", "sdwM"), &E::shadowMode);
    f(field::Color("shadowColor", "sdwC"), &E::shadowColor);
    f(field::Percent("shadowOpacity", "sdwO"), &E::shadowOpacity);
    f(field::BevelStyle("style", "bvlS"), &E::style);
    f(field::Code("technique", "bvlT"), &E::technique);
    f(field::Flag("useGlobalAngle", "uglg"), &E::useGlobalAngle);
    f(field::Degrees("angle", "lagl"), &E::angle);
    f(field::Degrees("altitude", "Lald"), &E::altitude);
    f(field::FixedPercent("depth", "srgR"), &E::depth);
    f(field::Pixels("size", "blur"), &E::size);
    f(field::BevelDirection("direction", "bvlD"), &E::direction);
    f(field::Contour("glossContour", "TrnS"), &E::glossContour);
    f(field::Flag("antiAliasGloss", "antialiasGloss"), &E::antiAliasGloss);
    f(field::Pixels("soften", "Sftn"), &E::soften);
    // Each gate flag, useShape here and useTexture below, comes before the entries of the group it
    // switches.
    f(field::Flag("useContour", "useShape"), &E::useContour);
    // The bevel has two contours: the gloss one under "TrnS", the key the shadow and outer glow
    // use, and this one under "MpgS", the key the satin uses.
    f(field::Contour("contour", "MpgS", kContourGroup), &E::contour);
    f(field::Flag("contourAntiAlias", "AntA", kContourGroup), &E::contourAntiAlias);
    // Same key "Inpr" as the glow's range, but kept here as a 16.16 number in an int32_t, not a
    // byte.
    f(field::FixedPercent("contourRange", "Inpr", kContourGroup), &E::contourRange);
    f(field::Flag("useTexture", "useTexture"), &E::useTexture);
    f(field::Flag("invertTexture", "InvT", kTextureGroup), &E::invertTexture);
    f(field::Flag("linkTexture", "Algn", kTextureGroup), &E::linkTexture);
    f(field::FixedPercent("textureScale", "Scl ", kTextureGroup), &E::textureScale);
    f(field::FixedPercent("textureDepth", "textureDepth", kTextureGroup), &E::textureDepth);
    // The pattern texts have no key and no group in the list, so kTextureGroup does not gate them
    // here.
    f(field::Owned("patternName"), &E::patternName);
    f(field::Owned("patternId"), &E::patternId);
    // A dotted key is a path: FindPath finds the "phase" object, then its "Hrzn" item, so without
    // a "phase" object both phase values fail at the first step.
    f(field::Fixed("phaseHorizontal", "phase.Hrzn", kTextureGroup), &E::phaseHorizontal);
    f(field::Fixed("phaseVertical", "phase.Vrtc", kTextureGroup), &E::phaseVertical);
    f(field::Plain("strength"), &E::strength);
  }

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

class CPSDEffectSatin : public CEffectFields<CPSDEffectSatin, CPSDEffect> {
 public:
  CPSDEffectSatin() : CEffectFields(MakeCode("ChFX")) {}
  bool ReadDescriptor(const CLFX2Field& descriptor) override;

  template <typename F>
  static void EachField(F&& f) {
    using E = CPSDEffectSatin;
    f(field::Mode("blendMode", "Md  "), &E::blendMode);
    f(field::Color("color", "Clr "), &E::color);
    f(field::Flag("antiAlias", "AntA"), &E::antiAlias);
    f(field::Flag("invert", "Invr"), &E::invert);
    f(field::Percent("opacity", "Opct"), &E::opacity);
    f(field::Degrees("angle", "lagl"), &E::angle);
    f(field::Pixels("distance", "Dstn"), &E::distance);
    f(field::Pixels("size", "blur"), &E::size);
    // Satin takes its contour from "MpgS", not the "TrnS" the shadow and outer glow use.
    f(field::Contour("contour", "MpgS"), &E::contour);
  }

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
class CPSDEffectSolidFill : public CEffectFields<CPSDEffectSolidFill, CPSDEffect> {
 public:
  CPSDEffectSolidFill() : CEffectFields(MakeCode("SoFi")) {}
  bool ReadDescriptor(const CLFX2Field& descriptor) override;
  void ReadLegacy(const LegacySolidFillRecord& record);

  template <typename F>
  static void EachField(F&& f) {
    using E = CPSDEffectSolidFill;
    f(field::Mode("blendMode", "Md  "), &E::blendMode);
    f(field::Percent("opacity", "Opct"), &E::opacity);
    f(field::Color("color", "Clr "), &E::color);
  }

  int32_t blendMode = 0;
  uint8_t opacity = 0;
  EffectColor color{};
};

// Gradient overlay.
class CPSDEffectGradientFill : public CEffectFields<CPSDEffectGradientFill, CPSDEffect> {
 public:
  CPSDEffectGradientFill() : CEffectFields(MakeCode("GrFl")) {}
  bool ReadDescriptor(const CLFX2Field& descriptor) override;

  template <typename F>
  static void EachField(F&& f) {
    using E = CPSDEffectGradientFill;
    f(field::Mode("blendMode", "Md  "), &E::blendMode);
    f(field::Percent("opacity", "Opct"), &E::opacity);
    // Null until read; Clear releases it through field_value::Clear.
    f(field::Owned("gradient"), &E::gradient);
    f(field::Degrees("angle", "Angl"), &E::angle);
    f(field::GradientType("gradientType", "Type"), &E::gradientType);
    f(field::Flag("reverse", "Rvrs"), &E::reverse);
    f(field::Flag("align", "Algn"), &E::align);
    f(field::FixedPercent("scale", "Scl "), &E::scale);
    // Path through the "Ofst" object: "Ofst.Hrzn" reads its "Hrzn" item, as FindPath resolves
    // names joined by ".".
    f(field::FixedPercent("offsetHorizontal", "Ofst.Hrzn"), &E::offsetHorizontal);
    f(field::FixedPercent("offsetVertical", "Ofst.Vrtc"), &E::offsetVertical);
  }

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
class CPSDEffectPatternFill : public CEffectFields<CPSDEffectPatternFill, CPSDEffect> {
 public:
  CPSDEffectPatternFill() : CEffectFields(MakeCode("PtFl")) {}
  bool ReadDescriptor(const CLFX2Field& descriptor) override;

  template <typename F>
  static void EachField(F&& f) {
    using E = CPSDEffectPatternFill;
    f(field::Mode("blendMode", "Md  "), &E::blendMode);
    f(field::Percent("opacity", "Opct"), &E::opacity);
    f(field::Owned("patternName"), &E::patternName);
    f(field::Owned("patternId"), &E::patternId);
    f(field::FixedPercent("scale", "Scl "), &E::scale);
    f(field::Flag("align", "Algn"), &E::align);
    f(field::Fixed("phaseHorizontal", "phase.Hrzn"), &E::phaseHorizontal);
    f(field::Fixed("phaseVertical", "phase.Vrtc"), &E::phaseVertical);
  }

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
class CPSDEffectOutFill : public CEffectFields<CPSDEffectOutFill, CPSDEffect> {
 public:
  // Read only for a gradient stroke.
  static constexpr uint8_t kGradientGroup = 1;
  // Read only for a pattern stroke.
  static constexpr uint8_t kPatternGroup = 2;

  CPSDEffectOutFill() : CEffectFields(MakeCode("FrFX")) {}
  bool ReadDescriptor(const CLFX2Field& descriptor) override;

  template <typename F>
  static void EachField(F&& f) {
    using E = CPSDEffectOutFill;
    f(field::Code("position", "Styl"), &E::position);
    f(field::Code("fillType", "PntT"), &E::fillType);
    f(field::Mode("blendMode", "Md  "), &E::blendMode);
    f(field::Percent("opacity", "Opct"), &E::opacity);
    f(field::Pixels("size", "Sz  "), &E::size);
    f(field::Color("color", "Clr "), &E::color);
    f(field::Owned("gradient"), &E::gradient);
    f(field::Degrees("angle", "Angl", kGradientGroup), &E::angle);
    f(field::GradientType("gradientType", "Type", kGradientGroup), &E::gradientType);
    f(field::Flag("reverse", "Rvrs", kGradientGroup), &E::reverse);
    f(field::FixedPercent("scale", "Scl ", kGradientGroup), &E::scale);
    f(field::Flag("align", "Algn", kGradientGroup), &E::align);
    f(field::FixedPercent("offsetHorizontal", "Ofst.Hrzn", kGradientGroup), &E::offsetHorizontal);
    f(field::FixedPercent("offsetVertical", "Ofst.Vrtc", kGradientGroup), &E::offsetVertical);
    f(field::Owned("patternName"), &E::patternName);
    f(field::Owned("patternId"), &E::patternId);
    // Both scale and patternScale use "Scl "; being in different groups, only one of them takes
    // the descriptor value for a given stroke.
    f(field::FixedPercent("patternScale", "Scl ", kPatternGroup), &E::patternScale);
    f(field::Flag("linked", "Lnkd", kPatternGroup), &E::linked);
    f(field::Fixed("phaseHorizontal", "phase.Hrzn", kPatternGroup), &E::phaseHorizontal);
    f(field::Fixed("phaseVertical", "phase.Vrtc", kPatternGroup), &E::phaseVertical);
  }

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
