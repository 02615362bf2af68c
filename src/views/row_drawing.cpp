/*
 * Colours and draws the parts of a layer-list row: a background chosen by where the row's
 * difference lies, a selected shade picked by contrast, the text colours, the status sign, the
 * uncounted-changes diamond, the selection and partner marks, and the name with an optional
 * highlighted run. DrawStatusSign and DrawUncountedMark return the right edge left free for
 * whatever is drawn to their left. Names held both as single-byte and as UTF-8 text are
 * highlighted by character, through a map from single-byte positions to UTF-8 byte offsets.
 */
#include "views/row_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "compare/layer_item.h"
#include "imaging/canvas.h"
#include "views/row_signs.h"

namespace tandrel {

namespace {

// Packs the channels as 0xRRGGBB; Rgb(255, 0, 0) is 0xFF0000.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// Above a difference deeper down: lighter the further the difference lies.
constexpr std::array<uint32_t, 6> kAncestorPinks = {kAncestorPinkFar,   Rgb(255, 190, 190), Rgb(255, 160, 160),
                                                    Rgb(255, 140, 140), Rgb(240, 120, 120), kAncestorPinkNear};
static_assert(kAncestorPinkFar == Rgb(255, 210, 210) && kAncestorPinkNear == Rgb(220, 100, 100));

double Linear(uint32_t channel) {
  const double c = channel / 255.0;
  // Decodes an sRGB channel to linear light: 0 gives 0 and 255 gives 1, with a straight segment
  // for values up to 0.04045.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t rgb) {
  return 0.2126 * Linear((rgb >> 16) & 0xFF) + 0.7152 * Linear((rgb >> 8) & 0xFF) + 0.0722 * Linear(rgb & 0xFF);
}

// rgb moved toward target (0: rgb, 256: target).
uint32_t MixToward(uint32_t rgb, uint32_t target, uint32_t amount) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t from = (rgb >> shift) & 0xFF, to = (target >> shift) & 0xFF;
    // Each channel is a weighted average, plus 128 for rounding: amount 128 moving 0 toward 255
    // gives (255 * 128 + 128) >> 8 = 128. The top byte stays 0.
    out |= ((from * (256 - amount) + to * amount + 128) >> 8) << shift;
  }
  return out;
}

}  // namespace

const SystemColors& ColorsOf(const DrawItemInfo& item) {
  static const SystemColors kDefaults;
  return item.colors ? *item.colors : kDefaults;
}

uint32_t RowBackgroundColor(const CLayerItem& row, bool selected, const SystemColors& colors) {
  const uint32_t depth = static_cast<uint32_t>(std::max(row.depth, 0));
  // Three cases: no difference gives the button face; a difference deeper than this row gives a
  // pink from the table; a difference at this row's depth or above it keeps the differing colour.
  uint32_t rgb = kRowDiffersColor;
  if (row.differenceDepth == CLayerItem::kNoDifference) {
    rgb = colors.buttonFace;
  } else if (row.differenceDepth > depth) {
    // Since depth < differenceDepth, entry stays below 6. Depth 1 with differenceDepth 3 gives 1 *
    // 6 / 3 = 2, which is Rgb(255, 160, 160); depth 0, which negative depths become, always gets
    // the far pink.
    const uint64_t entry = uint64_t{depth} * kAncestorPinks.size() / row.differenceDepth;
    rgb = kAncestorPinks[static_cast<size_t>(entry)];
  }
  return selected ? SelectedRowShade(rgb) : rgb;
}

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The lighter luminance plus 0.05 over the darker plus 0.05: 1 for equal colours and 21 for
  // black against white, whatever the order of a and b.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t SelectedRowShade(uint32_t rgb) {
  // A shade must stand out from the row's own colour and from the differing-row colour as well.
  // Amounts run from 16 to 256 in steps of 8, and 256 is the target itself.
  auto standsOut = [rgb](uint32_t shade) {
    return ContrastRatio(shade, rgb) >= kSelectedRowContrast &&
           ContrastRatio(shade, kRowDiffersColor) >= kSelectedRowContrast;
  };
  // The least change that stands out, toward black first: the row keeps a
  // trace of its hue.
  for (const uint32_t target : {kBlack, kWhite})
    for (uint32_t amount = 16; amount <= 256; amount += 8)
      if (const uint32_t shade = MixToward(rgb, target, amount); standsOut(shade)) return shade;
  return kBlack;  // unreachable: black or white always stands out from one of them
}

uint32_t RowTextColor(uint32_t background) {
  // Picks whichever of white or black contrasts more with the background; a tie gives black.
  return ContrastRatio(background, kWhite) > ContrastRatio(background, kBlack) ? kWhite : kBlack;
}

int32_t DrawStatusSign(ICanvas& canvas, const CLayerItem& row, const DrawItemInfo& item) {
  const PsdRect& r = item.rect;
  const int32_t left = r.right - kStatusSignRight - kStatusSignWidth;
  const char* glyph = RowSignGlyph(RowSignOf(row));
  // Nothing is drawn without a glyph or when the sign would reach into the eye column; r.right is
  // then returned, so the whole width stays free.
  if (*glyph == '\0' || left <= r.left + kEyeColumnWidth) return r.right;
  // The glyph's colour comes from the same background that DrawRowBackground paints, selection
  // included.
  const uint32_t text = RowTextColor(RowBackgroundColor(row, item.Selected(), ColorsOf(item)));
  const int32_t top = CentredTop(r, kNameFontHeight);
  canvas.DrawUtf8Text({left, top, left + kStatusSignWidth, top + kNameFontHeight}, glyph, text);
  return left - 4;
}

uint32_t RowNameColor(const CLayerItem& row) {
  // White only on the row that holds the difference itself, which gets the differing colour;
  // ancestors on pink and unchanged rows get black.
  return row.differenceDepth == static_cast<uint32_t>(row.depth) ? kWhite : kBlack;
}

void DrawRowBackground(ICanvas& canvas, const CLayerItem& row, const DrawItemInfo& item, int32_t leftWidth) {
  const SystemColors& colors = ColorsOf(item);
  const PsdRect& r = item.rect;
  // The clamp keeps split between r.left and r.right when leftWidth is negative or too wide, so
  // neither fill is inverted.
  const int32_t split = std::clamp(r.left + leftWidth, r.left, std::max(r.left, r.right));
  canvas.FillRect({r.left, r.top, split, r.bottom}, colors.buttonFace);
  canvas.FillRect({split, r.top, r.right, r.bottom}, RowBackgroundColor(row, item.Selected(), colors));
  canvas.DrawLine(r.left + kEyeColumnWidth, r.top, r.left + kEyeColumnWidth, r.bottom, colors.buttonShadow);
  const int32_t y = r.bottom - 1;
  // The last row ends with a full shadow line. Between rows the separator is white where both rows
  // hold a difference, and shadow-coloured otherwise.
  if (!item.nextRow) {
    canvas.DrawLine(r.left, y, r.right, y, colors.buttonShadow);
    return;
  }
  const bool bothHoldDifferences = row.differenceDepth != CLayerItem::kNoDifference &&
                                   item.nextRow->differenceDepth != CLayerItem::kNoDifference;
  DrawRowSeparator(*item.nextRow, canvas, y, r.right, bothHoldDifferences ? kWhite : colors.buttonShadow,
                              colors.buttonShadow);
}

int32_t DrawUncountedMark(ICanvas& canvas, const CLayerItem& row, const PsdRect& item) {
  if (!row.uncountedChanges || row.IsPlaceholder()) return item.right;
  constexpr int32_t kRadius = 5;  // the diamond is 11 pixels across, its fill 7
  const int32_t cx = item.right - 44;
  // CentredTop of a 1-pixel band gives the row's middle line, around which the diamond's lines are
  // stacked.
  const int32_t cy = CentredTop(item, 1);
  for (int32_t dy = -kRadius; dy <= kRadius; ++dy) {
    // The half-width is 5 at dy 0 and 0 at dy ±5. The fill starts two pixels inside the edge, and
    // only on lines whose half-width is at least 2.
    const int32_t half = kRadius - (dy < 0 ? -dy : dy);
    canvas.DrawLine(cx - half, cy + dy, cx + half + 1, cy + dy, kUncountedMarkEdge);
    if (half >= 2) canvas.DrawLine(cx - half + 2, cy + dy, cx + half - 1, cy + dy, kUncountedMarkFill);
  }
  return cx - kRadius - 4;
}

void DrawSelectionMark(ICanvas& canvas, const DrawItemInfo& item) {
  const PsdRect& r = item.rect;
  // No mark is drawn in a rectangle narrower than 8 or lower than 6 pixels.
  if (!item.Selected() || r.Width() < 8 || r.Height() < 6) return;
  const SystemColors& colors = ColorsOf(item);
  constexpr int32_t kOutline = 2;
  constexpr int32_t kMarkWidth = 5;
  canvas.FillRect({r.left, r.top, r.right, r.top + kOutline}, colors.highlight);
  canvas.FillRect({r.left, r.bottom - kOutline, r.right, r.bottom}, colors.highlight);
  canvas.FillRect({r.left, r.top, r.left + kMarkWidth, r.bottom}, colors.highlight);
  canvas.FillRect({r.right - kOutline, r.top, r.right, r.bottom}, colors.highlight);
  // The inner line, from the mark to the right outline.
  const int32_t in = r.top + kOutline, inBottom = r.bottom - kOutline - 1;
  const int32_t inLeft = r.left + kMarkWidth, inRight = r.right - kOutline - 1;
  canvas.DrawLine(inLeft, in, inRight, in, colors.highlightText);
  canvas.DrawLine(inLeft, inBottom, inRight, inBottom, colors.highlightText);
  canvas.DrawLine(inRight, in, inRight, inBottom, colors.highlightText);
}

void DrawPartnerMark(ICanvas& canvas, const PsdRect& r, const SystemColors& colors) {
  if (r.Width() < 8 || r.Height() < 6) return;
  constexpr int32_t kBar = 5;
  canvas.FillRect({r.right - kBar, r.top, r.right, r.bottom}, colors.highlight);
  canvas.FillRect({r.left, r.top, r.right, r.top + 1}, colors.highlight);
  canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, colors.highlight);
  canvas.DrawLine(r.right - kBar - 1, r.top + 1, r.right - kBar - 1, r.bottom - 1, colors.highlightText);
}

namespace {

// Draws name in three runs, the middle one (bytes start .. end) white on
// navy; utf8 says how the canvas reads the bytes.
void DrawHighlightedRuns(ICanvas& canvas, const PsdRect& r, std::string_view name, size_t start, size_t end,
                         uint32_t rgb, bool utf8) {
  const std::string_view runs[3] = {name.substr(0, start), name.substr(start, end - start), name.substr(end)};
  PsdRect runRect = r;
  for (int i = 0; i < 3; ++i) {
    if (runs[i].empty()) continue;
    const std::optional<uint32_t> background = i == 1 ? std::optional<uint32_t>(kNameHighlightColor) : std::nullopt;
    const uint32_t color = i == 1 ? kWhite : rgb;
    if (utf8)
      canvas.DrawUtf8Text(runRect, runs[i], color, background);
    else
      canvas.DrawText(runRect, runs[i], color, background);
    const int32_t width = utf8 ? canvas.Utf8TextWidth(runs[i]) : canvas.TextWidth(runs[i]);
    // Each run starts where the previous run's width ends, measured the same way it was drawn, and
    // never past r.right.
    runRect.left = static_cast<int32_t>(std::min<int64_t>(int64_t{runRect.left} + width, r.right));
  }
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that starts none.
size_t Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

void DrawRowName(ICanvas& canvas, const PsdRect& r, std::string_view name, uint32_t rgb,
                 const NameHighlight& highlight) {
  if (highlight.start < 0) {
    canvas.DrawText(r, name, rgb);
    return;
  }
  // The range was checked against the name when it was set; clamp anyway so
  // that a shorter name can never be read past its end.
  const size_t start = std::min(name.size(), static_cast<size_t>(highlight.start));
  // Example: a 7-byte name with start 5 and length 10 highlights bytes 5 and 6 only; a negative
  // length highlights nothing.
  const size_t length = std::min(name.size() - start, static_cast<size_t>(std::max(highlight.length, 0)));
  DrawHighlightedRuns(canvas, r, name, start, start + length, rgb, false);
}

std::vector<size_t> CorrespondingCharacterOffsets(std::string_view singleByte, std::string_view utf8) {
  std::vector<size_t> offsets;
  offsets.reserve(singleByte.size() + 1);
  size_t at = 0;
  // Walks both texts together, one single-byte character to one UTF-8 sequence, and records where
  // each sequence starts. Any mismatch in count, lead byte or ASCII content gives an empty result.
  for (const char byte : singleByte) {
    if (at >= utf8.size()) return {};
    const size_t length = Utf8SequenceLength(static_cast<uint8_t>(utf8[at]));
    if (length == 0 || at + length > utf8.size()) return {};
    // An ASCII byte stands for itself; any other byte for one character
    // outside ASCII (the code pages differ in which).
    const bool ascii = static_cast<uint8_t>(byte) < 0x80;
    if (ascii ? (length != 1 || utf8[at] != byte) : length == 1) return {};
    offsets.push_back(at);
    at += length;
  }
  if (at != utf8.size()) return {};
  // The last entry is the UTF-8 length, which ends a run that reaches the end. Example: "a" plus
  // one non-ASCII byte, against "a" plus a two-byte sequence, gives {0, 1, 3}.
  offsets.push_back(at);
  return offsets;
}

void DrawRecordName(ICanvas& canvas, const PsdRect& r, std::string_view singleByte, std::string_view utf8,
                    uint32_t rgb, const NameHighlight& highlight) {
  if (utf8.empty()) {
    DrawRowName(canvas, r, singleByte, rgb, highlight);
    return;
  }
  if (highlight.start < 0) {
    canvas.DrawUtf8Text(r, utf8, rgb);
    return;
  }
  const std::vector<size_t> offsets = CorrespondingCharacterOffsets(singleByte, utf8);
  // When the texts do not correspond, the single-byte name is drawn with the highlight counted in
  // bytes.
  if (offsets.empty()) {
    DrawRowName(canvas, r, singleByte, rgb, highlight);
    return;
  }
  const size_t characters = offsets.size() - 1;
  // The highlight counts characters; with offsets {0, 1, 3}, start 1 and length 1 select UTF-8
  // bytes 1 to 3.
  const size_t start = std::min(characters, static_cast<size_t>(highlight.start));
  const size_t end = std::min(characters, start + static_cast<size_t>(std::max(highlight.length, 0)));
  DrawHighlightedRuns(canvas, r, utf8, offsets[start], offsets[end], rgb, true);
}

}  // namespace tandrel
