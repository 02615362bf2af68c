// Effect comparison: every stored field, exact, in a fixed order that stops at
// the first difference. Owned texts compare both absent or both present with
// equal code units; gradients both none or equal.
#include "effects/psd_effect.h"

namespace tandrel {

namespace {

// Two null gradients count as equal and a null against a set one as different; only when both are
// set does the gradient's own IsEqual decide.
bool SameGradient(const std::unique_ptr<CGradientFill>& a, const std::unique_ptr<CGradientFill>& b) {
  if (!a || !b) return !a && !b;
  return a->IsEqual(b.get());
}

// Null when other's dynamic type is neither T nor derived from T; a derived class passes the cast
// of its base, so the cast alone does not tell the two apart.
template <typename T>
const T* SameClass(const CPSDEffect* other) {
  return dynamic_cast<const T*>(other);
}

}  // namespace

// A null other is never equal; each derived IsEqual calls this first, so a null or a differing
// key, kind or switch fails before any cast.
bool CPSDEffect::IsEqual(const CPSDEffect* other) const {
  return other && classKey == other->classKey && kind == other->kind && enabled == other->enabled;
}

bool CPSDEffectShadow::IsEqual(const CPSDEffect* other) const {
  if (!CPSDEffect::IsEqual(other)) return false;
  // Null if other is not a shadow, which makes the whole expression false.
  const auto* o = SameClass<CPSDEffectShadow>(other);
  // Contour comes last here although VisitFields lists it before intensity; the two lists are kept
  // by hand, and a new field must be added to each.
  return o && blendMode == o->blendMode && opacity == o->opacity && color == o->color && angle == o->angle &&
         useGlobalAngle == o->useGlobalAngle && distance == o->distance && size == o->size && choke == o->choke &&
         noise == o->noise && antiAlias == o->antiAlias && intensity == o->intensity &&
         layerKnocksOut == o->layerKnocksOut && contour.IsEqual(o->contour);
}

// Shared by both glows. hasGradient and the gradient are compared separately, so two glows that
// both lack a gradient still differ when their hasGradient values differ.
bool CPSDEffectOuterGlow::GlowFieldsEqual(const CPSDEffectOuterGlow& o) const {
  return blendMode == o.blendMode && color == o.color && opacity == o.opacity && noise == o.noise &&
         technique == o.technique && choke == o.choke && size == o.size && jitter == o.jitter && range == o.range &&
         intensity == o.intensity && invert == o.invert && antiAlias == o.antiAlias &&
         hasGradient == o.hasGradient && SameGradient(gradient, o.gradient) && contour.IsEqual(o.contour);
}

bool CPSDEffectOuterGlow::IsEqual(const CPSDEffect* other) const {
  if (!CPSDEffect::IsEqual(other)) return false;
  const auto* o = SameClass<CPSDEffectOuterGlow>(other);
  return o && GlowFieldsEqual(*o);
}

bool CPSDEffectInnerGlow::IsEqual(const CPSDEffect* other) const {
  if (!CPSDEffect::IsEqual(other)) return false;
  const auto* o = SameClass<CPSDEffectInnerGlow>(other);
  // The inner glow adds only its source after the shared glow fields.
  return o && GlowFieldsEqual(*o) && source == o->source;
}

bool CPSDEffectBevel::IsEqual(const CPSDEffect* other) const {
  if (!CPSDEffect::IsEqual(other)) return false;
  const auto* o = SameClass<CPSDEffectBevel>(other);
  // The lengths of the pattern name and identifier are compared early and the full texts only at
  // the very end, so texts of different length fail before the later fields and any code units are
  // compared.
  return o && highlightMode == o->highlightMode && highlightColor == o->highlightColor &&
         highlightOpacity == o->highlightOpacity && shadowMode == o->shadowMode && shadowColor == o->shadowColor &&
         shadowOpacity == o->shadowOpacity && style == o->style && technique == o->technique &&
         useGlobalAngle == o->useGlobalAngle && angle == o->angle && altitude == o->altitude && depth == o->depth &&
         size == o->size && direction == o->direction && glossContour.IsEqual(o->glossContour) &&
         antiAliasGloss == o->antiAliasGloss && soften == o->soften && useContour == o->useContour &&
         contourAntiAlias == o->contourAntiAlias && contourRange == o->contourRange && useTexture == o->useTexture &&
         invertTexture == o->invertTexture && linkTexture == o->linkTexture && textureScale == o->textureScale &&
         textureDepth == o->textureDepth && TextLength(patternName) == TextLength(o->patternName) &&
         TextLength(patternId) == TextLength(o->patternId) && phaseHorizontal == o->phaseHorizontal &&
         phaseVertical == o->phaseVertical && strength == o->strength && contour.IsEqual(o->contour) &&
         patternName == o->patternName && patternId == o->patternId;
}

bool CPSDEffectSatin::IsEqual(const CPSDEffect* other) const {
  if (!CPSDEffect::IsEqual(other)) return false;
  const auto* o = SameClass<CPSDEffectSatin>(other);
  return o && blendMode == o->blendMode && color == o->color && antiAlias == o->antiAlias && invert == o->invert &&
         opacity == o->opacity && angle == o->angle && distance == o->distance && size == o->size &&
         contour.IsEqual(o->contour);
}

bool CPSDEffectSolidFill::IsEqual(const CPSDEffect* other) const {
  if (!CPSDEffect::IsEqual(other)) return false;
  const auto* o = SameClass<CPSDEffectSolidFill>(other);
  return o && blendMode == o->blendMode && opacity == o->opacity && color == o->color;
}

bool CPSDEffectGradientFill::IsEqual(const CPSDEffect* other) const {
  if (!CPSDEffect::IsEqual(other)) return false;
  const auto* o = SameClass<CPSDEffectGradientFill>(other);
  // The gradient sits third, so a gradient present on one side only stops the comparison before
  // angle and the offsets.
  return o && blendMode == o->blendMode && opacity == o->opacity && SameGradient(gradient, o->gradient) &&
         angle == o->angle && gradientType == o->gradientType && reverse == o->reverse && align == o->align &&
         scale == o->scale && offsetHorizontal == o->offsetHorizontal && offsetVertical == o->offsetVertical;
}

bool CPSDEffectPatternFill::IsEqual(const CPSDEffect* other) const {
  if (!CPSDEffect::IsEqual(other)) return false;
  const auto* o = SameClass<CPSDEffectPatternFill>(other);
  // As in the bevel, the lengths of the pattern texts come first and their contents last.
  return o && blendMode == o->blendMode && opacity == o->opacity &&
         TextLength(patternName) == TextLength(o->patternName) && TextLength(patternId) == TextLength(o->patternId) &&
         scale == o->scale && align == o->align && phaseHorizontal == o->phaseHorizontal &&
         phaseVertical == o->phaseVertical && patternName == o->patternName && patternId == o->patternId;
}

bool CPSDEffectOutFill::IsEqual(const CPSDEffect* other) const {
  if (!CPSDEffect::IsEqual(other)) return false;
  const auto* o = SameClass<CPSDEffectOutFill>(other);
  // Every field is compared whatever fillType holds, so two strokes with the same fill type still
  // differ when a field used by another fill type differs, such as the gradient or pattern texts
  // of two solid-colour strokes.
  return o && position == o->position && fillType == o->fillType && blendMode == o->blendMode &&
         opacity == o->opacity && size == o->size && color == o->color && SameGradient(gradient, o->gradient) &&
         angle == o->angle && gradientType == o->gradientType && reverse == o->reverse && scale == o->scale &&
         align == o->align && offsetHorizontal == o->offsetHorizontal && offsetVertical == o->offsetVertical &&
         TextLength(patternName) == TextLength(o->patternName) && TextLength(patternId) == TextLength(o->patternId) &&
         patternScale == o->patternScale && linked == o->linked && phaseHorizontal == o->phaseHorizontal &&
         phaseVertical == o->phaseVertical && patternName == o->patternName && patternId == o->patternId;
}

}  // namespace tandrel
