/*
 * Turns a row's changes into readable text. ChangeLine formats one change, ExplainVisibleRow
 * compares the two lists' rows at one visible index, JoinChangeLines puts the counted changes
 * first, and RowTooltipText puts the row's status and an explanatory note before the lines.
 */
#include "views/row_change_lines.h"

#include <string_view>

#include "stream/text_encoding.h"
#include "views/layers_list_model.h"
#include "views/row_signs.h"

namespace tandrel {

std::string ChangeLine(const RowChange& change) {
  // Example: property "opacity", with no shown words and no detail, left "50", right "100" and not
  // counting, gives "opacity: 50 → 100 (not counted)" before CleanText.
  std::string line = (change.shownProperty.empty() ? change.property : change.shownProperty) + ": ";
  if (!change.shownDetail.empty())
    line += change.shownDetail;
  else if (!change.detail.empty())
    line += change.detail;
  else
    line += change.left + " \u2192 " + change.right;
  if (!change.counts) line += " (not counted)";
  return CleanText(line, CleanFor::kShownLine);
}

RowChanges ExplainVisibleRow(const CLayersListModel& list, int32_t visibleIndex) {
  const CLayersListModel* partner = list.Partner();
  if (partner == nullptr) return {};
  // The pair is ordered by side, so either list at the same index gives the same
  // left-against-right explanation; the explainer takes its documents and options from the left
  // list.
  const CLayersListModel& left = list.IsRightHand() ? *partner : list;
  const CLayersListModel& right = list.IsRightHand() ? list : *partner;
  const CLayerItem* leftRow = left.GetVisibleRow(visibleIndex);
  const CLayerItem* rightRow = right.GetVisibleRow(visibleIndex);
  if (leftRow == nullptr || rightRow == nullptr) return {};
  // A fresh explainer: its caches belong to rows that a rebuild replaces.
  CRowExplainer explainer(left.OwnDocument(), left.OtherDocument(), left.RowsComparisonOptions());
  return explainer.Explain(*leftRow, *rightRow);
}

std::string JoinChangeLines(const RowChanges& changes, const std::string& separator) {
  std::string text;
  // Two passes: for [A uncounted, B counted, C counted] the text is B, C, A, with the separator
  // only between entries.
  for (const bool counted : {true, false})
    for (const RowChange& change : changes) {
      if (change.counts != counted) continue;
      if (!text.empty()) text += separator;
      text += ChangeLine(change);
    }
  return text;
}

std::string RowTooltipText(const CLayersListModel& list, int32_t visibleIndex) {
  std::string text = JoinChangeLines(ExplainVisibleRow(list, visibleIndex), "\n");
  const CLayerItem* row = list.GetVisibleRow(visibleIndex);
  if (!row) return text;
  // The note comes only when there are lines to explain, and its wording follows the list's
  // countAppearance option.
  if (!text.empty() && row->uncountedChanges) {
    const char* counting = list.RowsComparisonOptions().countAppearance
                               ? "\u25C6 Counted as the same: these changes never count.\n"
                               : "\u25C6 Counted as the same: these changes do not count"
                                 " (View > Count appearance changes counts opacity, blend mode, text, ...).\n";
    text = counting + text;
  }
  return StatusFirst(RowStatusText(*row), text, "\n");
}

std::string StatusFirst(const std::string& status, const std::string& changes, const std::string& separator) {
  if (status.empty()) return changes;
  return changes.empty() ? status : status + separator + changes;
}

}  // namespace tandrel
