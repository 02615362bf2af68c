#pragma once
#include <cstdint>
#include <vector>

#include "compare/layer_alignment.h"

namespace tandrel {

// Filter masks of the layers lists.
constexpr uint32_t kFilterAll = 31;
constexpr uint32_t kFilterDifferences = 30;
constexpr uint32_t kFilterMatches = 1;

// Mask 1: the row itself is Same. Mask 30: the row or a row below it is not
// Same. Any other mask: every row.
bool RowPassesFilter(const CLayerItem& row, uint32_t mask);

// Sets every row's passes-filter flag.
void ApplyFilter(LayerItemList& rows, uint32_t mask);

// Indices of the rows a list shows from index `from` on: a row that fails the
// filter hides its whole subtree, a folded row its descendants. Uses the
// passes-filter and expanded flags.
std::vector<int32_t> VisibleRowIndices(const LayerItemList& rows, int32_t from = 0);

// Whether the row and all its ancestors pass the filter: the row can be shown
// once its folded ancestors are unfolded. Uses the passes-filter flags.
bool PassesFilterWithAncestors(const CLayerItem& row);

}  // namespace tandrel
