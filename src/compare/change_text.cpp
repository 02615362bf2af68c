/*
 * Turns stored values from layer records and effects into readable text for change lists.
 * Percentages and 16.16 numbers go through ShortestDecimal, which tries longer and longer decimals
 * until one converts back, under the caller's rule, to the stored integer. Blend modes, channels
 * and flag bits are named from fixed tables. Four-character codes pass through CleanText before
 * output, and descriptor text through Utf16ToUtf8 before it is quoted.
 */
#include "compare/change_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effects/psd_effect.h"
#include "psd/psd_document.h"
#include "stream/psd_stream.h"
#include "stream/text_encoding.h"

namespace tandrel {

namespace {

// Indexed like the effects' blend mode table (and the layer keys it maps).
constexpr const char* kBlendModeNames[] = {
    "Normal",      "Dissolve",     "Darken",    "Multiply",   "Color Burn", "Linear Burn", "Lighten",      "Screen",
    "Color Dodge", "Linear Dodge", "Overlay",   "Soft Light", "Hard Light", "Vivid Light", "Linear Light", "Pin Light",
    "Hard Mix",    "Difference",   "Exclusion", "Hue",        "Saturation", "Color",       "Luminosity"};

// Layer blend mode keys that effects do not have.
struct KeyName {
  const char* key;
  const char* name;
};
constexpr KeyName kLayerOnlyBlendModes[] = {{"pass", "Pass Through"},
                                            {"dkCl", "Darker Color"},
                                            {"lgCl", "Lighter Color"},
                                            {"fsub", "Subtract"},
                                            {"fdiv", "Divide"}};

// The decimal with the fewest digits after the point for which `stores`
// holds, i.e. that the writer would have stored as the value shown. At each
// number of digits both `exact` rounded to nearest and rounded away from
// zero are tried: a writer that truncates needs the latter.
template <typename Stores>
std::string ShortestDecimal(double exact, Stores stores) {
  char buffer[64];
  // Up to six digits after the point are tried; if none stores, the value is written with six
  // digits regardless.
  for (int decimals = 0; decimals <= 6; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    // away is exact rounded away from zero at this number of digits: ceil for positive values,
    // floor for negative ones. Under a truncating rule a shown value below the exact one can store
    // one less, so the rounded-up candidate may be the first that stores.
    const double away = exact < 0 ? std::floor(exact * scale) / scale : std::ceil(exact * scale) / scale;
    for (double candidate : {exact, away}) {
      std::snprintf(buffer, sizeof buffer, "%.*f", decimals, candidate);
      // strtod reads back the text actually printed, so the test checks the string that will be
      // shown and not the unrounded double.
      if (stores(std::strtod(buffer, nullptr)))
        // "-0" reads worse than "0".
        return std::strcmp(buffer, "-0") == 0 ? std::string("0") : std::string(buffer);
    }
  }
  std::snprintf(buffer, sizeof buffer, "%.6f", exact);
  return buffer;
}

}  // namespace

std::string RectText(const PsdRect& r) {
  return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom);
}

std::string SizeText(const PsdRect& r) { return std::to_string(r.Width()) + " x " + std::to_string(r.Height()); }

std::string OffsetText(int64_t dx, int64_t dy) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
  // literal added in front of a temporary string.
  std::string text;
  // Zero gets no sign: 0 and -3 read "0, -3".
  for (const int64_t v : {dx, dy}) {
    if (!text.empty()) text += ", ";
    if (v > 0) text += '+';
    text += std::to_string(v);
  }
  return text;
}

// Only exactly 1 takes the singular; 0 reads "0 pixels".
std::string PixelCountText(uint64_t count) { return std::to_string(count) + (count == 1 ? " pixel" : " pixels"); }

std::string LayerPercentText(uint8_t value) {
  // The stores rule rounds to nearest. E.g. 1: exact 0.392; "0" gives 0; the rounded-up "1" gives
  // lround(2.55) = 3; "0.4" gives lround(1.02) = 1, so the result is "0.4%".
  return ShortestDecimal(value * 100.0 / 255.0,
                         [value](double shown) { return std::lround(shown * 255.0 / 100.0) == value; }) +
         "%";
}

std::string EffectPercentText(uint8_t value) {
  // The cast truncates instead of rounding. E.g. 2: exact 0.784 prints as "1", and 2.55 truncates
  // to 2, so "1%" is the result, where the layer rule would need more digits.
  return ShortestDecimal(value * 100.0 / 255.0,
                         [value](double shown) { return static_cast<int64_t>(shown * 255.0 / 100.0) == value; }) +
         "%";
}

std::string FixedText(int32_t value, std::string_view unit) {
  // E.g. 1: 1/65536 is about 0.0000153. Up to four digits nothing stores; at five, "0.00002" gives
  // trunc(1.31) = 1, so the text is "0.00002".
  std::string text = ShortestDecimal(
      value / 65536.0, [value](double shown) { return static_cast<int64_t>(std::trunc(shown * 65536.0)) == value; });
  text += unit;
  return text;
}

std::string_view OnOff(bool on) { return on ? "on" : "off"; }
std::string_view YesNo(bool yes) { return yes ? "yes" : "no"; }

std::string BlendModeName(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(std::size(kBlendModeNames))) return "unknown";
  return kBlendModeNames[index];
}

std::string LayerBlendModeName(const char key[4]) {
  // A non-negative index is taken as a position in kBlendModeNames. Keys without one are tried
  // against the layer-only list, and a key found in neither is shown as its four bytes, cleaned
  // and quoted.
  const int32_t index = LegacyBlendModeIndex(key);
  if (index >= 0) return BlendModeName(index);
  for (const KeyName& entry : kLayerOnlyBlendModes)
    if (std::memcmp(entry.key, key, 4) == 0) return entry.name;
  return InQuotes(CleanText(std::string_view(key, 4), CleanFor::kFileCode));
}

std::string PrintableCode(uint32_t code) {
  std::string text = CodeToString(code);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return CleanText(text, CleanFor::kFileCode);
}

std::string ColorText(const EffectColor& color) {
  return std::to_string(color[0]) + ", " + std::to_string(color[1]) + ", " + std::to_string(color[2]) + ", " +
         std::to_string(color[3]);
}

std::string InQuotes(std::string_view text) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
  // literal added in front of a temporary string.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string QuotedText(const EffectText& text) {
  // An absent text reads "none", which keeps it apart from an empty text present, shown as two
  // quotes.
  if (!text) return "none";
  return InQuotes(Utf16ToUtf8(*text));
}

namespace {

// Names of the bits of a flag byte, bit 0 first; null: not described.
using BitNames = std::array<const char*, 8>;

std::string FlagsChangeText(uint8_t left, uint8_t right, const BitNames& names) {
  std::string text;
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    // Only differing bits are named, so two equal bytes give an empty string.
    if ((left & mask) == (right & mask)) continue;
    if (!text.empty()) text += ", ";
    // A bit without a name is named by its position, e.g. "undocumented bit 5".
    text += names[bit] ? std::string(names[bit]) : "undocumented bit " + std::to_string(bit);
    // The direction follows the right byte: left 0x00 and right 0x02 read "hidden turned on".
    text += (right & mask) ? " turned on" : " turned off";
  }
  return text;
}

}  // namespace

std::string ChannelWords(int32_t id, uint16_t colorMode) {
  // The negative ids name the same channels in every colour mode.
  switch (id) {
    case -1: return "transparency";
    case -2: return "layer mask";
    case -3: return "real user mask";
    default: break;
  }
  static constexpr std::array<const char*, 3> kRgb = {"red", "green", "blue"};
  static constexpr std::array<const char*, 4> kCmyk = {"cyan", "magenta", "yellow", "black"};
  static constexpr std::array<const char*, 3> kLab = {"lightness", "Lab a", "Lab b"};
  // pick gives null for an id past the mode's colours, which becomes "extra channel N" below; e.g.
  // RGB id 3 reads "extra channel 3".
  const auto pick = [id](const auto& names) -> const char* {
    return id >= 0 && static_cast<size_t>(id) < names.size() ? names[static_cast<size_t>(id)] : nullptr;
  };
  const char* name = nullptr;
  switch (colorMode) {
    case kColorModeRGB: name = pick(kRgb); break;
    case kColorModeCMYK: name = pick(kCmyk); break;
    case kColorModeLab: name = pick(kLab); break;
    case kColorModeGrayscale:
    case kColorModeDuotone: name = id == 0 ? "gray" : nullptr; break;
    case kColorModeIndexed: name = id == 0 ? "index" : nullptr; break;
    case kColorModeBitmap: name = id == 0 ? "bitmap" : nullptr; break;
    // A colour mode not listed returns the plain "channel N" at once, without the word "extra".
    default: return "channel " + std::to_string(id);
  }
  return name ? std::string(name) : "extra channel " + std::to_string(id);
}

std::string LayerFlagsChangeText(uint8_t left, uint8_t right) {
  // Bits 5 to 7 have no name and are reported as undocumented bits.
  static constexpr BitNames kNames = {"transparency locked", "hidden", "obsolete bit 2", "newer-version marker",
                                      "pixel data irrelevant to the look", nullptr, nullptr, nullptr};
  return FlagsChangeText(left, right, kNames);
}

std::string MaskFlagsChangeText(uint8_t left, uint8_t right) {
  static constexpr BitNames kNames = {"position relative to the layer", "disabled", "inverted when blending",
                                      "made from other data", "density or feather set", nullptr, nullptr, nullptr};
  return FlagsChangeText(left, right, kNames);
}

}  // namespace tandrel
