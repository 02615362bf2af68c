// Values in words: every stored value reads back to itself, in the fewest digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "compare/change_text.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

// strtod reads the leading number and ignores any unit after it, such as "%" or " px"; text with
// no number reads as 0.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

TEST(ChangeText, SettingsReadAsTheyWereTyped) {
  // FixedText takes a 16.16 fixed-point value: 3 << 16 = 196608 is 3.0, followed by its unit.
  EXPECT_EQ(FixedText(3 << 16, " px"), "3 px");
  EXPECT_EQ(FixedText(19660, ""), "0.3");  // 0.3 x 65536 truncated
  EXPECT_EQ(FixedText(-19660, "\u00B0"), "-0.3\u00B0");
  EXPECT_EQ(FixedText(0, "%"), "0%");
  // 1 / 65536 is about 0.0000153; 0.00002 is enough, since 0.00002 x 65536 = 1.31 truncates back
  // to 1.
  EXPECT_EQ(FixedText(1, ""), "0.00002");
  EXPECT_EQ(EffectPercentText(127), "50%");  // 50 x 255 / 100 = 127.5, truncated
  // 50.2 x 255 / 100 = 128.01, which truncates to 128, where 50% would give 127.
  EXPECT_EQ(EffectPercentText(128), "50.2%");
  EXPECT_EQ(EffectPercentText(255), "100%");
  EXPECT_EQ(EffectPercentText(0), "0%");
  EXPECT_EQ(LayerPercentText(128), "50%");  // layers round: 127.5 -> 128
  // 49.8 x 255 / 100 = 126.99, which rounds to 127, where 50% would round to 128.
  EXPECT_EQ(LayerPercentText(127), "49.8%");
  EXPECT_EQ(LayerPercentText(255), "100%");
  EXPECT_EQ(OffsetText(1, 0), "+1, 0");
  EXPECT_EQ(OffsetText(-3, 2), "-3, +2");
  EXPECT_EQ(PixelCountText(1), "1 pixel");
  EXPECT_EQ(PixelCountText(2), "2 pixels");
}

TEST(ChangeText, EveryByteReadsBackToItself) {
  for (int value = 0; value < 256; ++value) {
    const std::string effect = EffectPercentText(static_cast<uint8_t>(value));
    // Effect percents must read back under truncation and layer percents under rounding, for all
    // 256 byte values.
    EXPECT_EQ(static_cast<int>(Number(effect) * 255.0 / 100.0), value) << effect;
    const std::string layer = LayerPercentText(static_cast<uint8_t>(value));
    EXPECT_EQ(std::lround(Number(layer) * 255.0 / 100.0), value) << layer;
  }
}

TEST(ChangeText, FixedNumbersReadBackToThemselves) {
  // The extremes of int32 and neighbours of the 16.16 unit need enough digits that truncating
  // value x 65536 gives the integer back; -196609 is -(3 x 65536 + 1).
  for (int32_t value : {1, -1, 7, 32768, 65535, 65537, 19661, -196609, 0x7FFFFFFF, -0x7FFFFFFF})
    EXPECT_EQ(static_cast<int64_t>(std::trunc(Number(FixedText(value, "")) * 65536.0)), value) << value;
}

TEST(ChangeText, NamesOfBlendModesAndCodes) {
  EXPECT_EQ(LayerBlendModeName("norm"), "Normal");
  EXPECT_EQ(LayerBlendModeName("pass"), "Pass Through");
  EXPECT_EQ(LayerBlendModeName("lum "), "Luminosity");
  // An unknown key is quoted, with control bytes replaced by '?'.
  EXPECT_EQ(LayerBlendModeName("x\ny\x01"), "\"x?y?\"");
  EXPECT_EQ(BlendModeName(3), "Multiply");
  EXPECT_EQ(BlendModeName(-1), "unknown");
  EXPECT_EQ(PrintableCode(MakeCode("Out\x7F")), "Out?");
  EXPECT_EQ(PrintableCode(MakeCode("In  ")), "In  ");
  // Trailing zero bytes of a code are dropped, while trailing spaces, as in the line above, are
  // kept.
  EXPECT_EQ(PrintableCode(0x496E0000u), "In");
  // Bytes that cannot be printed show as '?' in their place.
  EXPECT_EQ(PrintableCode(0x41FF0142u), "A??B");
  EXPECT_EQ(QuotedText(std::nullopt), "none");
  EXPECT_EQ(QuotedText(std::u16string(u"\u00E9t\u00E9")), "\"\u00E9t\u00E9\"");
}

}  // namespace
}  // namespace tandrel

namespace tandrel {
namespace {

// Negative ids (transparency and masks) read the same in any colour mode; ids past a mode's
// channels read as "extra channel n"; an unknown mode such as 0xFFFF falls back to "channel n".
TEST(ChangeText, ChannelsInTheWordsOfTheColourMode) {
  const struct {
    int32_t id;
    uint16_t mode;
    const char* words;
  } cases[] = {
      {0, kColorModeRGB, "red"},         {2, kColorModeRGB, "blue"},         {3, kColorModeRGB, "extra channel 3"},
      {0, kColorModeCMYK, "cyan"},       {3, kColorModeCMYK, "black"},       {0, kColorModeGrayscale, "gray"},
      {1, kColorModeLab, "Lab a"},       {0, kColorModeIndexed, "index"},    {-1, kColorModeRGB, "transparency"},
      {-2, kColorModeCMYK, "layer mask"}, {-3, kColorModeRGB, "real user mask"}, {0, kColorModeMultichannel, "channel 0"},
      {1, 0xFFFF, "channel 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChannelWords(c.id, c.mode), c.words) << c.id << " in mode " << c.mode;
}

TEST(ChangeText, FlagBytesSayWhichBitTurnedWhichWay) {
  // 0x28 to 0x08 clears only the 0x20 bit, bit 5.
  EXPECT_EQ(LayerFlagsChangeText(0x28, 0x08), "undocumented bit 5 turned off");
  // 0x08 to 0x18 sets only bit 4.
  EXPECT_EQ(LayerFlagsChangeText(0x08, 0x18), "pixel data irrelevant to the look turned on");
  // Setting bits 2 and 3 together lists one phrase per bit, the lower bit first, joined by commas.
  EXPECT_EQ(LayerFlagsChangeText(0x00, 0x0C), "obsolete bit 2 turned on, newer-version marker turned on");
  // Mask flags: bit 0 clears and bit 4 sets.
  EXPECT_EQ(MaskFlagsChangeText(0x01, 0x10), "position relative to the layer turned off, density or feather set turned on");
  // Equal bytes give empty text.
  EXPECT_EQ(LayerFlagsChangeText(0x5A, 0x5A), "");
}

}  // namespace
}  // namespace tandrel
