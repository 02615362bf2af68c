#pragma once
// A row's changes as text for people: one line per change, and the lines
// of the row under the pointer or the selected row of a pair of lists.
#include <cstdint>
#include <string>

#include "compare/row_changes.h"

namespace tandrel {

class CLayersListModel;

// One change as a line, without indentation or newline: "property: detail"
// where a detail says it, else "property: left → right", in the shown words
// where the change has them ("red", not "channel 0"); " (not counted)"
// after a change that never makes a row differ. Control characters from the
// files never reach the reader.
std::string ChangeLine(const RowChange& change);

// The changes of visible row i of either list of a linked pair, worked out
// now for that row alone: the left list's row and the right list's row at i
// against each other. Empty outside the rows, for a row without changes and
// for a list without a partner.
RowChanges ExplainVisibleRow(const CLayersListModel& list, int32_t visibleIndex);

// The changes joined by separator, the ones that count first, each group in
// the order given; empty for no changes.
std::string JoinChangeLines(const RowChanges& changes, const std::string& separator);

// The tooltip of visible row i: its status in words (RowStatusText), then
// its change lines, after a line that explains the uncounted-changes mark
// when the row bears it.
std::string RowTooltipText(const CLayersListModel& list, int32_t visibleIndex);

// The status, then the changes after the separator; either alone where the
// other is empty.
std::string StatusFirst(const std::string& status, const std::string& changes, const std::string& separator);

}  // namespace tandrel
