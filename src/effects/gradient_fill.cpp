/*
 * Reads an effect's gradient object into one of two forms, custom stops or color noise, and
 * compares gradients. Each form's ReadDescriptor first calls the shared ReadName and then reads
 * its own items only where they are present, so missing items keep the values they already had.
 * Each form's IsEqual runs the base check of form code and name before casting the other gradient
 * to its own class, so gradients of different forms never compare equal.
 */
#include "effects/gradient_fill.h"

#include "effects/lfx2_field.h"

namespace tandrel {

namespace {

// Items 0 to 3 of a color or range object, each through GetByte.
void ReadFourBytes(const CLFX2Field* object, EffectColor& out) {
  // A missing color or range object leaves out untouched. Each index that is present goes through
  // GetByteAt, which rounds doubles and keeps the low byte of longs.
  if (!object) return;
  static constexpr std::string_view kIndexes[] = {"[0]", "[1]", "[2]", "[3]"};
  for (size_t i = 0; i < 4; ++i) object->GetByteAt(kIndexes[i], out[i]);
}

}  // namespace

CGradientFill::~CGradientFill() = default;
void CGradientFill::Clear() {}

bool CGradientFill::ReadName(const CLFX2Field& gradientObject) {
  const CLFX2Field* field = gradientObject.FindItem("Nm  ");
  int32_t length = 0;
  // A missing or non-text name returns true and leaves name as it was. Only a failed copy makes
  // reading fail.
  if (!field || !field->GetText(nullptr, length)) return true;
  if (length == 0) {
    name.reset();  // an empty name counts as none
    return true;
  }
  return ReadTextCopy(gradientObject, "Nm  ", name);
}

bool CGradientFill::IsEqual(const CGradientFill* other) const {
  return other && form == other->form && NameLength() == other->NameLength() && name == other->name;
}

CGradientFillCstS::CGradientFillCstS() : CGradientFill(MakeCode("CstS")) {}

void CGradientFillCstS::Clear() {
  colorStops.clear();
  transparencyStops.clear();
}

bool CGradientFillCstS::ReadDescriptor(const CLFX2Field& gradientObject) {
  if (!ReadName(gradientObject)) return false;
  // Only number fields have GetFixed: 4096.0 becomes 268435456 in 16.16. A field of any other type
  // leaves interpolation unchanged.
  if (const CLFX2Field* intr = gradientObject.FindItem("Intr")) intr->GetFixed(interpolation);
  if (const CLFX2Field* list = gradientObject.FindItem("Clrs")) {
    // Every stop is reset to its defaults before reading, so an element that is not found, or an
    // item it lacks, keeps zero values.
    colorStops.assign(static_cast<size_t>(list->GetCount()), ColorStop{});
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      const CLFX2Field* stop = list->GetItem(i);
      if (!stop) continue;
      ColorStop& s = colorStops[static_cast<size_t>(i)];
      ReadFourBytes(stop->FindItem("Clr "), s.color);
      ReadCode(*stop, "Type", s.stopType);
      stop->GetLongAt("Lctn", s.location);
      stop->GetLongAt("Mdpn", s.midpoint);
    }
  }
  if (const CLFX2Field* list = gradientObject.FindItem("Trns")) {
    transparencyStops.assign(static_cast<size_t>(list->GetCount()), TransparencyStop{});
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      const CLFX2Field* stop = list->GetItem(i);
      if (!stop) continue;
      TransparencyStop& s = transparencyStops[static_cast<size_t>(i)];
      stop->GetByteAt("Opct", s.opacity);  // rounded, not scaled: 100 stays 100
      stop->GetLongAt("Lctn", s.location);
      stop->GetLongAt("Mdpn", s.midpoint);
    }
  }
  return true;
}

bool CGradientFillCstS::IsEqual(const CGradientFill* other) const {
  if (!CGradientFill::IsEqual(other)) return false;
  // The cast gives null when other is of a different class, and then the comparison is false.
  const auto* o = dynamic_cast<const CGradientFillCstS*>(other);
  return o && interpolation == o->interpolation && colorStops == o->colorStops &&
         transparencyStops == o->transparencyStops;
}

CGradientFillClNs::CGradientFillClNs() : CGradientFill(MakeCode("ClNs")) {}

bool CGradientFillClNs::ReadDescriptor(const CLFX2Field& gradientObject) {
  if (!ReadName(gradientObject)) return false;
  gradientObject.GetBoolAt("ShTr", showTransparency);
  gradientObject.GetBoolAt("VctC", vectorColor);
  gradientObject.GetLongAt("Smth", roughness);
  // When the item is missing, colorModel keeps its "RGBC" default.
  ReadCode(gradientObject, "ClrS", colorModel);
  gradientObject.GetLongAt("RndS", randomSeed);
  ReadFourBytes(gradientObject.FindItem("Mnm "), minimum);
  ReadFourBytes(gradientObject.FindItem("Mxm "), maximum);
  return true;
}

bool CGradientFillClNs::IsEqual(const CGradientFill* other) const {
  if (!CGradientFill::IsEqual(other)) return false;
  const auto* o = dynamic_cast<const CGradientFillClNs*>(other);
  return o && showTransparency == o->showTransparency && vectorColor == o->vectorColor &&
         randomSeed == o->randomSeed && roughness == o->roughness && colorModel == o->colorModel &&
         minimum == o->minimum && maximum == o->maximum;
}

}  // namespace tandrel
