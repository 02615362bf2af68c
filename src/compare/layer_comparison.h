#pragma once

#include <cstdint>

namespace tandrel {

class CPSDLayer;
struct StoredPlane;

// The depth of the layer's document, 0 without one.
uint16_t DocumentDepth(const CPSDLayer& layer);

// Whether two planes decode to the same bytes: the same data stored the same
// way is the same plane without decoding it; otherwise both are decoded.
bool SamePlane(const StoredPlane& a, const StoredPlane& b);

// Whether two matched records (two layers or two groups of one name) count as
// equal: document depth, visibility, rectangle, channels and their planes,
// layer mask and vector mask, stopping at the first difference. Blend mode,
// opacity, clipping, other flags and other additional information never make
// a difference here; the alignment adds the appearance properties
// (SameAppearance) when its options count them. The alignment calls it with
// the right side's record as self. With `storedAlike`: whether they are the
// same and every plane compared was stored byte for byte alike, none decoded.
bool IsSameLayer(const CPSDLayer& self, const CPSDLayer& other, bool* storedAlike = nullptr);

}  // namespace tandrel
