// Reading each effect class from its object in an "lfx2" descriptor. The plain
// fields come from the class's field list; settings whose keys are missing or
// mistyped keep their starting values; only the rules noted below fail a read.
#include "effects/lfx2_field.h"
#include "effects/psd_effect.h"

namespace tandrel {

namespace {

void ReadValue(const CLFX2Field& d, const EffectField& f, uint8_t& value) {
  if (f.read == DescriptorRead::Bool) d.GetBoolAt(f.key, value);
  else if (f.read == DescriptorRead::Percent) ReadPercent(d, f.key, value);
}

void ReadValue(const CLFX2Field& d, const EffectField& f, int32_t& value) {
  switch (f.read) {
    case DescriptorRead::Fixed: d.GetFixedAt(f.key, value); break;
    case DescriptorRead::BlendMode: ReadBlendMode(d, f.key, value); break;
    case DescriptorRead::BevelStyle: ReadBevelStyle(d, f.key, value); break;
    case DescriptorRead::BevelDirection: ReadBevelDirection(d, f.key, value); break;
    case DescriptorRead::GradientType: ReadGradientType(d, f.key, value); break;
    default: break;
  }
}

void ReadValue(const CLFX2Field& d, const EffectField& f, uint32_t& code) { ReadCode(d, f.key, code); }
void ReadValue(const CLFX2Field& d, const EffectField& f, EffectColor& color) { ReadColor(d, f.key, color); }
void ReadValue(const CLFX2Field& d, const EffectField& f, CPSDContour& contour) {
  if (const CLFX2Field* c = d.FindItem(f.key)) contour.Read(*c);
}
// Texts and gradients are read by their class.
void ReadValue(const CLFX2Field&, const EffectField&, EffectText&) {}
void ReadValue(const CLFX2Field&, const EffectField&, std::unique_ptr<CGradientFill>&) {}

// Reads the fields of one group of the effect's list that the descriptor holds.
template <typename Effect>
void ReadFieldGroup(Effect& effect, const CLFX2Field& d, uint8_t group = 0) {
  Effect::EachField([&](const EffectField& f, auto member) {
    if (f.read != DescriptorRead::None && f.group == group) ReadValue(d, f, effect.*member);
  });
}

// Clears the effect and reads its switch and the fields of group 0.
template <typename Effect>
void StartRead(Effect& effect, const CLFX2Field& d) {
  effect.Clear();
  d.GetBoolAt("enab", effect.enabled);
  ReadFieldGroup(effect, d);
}

}  // namespace

CPSDEffect::~CPSDEffect() = default;
void CPSDEffect::Clear() {}

bool CPSDEffect::IsEqual(const CPSDEffect* other) const {
  return other && classKey == other->classKey && kind == other->kind && enabled == other->enabled;
}

bool CPSDEffect::ReadGradient(const CLFX2Field& gradientObject, std::unique_ptr<CGradientFill>& out) {
  char form[kMaxEnumIdLength + 1];
  int32_t length = 0;
  if (!gradientObject.GetEnumAt("GrdF", form, length)) return Fail("gradient without \"GrdF\"");
  const std::string_view value(form, static_cast<size_t>(length));
  if (value == "CstS") out = std::make_unique<CGradientFillCstS>();
  else if (value == "ClNs") out = std::make_unique<CGradientFillClNs>();
  else return Fail("gradient form \"GrdF\" is neither \"CstS\" nor \"ClNs\"");
  if (!out->ReadDescriptor(gradientObject)) return Fail("gradient could not be read");
  return true;
}

bool CPSDEffectShadow::ReadDescriptor(const CLFX2Field& d) {
  StartRead(*this, d);
  return true;
}

template <typename Glow>
bool CPSDEffectOuterGlow::ReadGlow(Glow& glow, const CLFX2Field& d) {
  StartRead(glow, d);
  if (const CLFX2Field* grad = d.FindItem("Grad")) {
    glow.hasGradient = 1;
    return glow.ReadGradient(*grad, glow.gradient);
  }
  glow.hasGradient = 0;
  ReadFieldGroup(glow, d, kColorGroup);
  return true;
}

bool CPSDEffectOuterGlow::ReadDescriptor(const CLFX2Field& d) { return ReadGlow(*this, d); }

bool CPSDEffectInnerGlow::ReadDescriptor(const CLFX2Field& d) { return ReadGlow(*this, d); }

bool CPSDEffectBevel::ReadDescriptor(const CLFX2Field& d) {
  StartRead(*this, d);
  // Files store the highlight opacity as "hglO" (letter O, like "sdwO"); a
  // digit-zero "hgl0" is taken only when "hglO" is absent.
  if (!ReadPercent(d, "hglO", highlightOpacity) && !d.FindItem("hglO")) ReadPercent(d, "hgl0", highlightOpacity);
  if (useContour) ReadFieldGroup(*this, d, kContourGroup);
  if (!useTexture) return true;
  ReadFieldGroup(*this, d, kTextureGroup);
  if (const CLFX2Field* pattern = d.FindPath("Ptrn")) {
    if (!ReadTextCopy(*pattern, "Nm  ", patternName)) return Fail("texture pattern without name \"Nm  \"");
    if (!ReadTextCopy(*pattern, "Idnt", patternId)) return Fail("texture pattern without identifier \"Idnt\"");
  }
  return true;
}

bool CPSDEffectSatin::ReadDescriptor(const CLFX2Field& d) {
  StartRead(*this, d);
  return true;
}

bool CPSDEffectSolidFill::ReadDescriptor(const CLFX2Field& d) {
  StartRead(*this, d);
  return true;
}

bool CPSDEffectGradientFill::ReadDescriptor(const CLFX2Field& d) {
  StartRead(*this, d);
  const CLFX2Field* grad = d.FindItem("Grad");
  if (!grad) return Fail("gradient overlay without \"Grad\"");
  return ReadGradient(*grad, gradient);
}

bool CPSDEffectPatternFill::ReadDescriptor(const CLFX2Field& d) {
  StartRead(*this, d);
  // Photoshop stores a pattern overlay that is not present on the layer
  // ("present" false) without any pattern: nothing to read, nothing wrong.
  uint8_t present = 1;
  const bool absentPlaceholder = d.GetBoolAt("present", present) && !present && !d.FindPath("Ptrn");
  if (absentPlaceholder) return true;
  if (!ReadTextCopy(d, "Ptrn.Nm  ", patternName)) return Fail("pattern overlay without name \"Ptrn.Nm  \"");
  if (!ReadTextCopy(d, "Ptrn.Idnt", patternId)) return Fail("pattern overlay without identifier \"Ptrn.Idnt\"");
  return true;
}

bool CPSDEffectOutFill::ReadDescriptor(const CLFX2Field& d) {
  StartRead(*this, d);
  if (fillType == MakeCode("SClr")) return true;
  if (fillType == MakeCode("GrFl")) {
    const CLFX2Field* grad = d.FindItem("Grad");
    if (!grad) return Fail("gradient stroke without \"Grad\"");
    if (!ReadGradient(*grad, gradient)) return false;
    ReadFieldGroup(*this, d, kGradientGroup);
    return true;
  }
  if (fillType == MakeCode("Ptrn")) {
    if (!ReadTextCopy(d, "Ptrn.Nm  ", patternName)) return Fail("pattern stroke without name \"Ptrn.Nm  \"");
    if (!ReadTextCopy(d, "Ptrn.Idnt", patternId)) return Fail("pattern stroke without identifier \"Ptrn.Idnt\"");
    ReadFieldGroup(*this, d, kPatternGroup);
    return true;
  }
  return Fail("stroke fill type \"PntT\" is none of \"SClr\", \"GrFl\" and \"Ptrn\"");
}

}  // namespace tandrel
