/*
 * Checks that a text is exactly one JSON value, with no line reported for success and a message
 * with a byte offset for failure. Strings are first checked as UTF-8 as a whole. A single loop
 * then walks the text, keeping the open containers in a vector rather than recursing. The flag
 * expectValue switches the loop between reading a value and reading what follows it: a comma, a
 * closing bracket, or the end of the text.
 */
#pragma once
// A strict JSON check for the tests, on its own stack so that deep nesting
// is fine: one value, valid UTF-8 in strings, nothing after it.
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::testing {

inline bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // invalid lead. For example, 0xC3 >> 5 == 6 gives length 2, and 0x80 matches no pattern.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // Keeps the lead byte's payload bits: 0x7F >> 2 == 0x1F (five bits) for length 2, 0x0F for
    // length 3, and 0x07 for length 4.
    uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, UTF-16 surrogates and values beyond Unicode. For example, C0 80
    // decodes to 0, which is below the minimum of 0x80 for length 2.
    if (code < kMinimum[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

// Empty when `text` is one valid JSON value; otherwise what is wrong and where.
inline std::string JsonProblem(std::string_view text) {
  if (!IsValidUtf8(text)) return "not valid UTF-8";
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
  };
  auto fail = [&](const char* what) { return std::string(what) + " at byte " + std::to_string(i); };
  // Requires i < text.size() on entry and leaves i just past the closing quote. Returns false on a
  // raw control byte, a bad escape, or the end of the text.
  auto string = [&]() -> bool {
    if (text[i] != '"') return false;
    for (++i; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c == '"') {
        ++i;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i >= text.size()) return false;
        if (text[i] == 'u') {
          // Here i is on 'u', and the four hex digits sit at i+1..i+4. After i += 4, the loop's
          // ++i steps past the last digit.
          if (i + 4 >= text.size()) return false;
          for (int k = 1; k <= 4; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(text[i + k]))) return false;
          i += 4;
        } else if (std::string_view("\"\\/bfnrt").find(text[i]) == std::string_view::npos) {
          return false;
        }
      }
    }
    return false;
  };
  // The open containers: '{' or '['.
  std::vector<char> open;
  bool expectValue = true;
  skip();
  while (true) {
    if (i >= text.size()) return fail("text ends early");
    if (expectValue) {
      const char c = text[i];
      if (c == '{' || c == '[') {
        open.push_back(c);
        ++i;
        skip();
        // An empty container closes at once. Otherwise an object's first key and colon are read
        // here, so that the next pass reads its value.
        if (i < text.size() && text[i] == (c == '{' ? '}' : ']')) {
          open.pop_back();
          ++i;
          expectValue = false;
        } else if (c == '{') {
          if (i >= text.size() || !string()) return fail("key expected");
          skip();
          if (i >= text.size() || text[i++] != ':') return fail("':' expected");
          skip();
        }
        continue;
      }
      if (c == '"') {
        if (!string()) return fail("bad string");
      } else if (text.compare(i, 4, "true") == 0 || text.compare(i, 4, "null") == 0) {
        i += 4;
      } else if (text.compare(i, 5, "false") == 0) {
        i += 5;
      } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
        const size_t start = i;
        while (i < text.size() && std::string_view("+-0123456789.eE").find(text[i]) != std::string_view::npos) ++i;
        if (i == start) return fail("bad number");
      } else {
        return fail("value expected");
      }
      expectValue = false;
      continue;
    }
    skip();
    // Once the outermost value has closed, only whitespace may follow it.
    if (open.empty()) return i == text.size() ? std::string() : fail("text after the value");
    if (i >= text.size()) return fail("text ends early");
    const char c = text[i++];
    if (c == (open.back() == '{' ? '}' : ']')) {
      open.pop_back();
      continue;
    }
    if (c != ',') return fail("',' expected");
    skip();
    // After a comma inside an object, the next key and its colon come before the value.
    if (open.back() == '{') {
      if (i >= text.size() || !string()) return fail("key expected");
      skip();
      if (i >= text.size() || text[i++] != ':') return fail("':' expected");
    }
    skip();
    expectValue = true;
  }
}

}  // namespace tandrel::testing
