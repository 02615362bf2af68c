/*
 * Turns a layer's effects set into JSON or indented text. WriteEffectsJson goes through the effect
 * slots in index order and skips empty ones. Each present effect then lists its own fields through
 * JsonFieldWriter, a visitor that maps each field kind to a JSON value using the small colour,
 * text, gradient and contour writers above it. WriteEffectsText shows only the master switch and
 * each effect's on or off state. A missing effects set becomes JSON null, or no text at all.
 */
#include "effects_output.h"

#include "compare/change_text.h"
#include "effects/psd_layer_effects.h"
#include "stream/text_encoding.h"

namespace tandrel {

namespace {

// A colour becomes an inline array of its bytes as plain integers, in stored order, with no
// channel names attached.
void WriteColor(JsonWriter& json, const EffectColor& color) {
  json.BeginInlineArray();
  for (uint8_t byte : color) json.Int(byte);
  json.EndArray();
}

// An absent text is written as JSON null, not as an empty string; present UTF-16 text is converted
// to UTF-8 first.
void WriteText(JsonWriter& json, const EffectText& text) {
  if (text) json.String(Utf16ToUtf8(*text));
  else json.Null();
}

// Every gradient gets "form" and "name". The dynamic type then adds more: a custom gradient adds
// interpolation and its two stop arrays, a noise gradient adds its noise settings and minimum and
// maximum colours. Any other subclass gets only the two common keys. A null pointer becomes null.
void WriteGradient(JsonWriter& json, const CGradientFill* gradient) {
  if (!gradient) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Field("form", PrintableCode(gradient->form));
  json.Key("name");
  WriteText(json, gradient->name);
  if (const auto* custom = dynamic_cast<const CGradientFillCstS*>(gradient)) {
    json.Field("interpolation", custom->interpolation);
    json.Key("colorStops").BeginArray();
    for (const ColorStop& stop : custom->colorStops) {
      json.BeginObject().Key("color");
      WriteColor(json, stop.color);
      json.Field("stopType", PrintableCode(stop.stopType))
          .Field("location", stop.location)
          .Field("midpoint", stop.midpoint)
          .EndObject();
    }
    json.EndArray();
    json.Key("transparencyStops").BeginArray();
    for (const TransparencyStop& stop : custom->transparencyStops) {
      json.BeginObject()
          .Field("opacity", stop.opacity)
          .Field("location", stop.location)
          .Field("midpoint", stop.midpoint)
          .EndObject();
    }
    json.EndArray();
  } else if (const auto* noise = dynamic_cast<const CGradientFillClNs*>(gradient)) {
    json.Field("showTransparency", noise->showTransparency)
        .Field("vectorColor", noise->vectorColor)
        .Field("randomSeed", noise->randomSeed)
        .Field("roughness", noise->roughness)
        .Field("colorModel", PrintableCode(noise->colorModel));
    json.Key("minimum");
    WriteColor(json, noise->minimum);
    json.Key("maximum");
    WriteColor(json, noise->maximum);
  }
  json.EndObject();
}

void WriteContour(JsonWriter& json, const CPSDContour& contour) {
  json.BeginObject().Key("name");
  WriteText(json, contour.name);
  json.Key("points").BeginArray();
  // Each contour point is an inline two-element array [horizontal, vertical].
  for (const ContourPoint& p : contour.points) json.BeginInlineArray().Int(p.horizontal).Int(p.vertical).EndArray();
  json.EndArray().EndObject();
}

// Visitor handed to CEffectFieldVisitor-based VisitFields. Each callback writes a key and its
// value into the object the caller has already opened, so it must be used only between BeginObject
// and EndObject. It holds a reference and must not outlive the writer.
class JsonFieldWriter : public CEffectFieldVisitor {
 public:
  explicit JsonFieldWriter(JsonWriter& json) : json_(json) {}
  // The number form is ignored, so every numeric field appears as a plain integer whatever its
  // stored meaning.
  void Number(const char* name, int64_t value, EffectNumberForm) override { json_.Field(name, value); }
  // Four-character codes go through PrintableCode and appear as strings, not integers.
  void Code(const char* name, uint32_t code) override { json_.Field(name, PrintableCode(code)); }
  void Color(const char* name, const EffectColor& color) override {
    json_.Key(name);
    WriteColor(json_, color);
  }
  void Text(const char* name, const EffectText& text) override {
    json_.Key(name);
    WriteText(json_, text);
  }
  void Gradient(const char* name, const CGradientFill* gradient) override {
    json_.Key(name);
    WriteGradient(json_, gradient);
  }
  void Contour(const char* name, const CPSDContour& contour) override {
    json_.Key(name);
    WriteContour(json_, contour);
  }

 private:
  JsonWriter& json_;
};

}  // namespace

void WriteEffectsJson(JsonWriter& json, const CPSDLayerEffects* effects) {
  if (!effects) {
    json.Null();
    return;
  }
  json.BeginObject().Field("masterSwitch", effects->masterSwitch);
  json.Key("items").BeginArray();
  // Output follows slot order, not the order of the layer's data. The slot index is written so a
  // reader can identify the effect kind without relying on the display name.
  for (int32_t slot = 0; slot < kEffectKindCount; ++slot) {
    const CPSDEffect* effect = effects->GetEffect(slot);
    if (!effect) continue;
    json.BeginObject()
        .Field("slot", slot)
        .Field("name", effect->DisplayName())
        .Field("classKey", PrintableCode(effect->classKey))
        .Field("enabled", effect->enabled != 0);
    // The "fields" object is opened here; the double EndObject below closes it and then the
    // effect's own object.
    json.Key("fields").BeginObject();
    JsonFieldWriter writer(json);
    effect->VisitFields(writer);
    json.EndObject().EndObject();
  }
  json.EndArray().EndObject();
}

void WriteEffectsText(OutputSink& out, const CPSDLayerEffects* effects, int indent) {
  if (!effects) return;
  // A negative indent is clamped to zero, and each level is two spaces. For example, indent 3
  // gives 6 spaces before the "Effects:" line and 8 before each effect line.
  const size_t pad = static_cast<size_t>(indent < 0 ? 0 : indent) * 2;
  out.Spaces(pad);
  out.Write(effects->masterSwitch ? "Effects: on\n" : "Effects: off\n");
  for (int32_t slot = 0; slot < kEffectKindCount; ++slot) {
    const CPSDEffect* effect = effects->GetEffect(slot);
    if (!effect) continue;
    out.Spaces(pad + 2);
    out.Write(effect->DisplayName());
    out.Write(effect->enabled ? ": on\n" : ": off\n");
  }
}

}  // namespace tandrel
