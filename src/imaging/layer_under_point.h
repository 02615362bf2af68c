#pragma once
// Which layer a designer clicked: the top-most layer that puts a pixel at a
// point of the document.
#include <cstdint>

namespace tandrel {

class CPSDDocument;
class CPSDLayer;

// The top-most layer with a pixel at document point (x, y), none where no
// layer has one. A layer takes part when it and every group around it are
// visible and not at opacity 0; it has a pixel there when the point lies in
// its rectangle, its own alpha there is above 0, and its layer mask and
// those of the groups around it (unless disabled) are above 0 there (the
// mask's default colour outside its rectangle). A layer clipped to the
// layer below has a pixel only where that base layer has one. Vector masks,
// blending ranges and effects that reach past the layer's pixels are not
// looked at. Decodes only the rows of the planes down to the point.
const CPSDLayer* LayerUnderPoint(const CPSDDocument& document, int32_t x, int32_t y);

}  // namespace tandrel
