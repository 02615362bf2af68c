#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tandrel {

// Layer names are single-byte text in the Windows-1251 code page; shown as UTF-8.
std::string Cp1251ToUtf8(std::string_view text);

// Single-byte text from a file, for a terminal: control characters become
// '?' so that they never reach it, the rest is decoded as Windows-1251.
std::string TerminalText(std::string_view text);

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
