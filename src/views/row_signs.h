#pragma once
// A row's status told without its colour: a sign drawn in the row and a
// word for its tooltip and the status bar, so that a reader who cannot tell
// the row colours apart still reads every status. The legend lists every
// colour and sign the lists use.
#include <cstdint>
#include <span>
#include <string>

namespace tandrel {

class CLayerItem;

enum class RowSign : uint8_t {
  kNone,           // the row and everything under it are the same
  kAdded,          // only in the right file
  kRemoved,        // only in the left file
  kMoved,          // in both files, at another place among its siblings
  kChanged,        // the row itself differs
  kChangedInside,  // the row is the same, a row under it differs
};

RowSign RowSignOf(const CLayerItem& row);
// The sign drawn in the row (UTF-8), empty for kNone.
const char* RowSignGlyph(RowSign sign);
// "added", "removed", "moved", "changed", "changed inside"; empty for kNone.
const char* RowSignWord(RowSign sign);

// Rows under this one (at any depth) that are not the same themselves.
int32_t ChangedRowsInside(const CLayerItem& row);

// The word with a capital: "Changed inside"; empty for kNone.
std::string RowStatusWord(const CLayerItem& row);
// The row's status as the first line of its tooltip and the start of the
// status bar's line: "Added", "Removed", "Moved", "Changed", "Changed inside",
// a folded row with the count of the changed rows it hides ("Changed
// inside: 3 changed rows inside"); empty for a row that is the same throughout.
std::string RowStatusText(const CLayerItem& row);

// One line of the legend: a row colour (0xRRGGBB, for the palette's default
// button face), the sign, the word and what it means.
struct LegendEntry {
  uint32_t rgb;
  const char* glyph;
  const char* word;
  const char* meaning;
};
std::span<const LegendEntry> RowLegend();

class CLayersListModel;

// The visible row where a moved row's record stands on the other side: the
// first sibling row whose record, on the side where row i has none, bears
// the same name and kind and is itself moved; -1 when row i is not a moved
// row or its partner is not visible (folded away or filtered out).
int32_t MovedPartnerRow(const CLayersListModel& list, int32_t visibleIndex);

}  // namespace tandrel
