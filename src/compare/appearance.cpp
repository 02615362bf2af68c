/*
 * Reads a layer record's additional information blocks by their four-character keys: one block by
 * key, the fill opacity byte, and the first block whose key is in a fixed table of adjustment and
 * fill kinds together with that kind's display name.
 */
#include "compare/appearance.h"

#include <cstring>

#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// Additional information keys of adjustment and fill layers.
struct AdjustmentKind {
  const char* key;
  const char* name;
};
constexpr AdjustmentKind kAdjustmentKinds[] = {
    {"SoCo", "Solid Color"},    {"GdFl", "Gradient Fill"},  {"PtFl", "Pattern Fill"},  {"brit", "Brightness/Contrast"},
    {"levl", "Levels"},         {"curv", "Curves"},         {"expA", "Exposure"},      {"vibA", "Vibrance"},
    {"hue ", "Hue/Saturation"}, {"hue2", "Hue/Saturation"}, {"blnc", "Color Balance"}, {"blwh", "Black & White"},
    {"phfl", "Photo Filter"},   {"mixr", "Channel Mixer"},  {"clrL", "Color Lookup"},  {"nvrt", "Invert"},
    {"post", "Posterize"},      {"thrs", "Threshold"},      {"grdm", "Gradient Map"},  {"selc", "Selective Color"},
};

}  // namespace

const CPSDInfoBlock* InfoBlockOf(const CPSDLayer& layer, const char key[4]) {
  const int32_t index = layer.FindInfoBlock(key);
  // A negative index from FindInfoBlock means the record has no block with that key.
  return index < 0 ? nullptr : &layer.infoBlocks[static_cast<size_t>(index)];
}

uint8_t FillOpacity(const CPSDLayer& layer) {
  const CPSDInfoBlock* block = InfoBlockOf(layer, "iOpa");
  // The first byte of the block is the opacity; an empty block is treated like a missing one, as
  // 255.
  return block && !block->data.empty() ? block->data[0] : 255;
}

const CPSDInfoBlock* AdjustmentBlock(const CPSDLayer& layer, const char*& name) {
  // Blocks are the outer loop, so the first matching block in record order wins, whatever its
  // place in the table; "hue " and "hue2" share one name.
  for (const CPSDInfoBlock& block : layer.infoBlocks)
    for (const AdjustmentKind& kind : kAdjustmentKinds)
      if (std::memcmp(block.key, kind.key, 4) == 0) {
        // name is written only on a match and is left untouched when null is returned.
        name = kind.name;
        return &block;
      }
  return nullptr;
}

}  // namespace tandrel
