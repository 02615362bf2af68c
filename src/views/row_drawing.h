#pragma once
// What a list gives a row to paint itself, and the painting every row kind
// shares: the background with its colour table, the eye-column line, the
// separators and the name with its highlight.
#include <cstdint>
#include <string_view>
#include <vector>

#include "psd/psd_rect.h"

namespace tandrel {

class CLayerItem;
class ICanvas;
struct NameHighlight;

// The window system's colours that rows and the marker strip use, filled by
// the window from its palette. 0xRRGGBB.
struct SystemColors {
  uint32_t buttonFace = 0xF0F0F0;
  uint32_t buttonShadow = 0xA0A0A0;
  uint32_t highlight = 0x3070C8;      // the selected row's outline and mark
  uint32_t highlightText = 0xFFFFFF;  // the line inside that outline
};

// The owner-draw item description.
struct DrawItemInfo {
  static constexpr uint32_t kStateSelected = 1;

  int32_t itemIndex = 0;  // visible row index
  uint32_t itemState = 0;
  PsdRect rect;           // the item on the canvas
  const CLayerItem* nextRow = nullptr;  // the visible row below; none after the last
  const SystemColors* colors = nullptr; // none: the defaults above

  bool Selected() const { return (itemState & kStateSelected) != 0; }
};

// Row colours (0xRRGGBB).
constexpr uint32_t kRowDiffersColor = 0xD23232;  // (210, 50, 50): the row itself is not Same
// Above a difference deeper down: the pinks run from the farthest to the nearest.
constexpr uint32_t kAncestorPinkFar = 0xFFD2D2;
constexpr uint32_t kAncestorPinkNear = 0xDC6464;
constexpr uint32_t kNameHighlightColor = 0x000080;
// The mark of a Same row whose records differ only in what is not counted:
// amber inside a dark brown edge, which shows on light and dark rows alike.
constexpr uint32_t kUncountedMarkFill = 0xF2B01E;
constexpr uint32_t kUncountedMarkEdge = 0x4A3000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Row geometry.
constexpr int32_t kEyeColumnWidth = 24;  // the eye column, left of the line
constexpr int32_t kIndentStep = 18;      // per depth
constexpr int32_t kNameFontHeight = 12;
// The status sign's box: its width and its distance from the row's right end.
constexpr int32_t kStatusSignWidth = 12;
constexpr int32_t kStatusSignRight = 56;
// Capacity in which a row reads its name for painting.
constexpr int32_t kPaintNameCapacity = 256;

// Paints the row into item.rect, as its kind draws (layer_item_painting.cpp).
void DrawRow(const CLayerItem& row, ICanvas& canvas, const DrawItemInfo& item);
// 1 when (x, y) lies on the row's folding triangle, else 0; x and y in the
// coordinates of itemRect.
int32_t RowTriangleHit(const CLayerItem& row, const PsdRect& itemRect, int32_t x, int32_t y);
// The line between the row above and this one, at y up to rightX, in rgb;
// the part in the eye column (when the row draws one) in shadowRgb.
void DrawRowSeparator(const CLayerItem& row, ICanvas& canvas, int32_t y, int32_t rightX, uint32_t rgb,
                      uint32_t shadowRgb);

// Background of a row right of the eye column: the button face when nothing
// in its subtree differs, (210, 50, 50) when the row itself differs, a pink by
// the depth ratio when something below it differs; selected, the shade of
// SelectedRowShade.
uint32_t RowBackgroundColor(const CLayerItem& row, bool selected, const SystemColors& colors);

// The contrast ratio of two colours (1 to 21), from their relative
// luminance as the web's accessibility guidelines define it.
double ContrastRatio(uint32_t a, uint32_t b);
// The least contrast a selected row keeps against its own colour unselected
// and against the red of a differing row.
constexpr double kSelectedRowContrast = 3.0;
// A selected row's background: the row's colour darkened (or, where it is
// too dark for that, lightened) until it stands out by kSelectedRowContrast
// from that colour and from the red rows.
uint32_t SelectedRowShade(uint32_t rgb);
// Black or white, whichever reads better on the background.
uint32_t RowTextColor(uint32_t background);

// The status sign (row_signs.h) at the row's right end, left of the
// uncounted-changes mark, in the text colour of the row's background;
// returns the x where the row's name must end (the row's right end when it
// has no sign).
int32_t DrawStatusSign(ICanvas& canvas, const CLayerItem& row, const DrawItemInfo& item);

// The background every row draws first (leftWidth: the part drawn in the
// button face), the eye-column line, and the line at the bottom: across the
// whole item after the last row, else the next row's separator.
void DrawRowBackground(ICanvas& canvas, const CLayerItem& row, const DrawItemInfo& item, int32_t leftWidth);

// y at which an element of the given height is centred in the item.
inline int32_t CentredTop(const PsdRect& item, int32_t elementHeight) {
  return item.top + static_cast<int32_t>((item.Height() - elementHeight) / 2);
}

// A name in the row's name colour, with the highlighted byte range (if any)
// white on navy between the parts before and after it.
void DrawRowName(ICanvas& canvas, const PsdRect& r, std::string_view name, uint32_t rgb,
                 const NameHighlight& highlight);

// A record's name, shown from its Unicode (UTF-8) form where it has one. The
// search's highlight counts bytes of the single-byte name: it is carried over
// where the two names correspond character for character (one character per
// byte, the ASCII ones equal); elsewhere the single-byte name is shown while
// it is highlighted, so the highlight never goes missing.
void DrawRecordName(ICanvas& canvas, const PsdRect& r, std::string_view singleByte, std::string_view utf8,
                    uint32_t rgb, const NameHighlight& highlight);

// The UTF-8 byte offsets of each character of utf8 and its end, when utf8
// corresponds to singleByte character for character; empty otherwise.
std::vector<size_t> CorrespondingCharacterOffsets(std::string_view singleByte, std::string_view utf8);

// The uncounted-changes mark, a small diamond left of the effects icons, when
// the row has one; returns the x where the row's name must end.
int32_t DrawUncountedMark(ICanvas& canvas, const CLayerItem& row, const PsdRect& item);

// White for a row that is not Same itself, black otherwise.
uint32_t RowNameColor(const CLayerItem& row);

const SystemColors& ColorsOf(const DrawItemInfo& item);

// The selected row's outline (two pixels of the highlight colour with a line
// of the highlight text colour inside, so that it shows on the button face,
// red and pink rows and in dark palettes alike) and its mark, a bar along
// the left edge. Nothing for a row that is not selected.
void DrawSelectionMark(ICanvas& canvas, const DrawItemInfo& item);

// The mark of a moved row's partner while the moved row is selected: a bar
// of the highlight colour along the right edge and a line along the top and
// bottom, so that it reads as the selection's twin.
void DrawPartnerMark(ICanvas& canvas, const PsdRect& r, const SystemColors& colors);

// Declared first in a row's Draw, it draws the selection mark when Draw
// ends, however it ends: on top of everything the row painted.
class SelectionMarkOnTop {
 public:
  SelectionMarkOnTop(ICanvas& canvas, const DrawItemInfo& item) : canvas_(canvas), item_(item) {}
  ~SelectionMarkOnTop() { DrawSelectionMark(canvas_, item_); }
  SelectionMarkOnTop(const SelectionMarkOnTop&) = delete;
  SelectionMarkOnTop& operator=(const SelectionMarkOnTop&) = delete;

 private:
  ICanvas& canvas_;
  const DrawItemInfo& item_;
};

}  // namespace tandrel
