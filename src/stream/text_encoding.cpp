/*
 * Converts text between Windows-1251, UTF-16 and UTF-8, and strips control characters according to
 * a policy. Single-byte decoding takes ASCII as is, reads 0x80..0xBF from kUpperHalf and computes
 * 0xC0..0xFF arithmetically; AppendUtf8 then encodes each resulting code point. DecodeUtf8At is
 * the one strict decoder behind SanitizeUtf8 and Utf8ToCp1251, and Cp1251Byte inverts the table by
 * linear search. CleanText may run SanitizeUtf8 first and Cp1251ToUtf8 last, depending on the
 * policy.
 */
#include "stream/text_encoding.h"

#include <cstdint>

namespace tandrel {

namespace {
// Code points of bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr uint16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Writes the shortest UTF-8 form by range: one byte below 0x80, two below 0x800, three below
// 0x10000, otherwise four. Example: U+0410 is below 0x800, so it gives 0xC0|0x10 = 0xD0 and then
// 0x80|0x10 = 0x90. Every caller here passes at most U+10FFFF.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}
}  // namespace

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  // Non-ASCII bytes become two or three UTF-8 bytes, so twice the input size is only a starting
  // guess; the string still grows if needed.
  out.reserve(text.size() * 2);
  for (const char c : text) {
    // The cast keeps bytes above 0x7F from comparing as negative where char is signed.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      AppendUtf8(out, byte);
    else if (byte < 0xC0)
      AppendUtf8(out, kUpperHalf[byte - 0x80]);
    else
      AppendUtf8(out, 0x0410u + (byte - 0xC0u));
  }
  return out;
}

// The policy decides three things: whether invalid UTF-8 is repaired first, which bytes count as
// controls, and what replaces them. Only kLayerName converts from Windows-1251 at the end.
std::string CleanText(std::string_view text, CleanFor use) {
  std::string repaired;
  if (use == CleanFor::kTerminal || use == CleanFor::kHtml) {
    repaired = SanitizeUtf8(text);
    // From here text views repaired, which lives until the function returns.
    text = repaired;
  }
  // Only kShownLine and kTerminal look for C1 controls. kFileCode already replaces every byte
  // above 0x7E, and kLayerName text is still single-byte at this point.
  const bool c1 = use == CleanFor::kShownLine || use == CleanFor::kTerminal;
  // HTML output gets U+FFFD as its three UTF-8 bytes; every other policy gets a single '?'.
  const std::string_view replacement = use == CleanFor::kHtml ? "\xEF\xBF\xBD" : "?";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    bool control = c < 0x20 || c == 0x7F;
    if (use == CleanFor::kFileCode) control = control || c > 0x7E;
    if (use == CleanFor::kHtml && (c == '\t' || c == '\n')) control = false;
    // A C1 control in UTF-8: U+0080..U+009F.
    if (c1 && c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      control = true;
      // Skips the second byte so that the two-byte sequence yields one replacement. Example: 0xC2
      // 0x85 becomes a single '?'.
      ++i;
    }
    if (control)
      out += replacement;
    else
      out += static_cast<char>(c);
  }
  // Controls are replaced before decoding, so a layer name's bytes are judged as raw single bytes,
  // and the '?' is still ASCII after conversion.
  return use == CleanFor::kLayerName ? Cp1251ToUtf8(out) : out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // This covers the all-ASCII case only; longer output grows the string.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    const bool high = code >= 0xD800 && code <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Example: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (uint32_t{text[i + 1]} - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    AppendUtf8(out, code);
  }
  return out;
}

namespace {

// The code point of the valid UTF-8 sequence at text[i] and its length; a
// length of 0 where the bytes there are not one (overlong forms, surrogates
// and code points past U+10FFFF included).
struct Utf8Sequence {
  uint32_t code = 0;
  size_t length = 0;
};

Utf8Sequence DecodeUtf8At(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The lead byte's top bits give the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3
  // and 11110xxx gives 4. A continuation byte, or a byte of 0xF8 or above, gives 0.
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  // The mask above is applied before this check, which does no harm because the result is then
  // discarded. A sequence cut off by the end of the text also fails here.
  if (length == 0 || i + length > text.size()) return {};
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return {};
    code = (code << 6) | (next & 0x3F);
  }
  // These are the smallest code points each length may carry. Example: 0xC0 0x80 decodes to 0,
  // which is below 0x80, so that overlong form is rejected.
  static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMinimum[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
  return {code, length};
}

// The Windows-1251 byte of a code point; 0 where the code page lacks it.
char Cp1251Byte(uint32_t code) {
  if (code < 0x80) return static_cast<char>(code);
  // The 0xC0..0xFF block is one straight run, so it inverts without the table.
  if (code >= 0x0410 && code <= 0x044F) return static_cast<char>(0xC0 + (code - 0x0410));
  for (int b = 0; b < 64; ++b)
    if (kUpperHalf[b] == code && code != 0xFFFD) return static_cast<char>(0x80 + b);
  return 0;
}

}  // namespace

// Valid sequences are copied byte for byte. Each byte that cannot start one becomes U+FFFD, and
// decoding resumes at the next byte, so a three-byte sequence cut to two bytes yields two
// replacements.
std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const Utf8Sequence sequence = DecodeUtf8At(text, i);
    if (sequence.length > 0) {
      out.append(text.substr(i, sequence.length));
      i += sequence.length;
    } else {
      AppendUtf8(out, 0xFFFD);
      ++i;
    }
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text, size_t maxBytes) {
  std::string out;
  // maxBytes is checked before each character, and every character adds exactly one byte, so the
  // output never exceeds maxBytes.
  for (size_t i = 0; i < text.size() && out.size() < maxBytes;) {
    const Utf8Sequence sequence = DecodeUtf8At(text, i);
    if (sequence.length == 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    const char byte = Cp1251Byte(sequence.code);
    // A 0 from Cp1251Byte means the code page lacks the character, except for U+0000 itself, which
    // maps to the zero byte.
    out.push_back(byte != 0 || sequence.code == 0 ? byte : '?');
    i += sequence.length;
  }
  return out;
}

}  // namespace tandrel
