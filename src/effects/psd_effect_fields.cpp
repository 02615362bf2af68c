// Every stored field of each effect class, by name, for output.
#include "effects/psd_effect.h"

namespace tandrel {

// Fields reach the visitor in this order, which is the output order; flags such as useGlobalAngle
// and antiAlias go through Number like any integer.
void CPSDEffectShadow::VisitFields(CEffectFieldVisitor& v) const {
  v.Number("blendMode", blendMode);
  v.Number("opacity", opacity);
  v.Color("color", color);
  v.Number("angle", angle);
  v.Number("useGlobalAngle", useGlobalAngle);
  v.Number("distance", distance);
  v.Number("size", size);
  v.Number("choke", choke);
  v.Number("noise", noise);
  v.Number("antiAlias", antiAlias);
  v.Contour("contour", contour);
  v.Number("intensity", intensity);
  v.Number("layerKnocksOut", layerKnocksOut);
}

// Shared by both glows, so their output is identical up to the inner glow's source, which its
// VisitFields appends after these.
void CPSDEffectOuterGlow::VisitGlowFields(CEffectFieldVisitor& v) const {
  v.Number("blendMode", blendMode);
  v.Color("color", color);
  v.Number("opacity", opacity);
  v.Number("noise", noise);
  // Code fields take the uint32_t codes that ReadCode stores, the same kind as fillType, which the
  // reader compares with MakeCode("SClr").
  v.Code("technique", technique);
  v.Number("choke", choke);
  v.Number("size", size);
  v.Number("jitter", jitter);
  v.Number("range", range);
  v.Number("intensity", intensity);
  v.Number("invert", invert);
  v.Number("antiAlias", antiAlias);
  v.Number("hasGradient", hasGradient);
  // The gradient goes as a raw pointer that is null when none was read, so the visitor has to
  // accept null; hasGradient is output separately just above.
  v.Gradient("gradient", gradient.get());
  v.Contour("contour", contour);
}

// An outer glow has no fields beyond the shared glow set.
void CPSDEffectOuterGlow::VisitFields(CEffectFieldVisitor& v) const { VisitGlowFields(v); }

void CPSDEffectInnerGlow::VisitFields(CEffectFieldVisitor& v) const {
  VisitGlowFields(v);
  v.Code("source", source);
}

void CPSDEffectBevel::VisitFields(CEffectFieldVisitor& v) const {
  v.Number("highlightMode", highlightMode);
  v.Color("highlightColor", highlightColor);
  v.Number("highlightOpacity", highlightOpacity);
  v.Number("shadowMode", shadowMode);
  v.Color("shadowColor", shadowColor);
  v.Number("shadowOpacity", shadowOpacity);
  v.Number("style", style);
  v.Code("technique", technique);
  v.Number("useGlobalAngle", useGlobalAngle);
  v.Number("angle", angle);
  v.Number("altitude", altitude);
  v.Number("depth", depth);
  v.Number("size", size);
  v.Number("direction", direction);
  v.Contour("glossContour", glossContour);
  v.Number("antiAliasGloss", antiAliasGloss);
  v.Number("soften", soften);
  v.Number("useContour", useContour);
  v.Contour("contour", contour);
  v.Number("contourAntiAlias", contourAntiAlias);
  v.Number("contourRange", contourRange);
  v.Number("useTexture", useTexture);
  v.Number("invertTexture", invertTexture);
  v.Number("linkTexture", linkTexture);
  v.Number("textureScale", textureScale);
  v.Number("textureDepth", textureDepth);
  // The pattern texts are output even when useTexture is 0, in which case the reader leaves them
  // as Clear set them.
  v.Text("patternName", patternName);
  v.Text("patternId", patternId);
  v.Number("phaseHorizontal", phaseHorizontal);
  v.Number("phaseVertical", phaseVertical);
  v.Number("strength", strength);
}

void CPSDEffectSatin::VisitFields(CEffectFieldVisitor& v) const {
  v.Number("blendMode", blendMode);
  v.Color("color", color);
  v.Number("antiAlias", antiAlias);
  v.Number("invert", invert);
  v.Number("opacity", opacity);
  v.Number("angle", angle);
  v.Number("distance", distance);
  v.Number("size", size);
  v.Contour("contour", contour);
}

void CPSDEffectSolidFill::VisitFields(CEffectFieldVisitor& v) const {
  v.Number("blendMode", blendMode);
  v.Number("opacity", opacity);
  v.Color("color", color);
}

void CPSDEffectGradientFill::VisitFields(CEffectFieldVisitor& v) const {
  v.Number("blendMode", blendMode);
  v.Number("opacity", opacity);
  // Null only if no gradient was set; the reader fails a gradient overlay without "Grad", so one
  // that was read successfully has a gradient here.
  v.Gradient("gradient", gradient.get());
  v.Number("angle", angle);
  v.Number("gradientType", gradientType);
  v.Number("reverse", reverse);
  v.Number("align", align);
  v.Number("scale", scale);
  v.Number("offsetHorizontal", offsetHorizontal);
  v.Number("offsetVertical", offsetVertical);
}

void CPSDEffectPatternFill::VisitFields(CEffectFieldVisitor& v) const {
  v.Number("blendMode", blendMode);
  v.Number("opacity", opacity);
  v.Text("patternName", patternName);
  v.Text("patternId", patternId);
  v.Number("scale", scale);
  v.Number("align", align);
  v.Number("phaseHorizontal", phaseHorizontal);
  v.Number("phaseVertical", phaseVertical);
}

// The fields of all three fill types are output whatever fillType holds, starting with position
// and fillType.
void CPSDEffectOutFill::VisitFields(CEffectFieldVisitor& v) const {
  v.Code("position", position);
  v.Code("fillType", fillType);
  v.Number("blendMode", blendMode);
  v.Number("opacity", opacity);
  v.Number("size", size);
  v.Color("color", color);
  v.Gradient("gradient", gradient.get());
  v.Number("angle", angle);
  v.Number("gradientType", gradientType);
  v.Number("reverse", reverse);
  v.Number("scale", scale);
  v.Number("align", align);
  v.Number("offsetHorizontal", offsetHorizontal);
  v.Number("offsetVertical", offsetVertical);
  // For a solid-colour stroke these texts and the gradient stay as Clear set them, since the
  // reader returns early for "SClr".
  v.Text("patternName", patternName);
  v.Text("patternId", patternId);
  v.Number("patternScale", patternScale);
  v.Number("linked", linked);
  v.Number("phaseHorizontal", phaseHorizontal);
  v.Number("phaseVertical", phaseVertical);
}

}  // namespace tandrel
