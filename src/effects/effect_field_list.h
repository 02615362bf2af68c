#pragma once
// Each effect class names its stored fields once, in its EachField: the
// field's name, how the "lfx2" descriptor holds it and how a person reads it.
// Clearing, comparing, visiting (output, change lines) and the plain
// descriptor reads all follow from that one list.
//
// To add a field to an effect: declare the member, then add one line to the
// class's EachField (and, when the legacy effects block stores it too, one
// line to the class's ReadLegacy).
#include <cstdint>
#include <memory>
#include <string_view>

#include "effects/effect_values.h"
#include "effects/gradient_fill.h"
#include "effects/psd_contour.h"

namespace tandrel {

// How a numeric field reads to a person.
enum class EffectNumberForm : uint8_t {
  Plain,    // integers of the legacy block (intensity, strength)
  Percent,  // percentage byte
  Pixels,   // 16.16 numbers with their unit
  FixedPercent,
  Degrees,
  Fixed,
  Flag,
  BlendMode,  // indexes of the lookup tables
  BevelStyle,
  BevelDirection,
  GradientType,
};

// How the descriptor holds a field; None for fields the class reads itself
// (texts, gradients, values with rules of their own) or that only the legacy
// block stores.
enum class DescriptorRead : uint8_t {
  None,
  Bool,
  Fixed,
  Percent,
  Color,
  Code,
  BlendMode,
  BevelStyle,
  BevelDirection,
  GradientType,
  Contour,
};

struct EffectField {
  const char* name;
  EffectNumberForm form;
  DescriptorRead read;
  std::string_view key;  // the descriptor path (a contour's: its item key)
  // Fields of a group other than 0 are read only when the class's own rules
  // say so (a bevel's contour settings only while "useShape" is on, ...).
  uint8_t group;
};

// The lines of the field lists.
namespace field {

constexpr DescriptorRead Or(std::string_view key, DescriptorRead read) {
  return key.empty() ? DescriptorRead::None : read;
}
constexpr EffectField Flag(const char* name, std::string_view key = {}, uint8_t group = 0) {
  return {name, EffectNumberForm::Flag, Or(key, DescriptorRead::Bool), key, group};
}
constexpr EffectField Percent(const char* name, std::string_view key = {}, uint8_t group = 0) {
  return {name, EffectNumberForm::Percent, Or(key, DescriptorRead::Percent), key, group};
}
constexpr EffectField Pixels(const char* name, std::string_view key, uint8_t group = 0) {
  return {name, EffectNumberForm::Pixels, DescriptorRead::Fixed, key, group};
}
constexpr EffectField FixedPercent(const char* name, std::string_view key, uint8_t group = 0) {
  return {name, EffectNumberForm::FixedPercent, DescriptorRead::Fixed, key, group};
}
constexpr EffectField Degrees(const char* name, std::string_view key, uint8_t group = 0) {
  return {name, EffectNumberForm::Degrees, DescriptorRead::Fixed, key, group};
}
constexpr EffectField Fixed(const char* name, std::string_view key, uint8_t group = 0) {
  return {name, EffectNumberForm::Fixed, DescriptorRead::Fixed, key, group};
}
constexpr EffectField Plain(const char* name) {
  return {name, EffectNumberForm::Plain, DescriptorRead::None, {}, 0};
}
constexpr EffectField Mode(const char* name, std::string_view key) {
  return {name, EffectNumberForm::BlendMode, DescriptorRead::BlendMode, key, 0};
}
constexpr EffectField BevelStyle(const char* name, std::string_view key) {
  return {name, EffectNumberForm::BevelStyle, DescriptorRead::BevelStyle, key, 0};
}
constexpr EffectField BevelDirection(const char* name, std::string_view key) {
  return {name, EffectNumberForm::BevelDirection, DescriptorRead::BevelDirection, key, 0};
}
constexpr EffectField GradientType(const char* name, std::string_view key, uint8_t group = 0) {
  return {name, EffectNumberForm::GradientType, DescriptorRead::GradientType, key, group};
}
constexpr EffectField Color(const char* name, std::string_view key, uint8_t group = 0) {
  return {name, EffectNumberForm::Plain, DescriptorRead::Color, key, group};
}
constexpr EffectField Code(const char* name, std::string_view key) {
  return {name, EffectNumberForm::Plain, DescriptorRead::Code, key, 0};
}
constexpr EffectField Contour(const char* name, std::string_view key, uint8_t group = 0) {
  return {name, EffectNumberForm::Plain, DescriptorRead::Contour, key, group};
}
// Texts and gradients: read by the class, with its own failure reasons.
constexpr EffectField Owned(const char* name) {
  return {name, EffectNumberForm::Plain, DescriptorRead::None, {}, 0};
}

}  // namespace field

// Receives every stored field of an effect by name (for output and tests).
class CEffectFieldVisitor {
 public:
  virtual ~CEffectFieldVisitor() = default;
  virtual void Number(const char* name, int64_t value, EffectNumberForm form) = 0;
  virtual void Code(const char* name, uint32_t code) = 0;
  virtual void Color(const char* name, const EffectColor& color) = 0;
  virtual void Text(const char* name, const EffectText& text) = 0;
  virtual void Gradient(const char* name, const CGradientFill* gradient) = 0;
  virtual void Contour(const char* name, const CPSDContour& contour) = 0;
};

// What each kind of stored value means for clearing, comparing and visiting.
// Numbers are settings (int32_t, uint8_t); a uint32_t field is a four-character
// code.
namespace field_value {

template <typename Number>
void Clear(Number&) {}
inline void Clear(EffectText& text) { text.reset(); }
inline void Clear(std::unique_ptr<CGradientFill>& gradient) { gradient.reset(); }
inline void Clear(CPSDContour& contour) { contour.Clear(); }

template <typename Value>
bool Same(const Value& a, const Value& b) {
  return a == b;
}
inline bool Same(const std::unique_ptr<CGradientFill>& a, const std::unique_ptr<CGradientFill>& b) {
  if (!a || !b) return !a && !b;
  return a->IsEqual(b.get());
}
inline bool Same(const CPSDContour& a, const CPSDContour& b) { return a.IsEqual(b); }

inline void Visit(CEffectFieldVisitor& v, const EffectField& f, int32_t value) { v.Number(f.name, value, f.form); }
inline void Visit(CEffectFieldVisitor& v, const EffectField& f, uint8_t value) { v.Number(f.name, value, f.form); }
inline void Visit(CEffectFieldVisitor& v, const EffectField& f, uint32_t code) { v.Code(f.name, code); }
inline void Visit(CEffectFieldVisitor& v, const EffectField& f, const EffectColor& c) { v.Color(f.name, c); }
inline void Visit(CEffectFieldVisitor& v, const EffectField& f, const EffectText& t) { v.Text(f.name, t); }
inline void Visit(CEffectFieldVisitor& v, const EffectField& f, const std::unique_ptr<CGradientFill>& g) {
  v.Gradient(f.name, g.get());
}
inline void Visit(CEffectFieldVisitor& v, const EffectField& f, const CPSDContour& c) { v.Contour(f.name, c); }

}  // namespace field_value

}  // namespace tandrel
