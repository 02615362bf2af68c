/*
 * Sets each row's passes-filter flag from a mask, then reads those flags to pick the visible rows
 * in one pass over the flat list, hiding whole subtrees by a depth limit. ApplyFilter has to run
 * before the other functions, which only read the flags.
 */
#include "views/row_filter.h"

#include <algorithm>
#include <limits>

namespace tandrel {

bool RowPassesFilter(const CLayerItem& row, uint32_t mask) {
  if (mask == kFilterMatches) return row.differenceDepth != static_cast<uint32_t>(row.depth);
  if (mask == kFilterDifferences) return row.differenceDepth != CLayerItem::kNoDifference;
  return true;
}

void ApplyFilter(LayerItemList& rows, uint32_t mask) {
  for (const auto& row : rows) row->passesFilter = RowPassesFilter(*row, mask);
}

std::vector<int32_t> VisibleRowIndices(const LayerItemList& rows, int32_t from) {
  std::vector<int32_t> visible;
  int32_t limit = std::numeric_limits<int32_t>::max();
  for (size_t k = static_cast<size_t>(std::max(from, 0)); k < rows.size(); ++k) {
    const CLayerItem& row = *rows[k];
    // limit is the deepest depth still shown. Example: a folded row at depth 0 sets it to 0, so
    // its depth-1 children are skipped, and the next depth-0 row lifts it again.
    if (row.depth > limit) continue;  // inside a folded or filtered subtree
    if (!row.passesFilter) {
      limit = row.depth;
      continue;
    }
    visible.push_back(static_cast<int32_t>(k));
    limit = row.expanded ? std::numeric_limits<int32_t>::max() : row.depth;
  }
  return visible;
}

bool PassesFilterWithAncestors(const CLayerItem& row) {
  for (const CLayerItem* r = &row; r; r = r->parent)
    if (!r->passesFilter) return false;
  return true;
}

}  // namespace tandrel
