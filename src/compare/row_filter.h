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
void ApplyFilter(const LayerItemList& rows, uint32_t mask);

// Indices of the rows a list shows when every row is unfolded: a row that
// fails the filter hides its whole subtree. Uses the passes-filter flags.
std::vector<int32_t> VisibleRowIndices(const LayerItemList& rows);

}  // namespace tandrel
