#include <gtest/gtest.h>

#include "stream/text_encoding.h"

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
  EXPECT_EQ(CleanText("\x1b[2J\x07Name\x7F\xC0", CleanFor::kLayerName), "?[2J?Name?А");
}

// One text through every policy of the cleaner: C0 controls, tab and
// newline, DEL, a C1 control in UTF-8 and a byte that is not UTF-8 each
// fare as their output needs.
TEST(TextEncodingTest, EachPolicyCleansWhatItsOutputCannotTake) {
  const std::string text = "a\x1b\t\n\x7F\xC2\x85\xFFz";
  const std::string replacement = "\xEF\xBF\xBD";
  const std::pair<CleanFor, std::string> cases[] = {
      {CleanFor::kFileCode, "a???????z"},
      {CleanFor::kLayerName, "a????\xD0\x92\xE2\x80\xA6\xD1\x8Fz"},  // В…я in Windows-1251
      {CleanFor::kShownLine, "a?????\xFFz"},
      {CleanFor::kTerminal, "a?????" + replacement + "z"},
      {CleanFor::kHtml, "a" + replacement + "\t\n" + replacement + "\xC2\x85" + replacement + "z"},
  };
  for (const auto& [use, expected] : cases) EXPECT_EQ(CleanText(text, use), expected) << int(use);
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
  for (const auto& [in, out] : cases) EXPECT_EQ(SanitizeUtf8(in), out) << in;
}

TEST(TextEncodingTest, TypedTextBecomesWindows1251ForTheNameSearch) {
  struct Case {
    std::string typed;
    size_t maxBytes;
    std::string expected;
  };
  const Case cases[] = {
      {"Layer 1", 128, "Layer 1"},
      {"Привет", 128, "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"Ёё№€", 128, "\xA8\xB8\xB9\x88"},
      {"日本 é", 128, "?? ?"},          // not in the code page
      {"a\xFF" "b", 128, "a?b"},        // not UTF-8
      {"\xEF\xBF\xBD", 128, "?"},     // U+FFFD is no byte of the code page
      {"Привет", 3, "\xCF\xF0\xE8"},  // cut to the search's capacity
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.typed, c.maxBytes), c.expected) << c.typed;
  // Every byte of the upper half that names a character comes back as itself.
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (b == 0x98) continue;
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(byte), 8), byte) << b;
  }
}

}  // namespace
}  // namespace tandrel
