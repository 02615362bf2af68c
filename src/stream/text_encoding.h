#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tandrel {

// Layer names are single-byte text in the Windows-1251 code page; shown as UTF-8.
std::string Cp1251ToUtf8(std::string_view text);

// The one cleaner of control characters, with the few policies the outputs
// need; a control character never reaches a terminal, a markup or a line
// shown in the window.
enum class CleanFor {
  // A four-byte key or code from a file, in messages: printable ASCII stays,
  // every other byte becomes '?'.
  kFileCode,
  // Single-byte text from a file (a layer name) for a terminal: C0 controls
  // and DEL become '?', the rest is decoded as Windows-1251.
  kLayerName,
  // UTF-8 lines made of file texts (the change lines): C0, DEL and C1
  // controls become '?'; other bytes stay as they are.
  kShownLine,
  // Bytes of unknown encoding (file names, messages) for a terminal: what is
  // not valid UTF-8 becomes U+FFFD, C0, DEL and C1 controls '?'.
  kTerminal,
  // Bytes of any origin for HTML: what is not valid UTF-8, C0 controls but
  // tab and newline, and DEL become U+FFFD (markup is escaped apart).
  kHtml,
};
std::string CleanText(std::string_view text, CleanFor use);

// UTF-8 of a UTF-16 text (descriptor texts); unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Replaces every byte that is not part of valid UTF-8 with U+FFFD, so that
// file names from the command line can go into JSON.
std::string SanitizeUtf8(std::string_view text);

// The other way, for text typed to be found in layer names: UTF-8 into
// Windows-1251, at most maxBytes bytes; a character the code page lacks (and
// a byte that is not UTF-8) becomes '?'.
std::string Utf8ToCp1251(std::string_view text, size_t maxBytes);

}  // namespace tandrel
