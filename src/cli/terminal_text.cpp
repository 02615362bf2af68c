/*
 * Measures and fits UTF-8 text by display columns for terminal output. NextCodePoint steps through
 * the text one code point at a time, CodePointWidth gives each a width by searching two sorted
 * range tables through InRanges, and DisplayWidth adds those widths up. FitColumns compares that
 * total with the requested width and either pads the text or cuts it. A cut walks forward from the
 * start, or, with keepEnd, backward over recorded code point starts, keeping whole characters
 * until the room beside the '~' is used up.
 */
#include "terminal_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "stream/text_encoding.h"

namespace tandrel {

namespace {

// Decodes the code point at `i` of valid UTF-8 and moves past it.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The sequence length comes from the lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0
  // three, else four; e.g. 0xE4 gives 3.
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
  // The loop also stops at the end of the text, so a sequence cut short at the end combines only
  // the bytes present and reads nothing past them.
  for (size_t k = 1; k < length && i + k < text.size(); ++k)
    code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
  // Clamped to the size, so the callers' loops, which test i < size, always end.
  i = std::min(i + length, text.size());
  return code;
}

struct Range {
  uint32_t first, last;
};

// Combining marks and zero-width characters.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2060, 0x2064}, {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// East Asian wide and full-width characters.
constexpr Range kDoubleWidth[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC}, {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF}, {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F}, {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <size_t N>
bool InRanges(const Range (&ranges)[N], uint32_t code) {
  // upper_bound finds the first range starting above code; because each table is sorted by first
  // and its ranges do not overlap, only the range before it can hold code. E.g. 0x05C3 lands on
  // {0x05C4, 0x05C5}, and the one before, {0x05C1, 0x05C2}, ends below it, so it is not zero
  // width.
  const Range* it = std::upper_bound(std::begin(ranges), std::end(ranges), code,
                                     [](uint32_t c, const Range& r) { return c < r.first; });
  return it != std::begin(ranges) && code <= std::prev(it)->last;
}

int CodePointWidth(uint32_t code) {
  // Both tables start at 0x300 or above, so anything lower is one column without a search.
  if (code < 0x300) return 1;
  if (InRanges(kZeroWidth, code)) return 0;
  return InRanges(kDoubleWidth, code) ? 2 : 1;
}

}  // namespace

int DisplayWidth(std::string_view utf8) {
  int width = 0;
  for (size_t i = 0; i < utf8.size();) width += CodePointWidth(NextCodePoint(utf8, i));
  return width;
}

std::string FitColumns(std::string_view utf8, int width, bool keepEnd) {
  // A negative width is treated as zero, so the pad count below can never come out negative.
  width = std::max(width, 0);
  const int total = DisplayWidth(utf8);
  std::string out;
  // Text that fits is padded on the right: "ab" at width 5 becomes "ab" and three spaces.
  if (total <= width) {
    out.assign(utf8);
    out.append(static_cast<size_t>(width - total), ' ');
    return out;
  }
  // The text is wider than zero columns, so there is not even room for the '~', and the result is
  // empty.
  if (width == 0) return out;
  // Room for the text beside the '~'; a wide character that does not fit
  // whole is left out and its column padded.
  const int room = width - 1;
  if (!keepEnd) {
    size_t i = 0, end = 0;
    int used = 0;
    while (i < utf8.size()) {
      size_t next = i;
      const int w = CodePointWidth(NextCodePoint(utf8, next));
      if (used + w > room) break;
      used += w;
      // end moves only past characters kept whole, so the cut always falls on a code point
      // boundary.
      i = end = next;
    }
    out.assign(utf8.substr(0, end));
    out.append(static_cast<size_t>(room - used), ' ');
    out += '~';
    return out;
  }
  // From the end: find where the kept tail starts.
  std::vector<size_t> starts;
  for (size_t i = 0; i < utf8.size();) {
    starts.push_back(i);
    NextCodePoint(utf8, i);
  }
  int used = 0;
  size_t begin = utf8.size();
  // E.g. "abcdef" at width 4: room 3, and the walk keeps f, e and d, so begin stops at 'd' and the
  // result is "~def".
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    size_t next = *it;
    const int w = CodePointWidth(NextCodePoint(utf8, next));
    if (used + w > room) break;
    used += w;
    begin = *it;
  }
  // With keepEnd the '~' leads, the kept tail follows and any padding goes at the end.
  out += '~';
  out.append(utf8.substr(begin));
  out.append(static_cast<size_t>(room - used), ' ');
  return out;
}

}  // namespace tandrel
