/*
 * Maps a row's status and differenceDepth to a sign, which gives a glyph and a word. The tooltip
 * and status text are built from these, with a count of changed descendants added for a folded
 * row. The legend is a static table made from the same glyphs and colours. MovedPartnerRow
 * converts between the visible and all-rows indices of two paired list models to find where a
 * moved row's counterpart is shown.
 */
#include "views/row_signs.h"

#include <vector>

#include "compare/layer_item.h"
#include "compare/moved_partner.h"
#include "views/layers_list_model.h"
#include "views/row_drawing.h"

namespace tandrel {

RowSign RowSignOf(const CLayerItem& row) {
  switch (row.status) {
    case RowStatus::OnlyRight: return RowSign::kAdded;
    case RowStatus::OnlyLeft: return RowSign::kRemoved;
    case RowStatus::Moved: return RowSign::kMoved;
    case RowStatus::Differs: return RowSign::kChanged;
    case RowStatus::Same: break;
  }
  // A Same row gets kNone only when nothing in its subtree differs; otherwise it gets
  // kChangedInside.
  return row.differenceDepth == CLayerItem::kNoDifference ? RowSign::kNone : RowSign::kChangedInside;
}

const char* RowSignGlyph(RowSign sign) {
  switch (sign) {
    case RowSign::kNone: return "";
    case RowSign::kAdded: return "+";
    case RowSign::kRemoved: return "\u2212";        // minus sign
    case RowSign::kMoved: return "\u2195";          // up down arrow
    case RowSign::kChanged: return "\u2260";        // not equal to
    case RowSign::kChangedInside: return "\u2026";  // ellipsis: something further in
  }
  // Reached only for a value outside the enumerators.
  return "";
}

const char* RowSignWord(RowSign sign) {
  switch (sign) {
    case RowSign::kNone: return "";
    case RowSign::kAdded: return "added";
    case RowSign::kRemoved: return "removed";
    case RowSign::kMoved: return "moved";
    case RowSign::kChanged: return "changed";
    case RowSign::kChangedInside: return "changed inside";
  }
  return "";
}

int32_t ChangedRowsInside(const CLayerItem& row) {
  int32_t count = 0;
  // Explicit stack: a deep tree never deepens the call stack.
  std::vector<const CLayerItem*> pending;
  for (int32_t i = 0; i < row.children.Count(); ++i) pending.push_back(row.children.Get(i));
  while (!pending.empty()) {
    const CLayerItem* item = pending.back();
    pending.pop_back();
    // Null children are skipped rather than dereferenced.
    if (item == nullptr) continue;
    if (!item->IsSame()) ++count;
    // Pruning relies on differenceDepth: a subtree marked kNoDifference holds no changed rows. The
    // item itself was already counted above.
    if (item->differenceDepth == CLayerItem::kNoDifference) continue;  // nothing below differs
    for (int32_t i = 0; i < item->children.Count(); ++i) pending.push_back(item->children.Get(i));
  }
  return count;
}

std::string RowStatusWord(const CLayerItem& row) {
  std::string word = RowSignWord(RowSignOf(row));
  // Capitalises by ASCII arithmetic, which works because every word starts with a lowercase
  // letter: "changed inside" becomes "Changed inside".
  if (!word.empty()) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

std::string RowStatusText(const CLayerItem& row) {
  const RowSign sign = RowSignOf(row);
  const std::string word = RowStatusWord(row);
  // Only changed and changed-inside rows get a count.
  if (sign != RowSign::kChanged && sign != RowSign::kChangedInside) return word;
  // An expanded row shows its changed children itself, and a leaf has nothing to count. Example: a
  // folded row hiding one changed row reads "Changed: 1 changed row inside".
  if (row.expanded || row.children.Count() == 0) return word;
  const int32_t inside = ChangedRowsInside(row);
  if (inside == 0) return word;
  return word + ": " + std::to_string(inside) + (inside == 1 ? " changed row inside" : " changed rows inside");
}

std::span<const LegendEntry> RowLegend() {
  // Static, so the span's pointers stay valid after return. The colours use the default
  // SystemColors button face, not the window's palette.
  static const LegendEntry kLegend[] = {
      {kRowDiffersColor, RowSignGlyph(RowSign::kAdded), "added", "the row is only in the right file"},
      {kRowDiffersColor, RowSignGlyph(RowSign::kRemoved), "removed", "the row is only in the left file"},
      {kRowDiffersColor, RowSignGlyph(RowSign::kMoved), "moved", "the row stands at another place among its siblings"},
      {kRowDiffersColor, RowSignGlyph(RowSign::kChanged), "changed", "the row is in both files and differs"},
      {kAncestorPinkNear, RowSignGlyph(RowSign::kChangedInside), "changed inside",
       "the row is the same, a row under it differs: the pink is darker the nearer the difference"},
      {SystemColors{}.buttonFace, "", "same", "the row and everything under it are the same"},
      {SystemColors{}.buttonFace, "\u25C6", "not counted",
       "the amber diamond: the row counts as the same, but changes that are not counted differ"},
  };
  return kLegend;
}

int32_t MovedPartnerRow(const CLayersListModel& list, int32_t visibleIndex) {
  const CLayersListModel* other = list.Partner();
  const int32_t k = list.AllRowsIndex(visibleIndex);
  // -1 without a partner list, for a visible index that maps to no row, or for an empty slot.
  if (other == nullptr || k < 0 || list.GetRow(k) == nullptr) return -1;
  // The side that holds the item at row k; the gap opposite is on the other.
  const bool ownIsGap = list.GetRow(k)->IsPlaceholder();
  // The rows of the side holding the record come first, the side with the gap second. k is an
  // index into both, since the paired lists are read with the same row index.
  const int64_t partner = MovedPartnerIndex(ownIsGap ? other->AllRows() : list.AllRows(),
                                            ownIsGap ? list.AllRows() : other->AllRows(), size_t(k));
  // A negative result gives -1. Otherwise VisibleIndexOf maps the all-rows index back, and can
  // itself yield a hidden partner's result.
  return partner < 0 ? -1 : list.VisibleIndexOf(int32_t(partner));
}

}  // namespace tandrel
