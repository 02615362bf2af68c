#include "views/row_drawing.h"

#include <algorithm>
#include <array>
#include <optional>

#include "compare/layer_item.h"
#include "imaging/canvas.h"

namespace tandrel {

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// Above a difference deeper down: lighter the further the difference lies.
constexpr std::array<uint32_t, 6> kAncestorPinks = {Rgb(255, 210, 210), Rgb(255, 190, 190), Rgb(255, 160, 160),
                                                    Rgb(255, 140, 140), Rgb(240, 120, 120), Rgb(220, 100, 100)};

// Each channel lowered by amount, stopping at 0 so that a dark palette never
// borrows from the next channel.
uint32_t Darken(uint32_t rgb, uint32_t redAmount, uint32_t otherAmount) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t amount = shift == 16 ? redAmount : otherAmount;
    const uint32_t channel = (rgb >> shift) & 0xFF;
    out |= (channel > amount ? channel - amount : 0) << shift;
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
  if (row.differenceDepth == CLayerItem::kNoDifference)
    return selected ? Darken(colors.buttonFace, 32, 32) : colors.buttonFace;
  uint32_t rgb = kRowDiffersColor;
  if (row.differenceDepth > depth) {
    const uint64_t entry = uint64_t{depth} * kAncestorPinks.size() / row.differenceDepth;
    rgb = kAncestorPinks[static_cast<size_t>(entry)];
  }
  return selected ? Darken(rgb, 0, 50) : rgb;
}

uint32_t RowNameColor(const CLayerItem& row) {
  return row.differenceDepth == static_cast<uint32_t>(row.depth) ? kWhite : kBlack;
}

void DrawRowBackground(ICanvas& canvas, const CLayerItem& row, const DrawItemInfo& item, int32_t leftWidth) {
  const SystemColors& colors = ColorsOf(item);
  const PsdRect& r = item.rect;
  const int32_t split = std::clamp(r.left + leftWidth, r.left, std::max(r.left, r.right));
  canvas.FillRect({r.left, r.top, split, r.bottom}, colors.buttonFace);
  canvas.FillRect({split, r.top, r.right, r.bottom}, RowBackgroundColor(row, item.Selected(), colors));
  canvas.DrawLine(r.left + kEyeColumnWidth, r.top, r.left + kEyeColumnWidth, r.bottom, colors.buttonShadow);
  const int32_t y = r.bottom - 1;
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
  const int32_t cy = CentredTop(item, 1);
  for (int32_t dy = -kRadius; dy <= kRadius; ++dy) {
    const int32_t half = kRadius - (dy < 0 ? -dy : dy);
    canvas.DrawLine(cx - half, cy + dy, cx + half + 1, cy + dy, kUncountedMarkEdge);
    if (half >= 2) canvas.DrawLine(cx - half + 2, cy + dy, cx + half - 1, cy + dy, kUncountedMarkFill);
  }
  return cx - kRadius - 4;
}

void DrawSelectionMark(ICanvas& canvas, const DrawItemInfo& item) {
  const PsdRect& r = item.rect;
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
  const size_t length = std::min(name.size() - start, static_cast<size_t>(std::max(highlight.length, 0)));
  DrawHighlightedRuns(canvas, r, name, start, start + length, rgb, false);
}

std::vector<size_t> CorrespondingCharacterOffsets(std::string_view singleByte, std::string_view utf8) {
  std::vector<size_t> offsets;
  offsets.reserve(singleByte.size() + 1);
  size_t at = 0;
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
  if (offsets.empty()) {
    DrawRowName(canvas, r, singleByte, rgb, highlight);
    return;
  }
  const size_t characters = offsets.size() - 1;
  const size_t start = std::min(characters, static_cast<size_t>(highlight.start));
  const size_t end = std::min(characters, start + static_cast<size_t>(std::max(highlight.length, 0)));
  DrawHighlightedRuns(canvas, r, utf8, offsets[start], offsets[end], rgb, true);
}

}  // namespace tandrel
