#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "effects/effect_values.h"
#include "psd/psd_rect.h"

namespace tandrel {

// Values of a change list in words, for people reading them: what a designer
// set in the application rather than the stored integers, wherever the
// stored form can say it.

// "left, top, right, bottom".
std::string RectText(const PsdRect& r);
// "width x height".
std::string SizeText(const PsdRect& r);
// "+1, 0", "-3, +2": an offset with the sign of every nonzero part.
std::string OffsetText(int64_t dx, int64_t dy);
// "1 pixel", "12 pixels".
std::string PixelCountText(uint64_t count);

// A layer opacity byte (0 to 255 for 0 to 100 %) as the percentage that
// stores it, e.g. 128 -> "50%", 127 -> "49.8%".
std::string LayerPercentText(uint8_t value);
// An effect percentage byte, stored as percent x 255 / 100 truncated, as the
// shortest percentage that stores it: 127 -> "50%", 128 -> "50.2%".
std::string EffectPercentText(uint8_t value);
// A 16.16 number as the shortest decimal that reads back to it, with a unit
// appended when one is given: 196608, " px" -> "3 px".
std::string FixedText(int32_t value, std::string_view unit);

// A layer channel by its id, in the words of the document's colour mode
// (PsdColorMode): 0 is "red" in RGB and "cyan" in CMYK; -1 "transparency",
// -2 "layer mask", -3 "real user mask"; a channel beyond the mode's colours
// "extra channel 4".
std::string ChannelWords(int32_t id, uint16_t colorMode);
// What changed between two layer flag bytes (visibility and the
// transparency lock aside), bit by bit: "pixel data irrelevant to the look
// turned on, undocumented bit 5 turned off".
std::string LayerFlagsChangeText(uint8_t left, uint8_t right);
// The same for the layer mask's flag byte (its "disabled" bit aside).
std::string MaskFlagsChangeText(uint8_t left, uint8_t right);

// "on" or "off".
std::string_view OnOff(bool on);
// "yes" or "no".
std::string_view YesNo(bool yes);

// Name of a blend mode index of the effects' table ("Multiply"); "unknown"
// for -1 or any other value outside the table.
std::string BlendModeName(int32_t index);
// Name of a layer's four-character blend mode key ("mul " -> "Multiply"); the
// key itself, made printable, for a key this program does not know.
std::string LayerBlendModeName(const char key[4]);
// A four-character code as printable text: trailing zero bytes dropped, other
// bytes outside printable ASCII shown as '?'.
std::string PrintableCode(uint32_t code);
// The text between double quotes.
std::string InQuotes(std::string_view text);
// The four bytes of a stored colour: "255, 128, 0, 0".
std::string ColorText(const EffectColor& color);
// A descriptor text in double quotes, or "none" when absent.
std::string QuotedText(const EffectText& text);

}  // namespace tandrel
