/*
 * Turns raw bytes into pieces the HTML report can embed: escaped markup text, base64 PNG data
 * addresses and percent-encoded relative links. Each function works only on its argument and
 * shares no state with the others.
 */
#include "html_text.h"

#include "stream/text_encoding.h"

namespace tandrel {

std::string HtmlText(std::string_view bytes) {
  const std::string clean = CleanText(bytes, CleanFor::kHtml);
  std::string out;
  // An eighth is reserved on top because most names need few references; longer results simply
  // grow the string.
  out.reserve(clean.size() + clean.size() / 8);
  for (const char c : clean) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string PngDataAddress(const std::vector<uint8_t>& png) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out = "data:image/png;base64,";
  // Every started group of three bytes becomes four characters, so 7 bytes give (7 + 2) / 3 * 4 =
  // 12 characters after the prefix.
  out.reserve(out.size() + (png.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= png.size(); i += 3) {
    const uint32_t v = (uint32_t{png[i]} << 16) | (uint32_t{png[i + 1]} << 8) | png[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two leftover bytes are padded with zero bits: one byte gives two digits and "==", two
  // bytes give three digits and "=". Empty input leaves just the prefix.
  if (const size_t rest = png.size() - i; rest > 0) {
    const uint32_t v = (uint32_t{png[i]} << 16) | (rest == 2 ? uint32_t{png[i + 1]} << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string PathLink(std::string_view relativePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : relativePath) {
    // Taken unsigned so that bytes from 0x80 up split into two hex digits, e.g. 0xE9 becomes
    // "%E9"; '/' stays so folder separators still work.
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

}  // namespace tandrel
