#pragma once
// What the appearance properties of a layer or group record are read from:
// its additional information blocks.
#include <cstdint>

namespace tandrel {

class CPSDLayer;
struct CPSDInfoBlock;

// The layer's additional information block of this key; null when it has none.
const CPSDInfoBlock* InfoBlockOf(const CPSDLayer& layer, const char key[4]);

// Fill opacity ("iOpa"); a layer without the block is filled fully.
uint8_t FillOpacity(const CPSDLayer& layer);

// The layer's first adjustment or fill block, with its kind's name ("Levels");
// null when it has none.
const CPSDInfoBlock* AdjustmentBlock(const CPSDLayer& layer, const char*& name);

}  // namespace tandrel
