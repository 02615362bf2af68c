// What differs between the two effects of one slot, field by field, and
// between the master switches of two effects sets.
#include <string_view>

#include "compare/change_text.h"
#include "compare/row_changes.h"
#include "effects/psd_layer_effects.h"

namespace tandrel {

namespace {

constexpr std::string_view kBevelStyleNames[] = {"Outer Bevel", "Inner Bevel", "Emboss", "Pillow Emboss",
                                                 "Stroke Emboss"};
constexpr std::string_view kGradientTypeNames[] = {"Linear", "Radial", "Angle", "Reflected", "Diamond", "Shape Burst"};

// Turns a stored index into its name; any index outside the table reads as text, e.g. gradient
// type 7 gives "unknown (7)" rather than reading past the array.
template <size_t N>
std::string Indexed(const std::string_view (&names)[N], int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(N)) return "unknown (" + std::to_string(index) + ")";
  return std::string(names[index]);
}

// Picks a formatter by the field's stored form: Percent reads the low byte only, the fixed-point
// forms share FixedText with different suffixes, and Plain falls through to the decimal value.
std::string NumberText(EffectNumberForm form, int64_t value) {
  // Bytes and 16.16 numbers are stored in 32 bits; the casts only drop what
  // the stored form cannot hold.
  const auto fixed = static_cast<int32_t>(value);
  switch (form) {
    case EffectNumberForm::Percent: return EffectPercentText(static_cast<uint8_t>(value));
    case EffectNumberForm::Pixels: return FixedText(fixed, " px");
    case EffectNumberForm::FixedPercent: return FixedText(fixed, "%");
    case EffectNumberForm::Degrees: return FixedText(fixed, "\u00B0");
    case EffectNumberForm::Fixed: return FixedText(fixed, "");
    case EffectNumberForm::Flag: return std::string(OnOff(value != 0));
    case EffectNumberForm::BlendMode: return BlendModeName(fixed);
    case EffectNumberForm::BevelStyle: return Indexed(kBevelStyleNames, value);
    // Only 0 and 1 have words; any other direction shows as its number.
    case EffectNumberForm::BevelDirection: return value == 0 ? "Up" : value == 1 ? "Down" : std::to_string(value);
    case EffectNumberForm::GradientType: return Indexed(kGradientTypeNames, value);
    case EffectNumberForm::Plain: break;
  }
  return std::to_string(value);
}

// A code's word depends on the field it sits in, so one code can read differently per field, and
// "Center" stands for two codes in two fields.
struct CodeWord {
  std::string_view field;
  std::string_view code;
  std::string_view word;
};

constexpr CodeWord kCodeWords[] = {
    {"position", "OutF", "Outside"}, {"position", "InsF", "Inside"},   {"position", "CtrF", "Center"},
    {"fillType", "SClr", "Color"},   {"fillType", "GrFl", "Gradient"}, {"fillType", "Ptrn", "Pattern"},
    {"source", "SrcC", "Center"},    {"source", "SrcE", "Edge"},
};

// Looks the pair (field, code) up in kCodeWords first; a code that matches no entry, or a
// technique code not listed below, is shown as its printable form in quotes.
std::string CodeText(std::string_view field, uint32_t code, int32_t kind) {
  for (const CodeWord& entry : kCodeWords)
    if (entry.field == field && CodeToString(code) == entry.code) return std::string(entry.word);
  // The one code whose words depend on the effect.
  if (field == "technique") {
    // The same technique code reads one way on a bevel and emboss and another on any other kind of
    // effect.
    const bool bevel = kind == BevelEmboss;
    if (code == MakeCode("SfBL")) return bevel ? "Smooth" : "Softer";
    if (code == MakeCode("PrBL")) return bevel ? "Chisel Hard" : "Precise";
    if (code == MakeCode("Slmt")) return "Chisel Soft";
  }
  return InQuotes(PrintableCode(code));
}

// A one-line summary: custom gradients show their stop counts, noise gradients their roughness and
// seed, any other form its form code and name; a missing gradient reads "none".
std::string GradientText(const CGradientFill* gradient) {
  if (!gradient) return "none";
  std::string text = QuotedText(gradient->name);
  if (const auto* custom = dynamic_cast<const CGradientFillCstS*>(gradient))
    return "custom " + text + ", " + std::to_string(custom->colorStops.size()) + " color stops, " +
           std::to_string(custom->transparencyStops.size()) + " transparency stops";
  if (const auto* noise = dynamic_cast<const CGradientFillClNs*>(gradient))
    return "noise " + text + ", roughness " + std::to_string(noise->roughness) + ", seed " +
           std::to_string(noise->randomSeed);
  return InQuotes(PrintableCode(gradient->form)) + " " + text;
}

// The first part in which two gradients of one form differ, for when their
// summaries read the same.
std::string GradientDifference(const CGradientFill& a, const CGradientFill& b) {
  // Reached from FieldChange only when both summaries match, so two custom gradients there have
  // equal stop counts and the loops below cover every stop; the first differing stop is reported
  // counting from 1.
  if (a.name != b.name) return "names differ";
  const auto* ca = dynamic_cast<const CGradientFillCstS*>(&a);
  const auto* cb = dynamic_cast<const CGradientFillCstS*>(&b);
  if (ca && cb) {
    if (ca->interpolation != cb->interpolation) return "smoothness differs";
    for (size_t k = 0; k < ca->colorStops.size() && k < cb->colorStops.size(); ++k)
      if (!(ca->colorStops[k] == cb->colorStops[k])) return "color stop " + std::to_string(k + 1) + " differs";
    for (size_t k = 0; k < ca->transparencyStops.size() && k < cb->transparencyStops.size(); ++k)
      if (!(ca->transparencyStops[k] == cb->transparencyStops[k]))
        return "transparency stop " + std::to_string(k + 1) + " differs";
  }
  return "settings differ";
}

// Name and point count only, so two contours with equal texts still need ContourDifference to say
// what differs.
std::string ContourText(const CPSDContour& contour) {
  return QuotedText(contour.name) + ", " + std::to_string(contour.points.size()) + " points";
}

// As with gradients, equal summaries mean equal point counts, so the loop sees every point;
// "points differ" is left for a difference found nowhere in the names or points.
std::string ContourDifference(const CPSDContour& a, const CPSDContour& b) {
  if (a.name != b.name) return "names differ";
  for (size_t k = 0; k < a.points.size() && k < b.points.size(); ++k)
    if (!(a.points[k] == b.points[k])) return "point " + std::to_string(k + 1) + " differs";
  return "points differ";
}

// One stored field of an effect as the field visitor hands it over. Owned
// parts are pointed at; the effect outlives the list.
struct FieldValue {
  // Only the member that matches `type` is set; the others keep their defaults.
  enum class Type { Number, Code, Color, Text, Gradient, Contour };
  const char* name;
  Type type;
  EffectNumberForm form = EffectNumberForm::Plain;
  int64_t number = 0;
  uint32_t code = 0;
  EffectColor color{};
  const EffectText* text = nullptr;
  const CGradientFill* gradient = nullptr;
  const CPSDContour* contour = nullptr;
};

// Records each field the effect visits, in visiting order; AppendEffectChanges pairs the two
// sides' fields by this order.
class FieldCollector : public CEffectFieldVisitor {
 public:
  void Number(const char* name, int64_t value, EffectNumberForm form) override {
    FieldValue& field = Add(name, FieldValue::Type::Number);
    field.number = value;
    field.form = form;
  }
  void Code(const char* name, uint32_t code) override { Add(name, FieldValue::Type::Code).code = code; }
  void Color(const char* name, const EffectColor& color) override { Add(name, FieldValue::Type::Color).color = color; }
  void Text(const char* name, const EffectText& text) override { Add(name, FieldValue::Type::Text).text = &text; }
  void Gradient(const char* name, const CGradientFill* gradient) override {
    Add(name, FieldValue::Type::Gradient).gradient = gradient;
  }
  void Contour(const char* name, const CPSDContour& contour) override {
    Add(name, FieldValue::Type::Contour).contour = &contour;
  }

  std::vector<FieldValue> fields;

 private:
  // Returns a reference into `fields`, which the next Add may move, so each override fills its
  // value at once.
  FieldValue& Add(const char* name, FieldValue::Type type) { return fields.emplace_back(FieldValue{name, type}); }
};

// Two missing gradients are equal, one missing and one present differ, otherwise the gradients
// compare themselves.
bool SameGradient(const CGradientFill* a, const CGradientFill* b) {
  if (!a || !b) return !a && !b;
  return a->IsEqual(b);
}

// The change between two values of one field, or false when they are equal
// as stored (the effect comparison's rule).
bool FieldChange(const FieldValue& a, const FieldValue& b, int32_t kind, RowChange& change) {
  // Switches on a's type alone; the caller pairs only fields whose type and name agree, so b's
  // matching member is the one set.
  switch (a.type) {
    case FieldValue::Type::Number:
      if (a.number == b.number) return false;
      change.left = NumberText(a.form, a.number);
      change.right = NumberText(a.form, b.number);
      return true;
    case FieldValue::Type::Code:
      if (a.code == b.code) return false;
      change.left = CodeText(a.name, a.code, kind);
      change.right = CodeText(a.name, b.code, kind);
      return true;
    case FieldValue::Type::Color:
      if (a.color == b.color) return false;
      change.left = ColorText(a.color);
      change.right = ColorText(b.color);
      return true;
    case FieldValue::Type::Text:
      if (*a.text == *b.text) return false;
      change.left = QuotedText(*a.text);
      change.right = QuotedText(*b.text);
      return true;
    case FieldValue::Type::Gradient:
      if (SameGradient(a.gradient, b.gradient)) return false;
      change.left = GradientText(a.gradient);
      change.right = GradientText(b.gradient);
      // When both summaries read the same, the detail names the first part that differs, so the
      // row does not show two identical values.
      if (change.left == change.right) change.detail = GradientDifference(*a.gradient, *b.gradient);
      return true;
    case FieldValue::Type::Contour:
      if (a.contour->IsEqual(*b.contour)) return false;
      change.left = ContourText(*a.contour);
      change.right = ContourText(*b.contour);
      if (change.left == change.right) change.detail = ContourDifference(*a.contour, *b.contour);
      return true;
  }
  return false;
}

}  // namespace

void AppendEffectsSetChanges(const CPSDLayerEffects& left, const CPSDLayerEffects& right, RowChanges& out) {
  // Nothing is added when the two sets' master switches agree by SameMasterSwitch.
  if (left.SameMasterSwitch(right)) return;
  out.push_back({"master switch", std::string(OnOff(left.masterSwitch != 0)),
                 std::string(OnOff(right.masterSwitch != 0)), "", true, {}, {}});
}

void AppendEffectChanges(const CPSDEffect& left, const CPSDEffect& right, RowChanges& out) {
  const std::string name(left.DisplayName());
  // Whether the effect is on is compared apart from its visited fields.
  if (left.enabled != right.enabled)
    out.push_back(
        {name + " enabled", std::string(OnOff(left.enabled != 0)), std::string(OnOff(right.enabled != 0)), "", true, {}, {}});
  FieldCollector a, b;
  left.VisitFields(a);
  right.VisitFields(b);
  // One slot holds one class on both sides, so both lists name the same
  // fields in the same order; a pair that does not is no pair of fields.
  const bool sameFields = a.fields.size() == b.fields.size() && left.classKey == right.classKey;
  // Pairing fields by index would match unrelated fields here, so one row naming both class keys
  // stands in for all field rows.
  if (!sameFields) {
    out.push_back({name + " kind", InQuotes(PrintableCode(left.classKey)), InQuotes(PrintableCode(right.classKey)), "",
                   true, {}, {}});
    return;
  }
  for (size_t k = 0; k < a.fields.size(); ++k) {
    const FieldValue& fa = a.fields[k];
    const FieldValue& fb = b.fields[k];
    // A pair whose type or name differ is left out rather than compared.
    if (fa.type != fb.type || std::string_view(fa.name) != fb.name) continue;
    RowChange change;
    // The effect's kind is passed so that technique codes read as that effect's words.
    if (!FieldChange(fa, fb, left.kind, change)) continue;
    // The row is named after the effect's display name and the field, and counts as a difference.
    change.property = name + " " + fa.name;
    change.counts = true;
    out.push_back(std::move(change));
  }
}

}  // namespace tandrel
