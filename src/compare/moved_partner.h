#pragma once
// A layer or group moved to another place in the stack shows as two rows:
// at its old place the one side holds it opposite a gap, at its new place the
// other side does. This finds the one from the other.
#include <cstddef>
#include <cstdint>

#include "compare/layer_alignment.h"

namespace tandrel {

// Row k of a moved layer or group, held by `holders` opposite a gap in
// `gaps` (the two lists of one comparison, aligned row by row): the row of
// `gaps` that holds the same item at its other place (same kind, same parent,
// same name, also moved, opposite a gap in `holders`); -1 when there is none.
// Linear in the rows.
int64_t MovedPartnerIndex(const LayerItemList& holders, const LayerItemList& gaps, size_t k);

}  // namespace tandrel
