#pragma once
// Draws a document from its layer tree, as Photoshop composites it: for files
// saved without a real composite, and for showing one layer or group alone.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_block.h"

namespace tandrel {

class CPSDDocument;
class CPSDLayer;

// A picture drawn from a document's layers: width x height 8-bit pixels in the
// same layout as the pipeline's composites (blue, green, red, alpha; rows packed;
// NOT premultiplied), plus what the drawing left out, in words for the user
// ("layer effects on 3 layers", "1 adjustment layer").
struct DrawnPicture {
  int32_t width = 0;
  int32_t height = 0;
  CByteBlock pixels;
  std::vector<std::string> leftOut;
};

enum class DrawResult { kDrawn, kOutOfMemory, kCancelled, kNothingToDraw };

// Draws the whole document from its layer tree, as Photoshop composites it.
// The document must stay loaded and unchanged while this runs; several
// threads draw bands of rows at once.
DrawResult DrawDocument(const CPSDDocument& document, DrawnPicture& out,
                        const std::atomic<bool>* cancel = nullptr);

// Draws one layer, or a group with its contents, by itself over transparency at
// its place on the canvas: hidden ones too, with the layer's own opacity and mask,
// its blend mode against transparency.
DrawResult DrawLayerAlone(const CPSDDocument& document, const CPSDLayer& layer,
                          DrawnPicture& out, const std::atomic<bool>* cancel = nullptr);

// Whether the stored composite is real: image resource 1057 ("version info")
// says so with its hasRealMergedData byte; true where the file has no such resource.
bool StoredCompositeIsReal(const CPSDDocument& document);

// Photoshop stores a composite's colours flattened over white, and its
// transparency only where the file says its extra channel is transparency
// (`keepsTransparency`). Makes a drawing of the whole document the same, so
// that it compares with a stored composite (of the other file, or of the same
// design saved otherwise) and shows as a stored one does.
void MatteLikeStoredComposite(DrawnPicture& picture, bool keepsTransparency);

}  // namespace tandrel
