// Text for a terminal: cleaned, measured in display columns, cut only
// between characters.
#include <gtest/gtest.h>

#include "cli/terminal_text.h"
#include "stream/text_encoding.h"

namespace tandrel {
namespace {

TEST(TerminalText, CleaningKeepsPrintableTextAndReplacesTheRest) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"plain.psd", "plain.psd"},
      {"a\nb\tc\x1b[31m\x7f", "a?b?c?[31m?"},
      {"c1 \xC2\x9B" "31m", "c1 ?31m"},  // U+009B, the one-byte escape sequence start
      {"lat\xe9n", "lat\xEF\xBF\xBDn"},
      {"\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9"},
      {"cut \xE6\x97", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanText(c.in, CleanFor::kTerminal), c.out) << c.in;
}

TEST(TerminalText, WidthCountsColumnsNotBytes) {
  EXPECT_EQ(DisplayWidth("abc"), 3);
  EXPECT_EQ(DisplayWidth("\xD0\x96\xD0\x96"), 2);               // Cyrillic: one column each
  EXPECT_EQ(DisplayWidth("\xE6\x97\xA5\xE6\x9C\xAC"), 4);       // CJK: two each
  EXPECT_EQ(DisplayWidth("e\xCC\x81"), 1);                      // e + combining acute
  EXPECT_EQ(DisplayWidth("\xF0\x9F\x98\x80"), 2);               // emoji
}

TEST(TerminalText, FittingPadsOrCutsWithAMark) {
  struct Case {
    std::string in;
    int width;
    bool keepEnd;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"abc", 5, false, "abc  "},
      {"abcdef", 4, false, "abc~"},
      {"abcdef", 4, true, "~def"},
      {"\xD0\x96\xD0\x96\xD0\x96", 2, false, "\xD0\x96~"},
      // A wide character that does not fit whole is left out; its column padded.
      {"a\xE6\x97\xA5\xE6\x9C\xAC", 3, false, "a ~"},
      {"\xE6\x97\xA5\xE6\x9C\xAC" "b", 3, true, "~b "},
      {"\xE6\x97\xA5\xE6\x9C\xAC" "b", 4, true, "~\xE6\x9C\xAC" "b"},
      // A combining mark stays with its letter.
      {"e\xCC\x81" "e\xCC\x81" "x", 2, false, "e\xCC\x81~"},
      {"abc", 0, false, ""},
  };
  for (const Case& c : cases) {
    const std::string fitted = FitColumns(c.in, c.width, c.keepEnd);
    EXPECT_EQ(fitted, c.out) << c.in << " in " << c.width;
    EXPECT_EQ(DisplayWidth(fitted), c.width) << c.in;
  }
}

}  // namespace
}  // namespace tandrel
