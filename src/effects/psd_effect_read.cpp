// Reading each effect class from its object in an "lfx2" descriptor. Settings
// whose keys are missing or mistyped keep their starting values; only the
// rules noted below fail a read.
#include "effects/lfx2_field.h"
#include "effects/psd_effect.h"

namespace tandrel {

CPSDEffect::~CPSDEffect() = default;
void CPSDEffect::Clear() {}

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

// ---- shadows ----

void CPSDEffectShadow::Clear() { contour.Clear(); }

bool CPSDEffectShadow::ReadDescriptor(const CLFX2Field& d) {
  Clear();
  d.GetBoolAt("enab", enabled);
  ReadBlendMode(d, "Md  ", blendMode);
  ReadPercent(d, "Opct", opacity);
  ReadColor(d, "Clr ", color);
  d.GetFixedAt("lagl", angle);
  d.GetBoolAt("uglg", useGlobalAngle);
  d.GetFixedAt("Dstn", distance);
  d.GetFixedAt("blur", size);
  d.GetFixedAt("Ckmt", choke);
  ReadPercent(d, "Nose", noise);
  d.GetBoolAt("AntA", antiAlias);
  if (const CLFX2Field* c = d.FindItem("TrnS")) contour.Read(*c);
  d.GetBoolAt("layerConceals", layerKnocksOut);
  return true;
}

// ---- glows ----

void CPSDEffectOuterGlow::Clear() {
  gradient.reset();
  contour.Clear();
}

bool CPSDEffectOuterGlow::ReadDescriptor(const CLFX2Field& d) {
  Clear();
  d.GetBoolAt("enab", enabled);
  ReadBlendMode(d, "Md  ", blendMode);
  if (const CLFX2Field* grad = d.FindItem("Grad")) {
    hasGradient = 1;
    if (!ReadGradient(*grad, gradient)) return false;
  } else {
    hasGradient = 0;
    ReadColor(d, "Clr ", color);
  }
  ReadPercent(d, "Opct", opacity);
  ReadPercent(d, "Nose", noise);
  ReadCode(d, "GlwT", technique);
  d.GetFixedAt("Ckmt", choke);
  d.GetFixedAt("blur", size);
  ReadPercent(d, "ShdN", jitter);
  ReadPercent(d, "Inpr", range);
  d.GetBoolAt("AntA", antiAlias);
  if (const CLFX2Field* c = d.FindItem("TrnS")) contour.Read(*c);
  return true;
}

bool CPSDEffectInnerGlow::ReadDescriptor(const CLFX2Field& d) {
  if (!CPSDEffectOuterGlow::ReadDescriptor(d)) return false;
  ReadCode(d, "glwS", source);
  return true;
}

// ---- bevel and emboss ----

void CPSDEffectBevel::Clear() {
  glossContour.Clear();
  contour.Clear();
  patternName.reset();
  patternId.reset();
}

bool CPSDEffectBevel::ReadDescriptor(const CLFX2Field& d) {
  Clear();
  d.GetBoolAt("enab", enabled);
  ReadBlendMode(d, "hglM", highlightMode);
  ReadColor(d, "hglC", highlightColor);
  // Files store the highlight opacity as "hglO" (letter O, like "sdwO"); a
  // digit-zero "hgl0" is taken only when "hglO" is absent.
  if (!ReadPercent(d, "hglO", highlightOpacity) && !d.FindItem("hglO")) ReadPercent(d, "hgl0", highlightOpacity);
  ReadBlendMode(d, "sdwM", shadowMode);
  ReadColor(d, "sdwC", shadowColor);
  ReadPercent(d, "sdwO", shadowOpacity);
  ReadBevelStyle(d, "bvlS", style);
  ReadCode(d, "bvlT", technique);
  d.GetBoolAt("uglg", useGlobalAngle);
  d.GetFixedAt("lagl", angle);
  d.GetFixedAt("Lald", altitude);
  d.GetFixedAt("srgR", depth);
  d.GetFixedAt("blur", size);
  ReadBevelDirection(d, "bvlD", direction);
  if (const CLFX2Field* c = d.FindItem("TrnS")) glossContour.Read(*c);
  d.GetBoolAt("antialiasGloss", antiAliasGloss);
  d.GetFixedAt("Sftn", soften);
  d.GetBoolAt("useShape", useContour);
  if (useContour) {
    if (const CLFX2Field* c = d.FindItem("MpgS")) contour.Read(*c);
    d.GetBoolAt("AntA", contourAntiAlias);
    d.GetFixedAt("Inpr", contourRange);
  }
  d.GetBoolAt("useTexture", useTexture);
  if (!useTexture) return true;
  d.GetBoolAt("InvT", invertTexture);
  d.GetBoolAt("Algn", linkTexture);
  d.GetFixedAt("Scl ", textureScale);
  d.GetFixedAt("textureDepth", textureDepth);
  if (const CLFX2Field* pattern = d.FindPath("Ptrn")) {
    if (!ReadTextCopy(*pattern, "Nm  ", patternName)) return Fail("texture pattern without name \"Nm  \"");
    if (!ReadTextCopy(*pattern, "Idnt", patternId)) return Fail("texture pattern without identifier \"Idnt\"");
  }
  d.GetFixedAt("phase.Hrzn", phaseHorizontal);
  d.GetFixedAt("phase.Vrtc", phaseVertical);
  return true;
}

// ---- satin ----

void CPSDEffectSatin::Clear() { contour.Clear(); }

bool CPSDEffectSatin::ReadDescriptor(const CLFX2Field& d) {
  Clear();
  d.GetBoolAt("enab", enabled);
  ReadBlendMode(d, "Md  ", blendMode);
  ReadColor(d, "Clr ", color);
  d.GetBoolAt("AntA", antiAlias);
  d.GetBoolAt("Invr", invert);
  ReadPercent(d, "Opct", opacity);
  d.GetFixedAt("lagl", angle);
  d.GetFixedAt("Dstn", distance);
  d.GetFixedAt("blur", size);
  if (const CLFX2Field* c = d.FindItem("MpgS")) contour.Read(*c);
  return true;
}

// ---- overlays ----

bool CPSDEffectSolidFill::ReadDescriptor(const CLFX2Field& d) {
  Clear();
  d.GetBoolAt("enab", enabled);
  ReadBlendMode(d, "Md  ", blendMode);
  ReadPercent(d, "Opct", opacity);
  ReadColor(d, "Clr ", color);
  return true;
}

void CPSDEffectGradientFill::Clear() { gradient.reset(); }

bool CPSDEffectGradientFill::ReadDescriptor(const CLFX2Field& d) {
  Clear();
  d.GetBoolAt("enab", enabled);
  ReadBlendMode(d, "Md  ", blendMode);
  ReadPercent(d, "Opct", opacity);
  const CLFX2Field* grad = d.FindItem("Grad");
  if (!grad) return Fail("gradient overlay without \"Grad\"");
  if (!ReadGradient(*grad, gradient)) return false;
  d.GetFixedAt("Angl", angle);
  ReadGradientType(d, "Type", gradientType);
  d.GetBoolAt("Rvrs", reverse);
  d.GetBoolAt("Algn", align);
  d.GetFixedAt("Scl ", scale);
  d.GetFixedAt("Ofst.Hrzn", offsetHorizontal);
  d.GetFixedAt("Ofst.Vrtc", offsetVertical);
  return true;
}

void CPSDEffectPatternFill::Clear() {
  patternName.reset();
  patternId.reset();
}

bool CPSDEffectPatternFill::ReadDescriptor(const CLFX2Field& d) {
  Clear();
  d.GetBoolAt("enab", enabled);
  ReadBlendMode(d, "Md  ", blendMode);
  ReadPercent(d, "Opct", opacity);
  // Photoshop stores a pattern overlay that is not present on the layer
  // ("present" false) without any pattern: nothing to read, nothing wrong.
  uint8_t present = 1;
  const bool absentPlaceholder = d.GetBoolAt("present", present) && !present && !d.FindPath("Ptrn");
  if (!absentPlaceholder) {
    if (!ReadTextCopy(d, "Ptrn.Nm  ", patternName)) return Fail("pattern overlay without name \"Ptrn.Nm  \"");
    if (!ReadTextCopy(d, "Ptrn.Idnt", patternId)) return Fail("pattern overlay without identifier \"Ptrn.Idnt\"");
  }
  d.GetFixedAt("Scl ", scale);
  d.GetBoolAt("Algn", align);
  d.GetFixedAt("phase.Hrzn", phaseHorizontal);
  d.GetFixedAt("phase.Vrtc", phaseVertical);
  return true;
}

// ---- stroke ----

void CPSDEffectOutFill::Clear() {
  gradient.reset();
  patternName.reset();
  patternId.reset();
}

bool CPSDEffectOutFill::ReadDescriptor(const CLFX2Field& d) {
  Clear();
  d.GetBoolAt("enab", enabled);
  ReadCode(d, "Styl", position);
  ReadCode(d, "PntT", fillType);
  ReadBlendMode(d, "Md  ", blendMode);
  ReadPercent(d, "Opct", opacity);
  d.GetFixedAt("Sz  ", size);
  ReadColor(d, "Clr ", color);
  if (fillType == MakeCode("SClr")) return true;
  if (fillType == MakeCode("GrFl")) {
    const CLFX2Field* grad = d.FindItem("Grad");
    if (!grad) return Fail("gradient stroke without \"Grad\"");
    if (!ReadGradient(*grad, gradient)) return false;
    d.GetFixedAt("Angl", angle);
    ReadGradientType(d, "Type", gradientType);
    d.GetBoolAt("Rvrs", reverse);
    d.GetFixedAt("Scl ", scale);
    d.GetBoolAt("Algn", align);
    d.GetFixedAt("Ofst.Hrzn", offsetHorizontal);
    d.GetFixedAt("Ofst.Vrtc", offsetVertical);
    return true;
  }
  if (fillType == MakeCode("Ptrn")) {
    if (!ReadTextCopy(d, "Ptrn.Nm  ", patternName)) return Fail("pattern stroke without name \"Ptrn.Nm  \"");
    if (!ReadTextCopy(d, "Ptrn.Idnt", patternId)) return Fail("pattern stroke without identifier \"Ptrn.Idnt\"");
    d.GetFixedAt("Scl ", patternScale);
    d.GetBoolAt("Lnkd", linked);
    d.GetFixedAt("phase.Hrzn", phaseHorizontal);
    d.GetFixedAt("phase.Vrtc", phaseVertical);
    return true;
  }
  return Fail("stroke fill type \"PntT\" is none of \"SClr\", \"GrFl\" and \"Ptrn\"");
}

}  // namespace tandrel
