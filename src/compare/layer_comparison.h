#pragma once

namespace tandrel {

class CPSDLayer;

// Whether two matched records (two layers or two groups of one name) count as
// equal: document depth, visibility, rectangle, channels and their planes,
// layer mask and vector mask, stopping at the first difference. Blend mode,
// opacity, clipping, other flags and other additional information never make
// a difference. The alignment calls it with the right side's record as self.
bool IsSameLayer(const CPSDLayer& self, const CPSDLayer& other);

}  // namespace tandrel
