/*
 * Checks the text conversions for PSD strings: code-page layer names become UTF-8, terminal text
 * has its control bytes masked, and malformed UTF-8 is replaced one bad sequence at a time.
 */
#include <gtest/gtest.h>

#include "psd/text_encoding.h"

namespace tandrel {
namespace {

TEST(TextEncodingTest, Windows1251NamesBecomeUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Layer 1", "Layer 1"},
      {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {"\xA8\xB8", "Ёё"},
      {"\x80\x98\xB9", "Ђ\xEF\xBF\xBD№"},  // 0x98 has no character
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Cp1251ToUtf8(in), out);
}

TEST(TextEncodingTest, TerminalTextHidesControlCharacters) {
  // ESC, BEL and DEL each become '?', while the high byte at the end is read as a code-page letter
  // rather than masked.
  EXPECT_EQ(TerminalText("\x1b[2J\x07Name\x7F\xC0"), "?[2J?Name?А");
}

TEST(TextEncodingTest, InvalidUtf8IsReplaced) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain/path.psd", "plain/path.psd"},
      {"Привет €", "Привет €"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
  };
  // The input is streamed after a failed comparison so the offending bytes appear in the message.
  for (const auto& [in, out] : cases) EXPECT_EQ(SanitizeUtf8(in), out) << in;
}

}  // namespace
}  // namespace tandrel
