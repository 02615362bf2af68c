#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

class CLFX2Field;

// The stored forms of effect settings.
using EffectColor = std::array<uint8_t, 4>;
// An owned UTF-16 text; nullopt when absent (an empty text may be present).
using EffectText = std::optional<std::u16string>;

// A four-character code held as a 32-bit number whose bytes, most significant
// first, are the characters in file order ("SfBL" -> 0x5366424C).
constexpr uint32_t MakeCode(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}
std::string CodeToString(uint32_t code);  // the 4 bytes; zero bytes stay in the text

inline int32_t TextLength(const EffectText& text) { return text ? static_cast<int32_t>(text->size()) : 0; }

// Value readers over an effect's descriptor object. Each returns false and
// leaves its output untouched when the path is missing or of the wrong type.

// Percentage number: value * 255 / 100 truncated, low byte kept (100 -> 255).
bool ReadPercent(const CLFX2Field& object, std::string_view path, uint8_t& out);
// Items 0 to 3 of the color object at path (the object itself when path is
// empty), each through GetByte; absent items leave their byte untouched.
bool ReadColor(const CLFX2Field& object, std::string_view path, EffectColor& out);
// First four bytes of an enumeration value, padded with zero bytes.
bool ReadCode(const CLFX2Field& object, std::string_view path, uint32_t& out);
// Copy of the text at path (present, possibly empty).
bool ReadTextCopy(const CLFX2Field& object, std::string_view path, EffectText& out);

}  // namespace tandrel
