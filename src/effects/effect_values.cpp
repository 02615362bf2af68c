/*
 * Implements the value readers. Each one resolves a path in a descriptor tree, converts the field
 * there to its stored form, and returns false when the path does not resolve or the field lacks
 * the needed getter.
 */
#include "effects/effect_values.h"

#include "effects/lfx2_field.h"

namespace tandrel {

std::string CodeToString(uint32_t code) {
  std::string text(4, '\0');
  // The top byte becomes the first character, so 0x5366424C gives "SfBL".
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>(code >> (24 - 8 * i));
  return text;
}

bool ReadPercent(const CLFX2Field& object, std::string_view path, uint8_t& out) {
  double value;
  if (!object.GetDoubleAt(path, value)) return false;
  // Scales and then truncates, so 50 gives 127.5 and so 127. Values out of int32 range become
  // INT32_MIN, whose low byte is 0.
  out = static_cast<uint8_t>(static_cast<uint32_t>(TruncateToInt32(value * 255.0 / 100.0)));
  return true;
}

bool ReadColor(const CLFX2Field& object, std::string_view path, EffectColor& out) {
  const CLFX2Field* color = path.empty() ? &object : object.FindPath(path);
  if (!color) return false;
  for (int32_t i = 0; i < 4; ++i) {
    const CLFX2Field* item = color->GetItemSafe(i);
    uint8_t byte;
    if (item && item->GetByte(byte)) out[static_cast<size_t>(i)] = byte;
  }
  return true;
}

bool ReadCode(const CLFX2Field& object, std::string_view path, uint32_t& out) {
  char value[kMaxEnumIdLength + 1] = {};
  int32_t length = 0;
  if (!object.GetEnumAt(path, value, length)) return false;
  uint32_t code = 0;
  // Shorter identifiers are padded with zero bytes and longer ones are cut to four, so "abc" gives
  // 0x61626300.
  for (int32_t i = 0; i < 4; ++i) code = (code << 8) | (i < length ? static_cast<uint8_t>(value[i]) : 0u);
  out = code;
  return true;
}

bool ReadTextCopy(const CLFX2Field& object, std::string_view path, EffectText& out) {
  const CLFX2Field* field = object.FindPath(path);
  int32_t length = 0;
  if (!field || !field->GetText(nullptr, length)) return false;
  // The first GetText call only reports the length. The extra unit takes the terminator written by
  // the second call, and the resize drops it.
  std::u16string copy(static_cast<size_t>(length) + 1, u'\0');
  field->GetText(copy.data(), length);
  copy.resize(static_cast<size_t>(length));
  out = std::move(copy);
  return true;
}

}  // namespace tandrel
