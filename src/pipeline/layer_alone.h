#pragma once
// One row's layer (or group with its contents) drawn by itself on each
// side's canvas, and where the two pictures differ: what the window's
// "Selected layer" view shows and what tandrel-diff writes for each
// differing row. A side whose row is a placeholder gets a transparent
// canvas, so that a layer added or removed shows whole as changed.
#include <array>
#include <atomic>
#include <cstdint>

#include "compare/composite_difference.h"
#include "platform/byte_block.h"

namespace tandrel {

class CLayerItem;
class CPSDDocument;
class CPSDLayer;

// The layer a row stands for: a layer or group row's own record, an effects
// or effect row's layer; none for a placeholder.
const CPSDLayer* LayerOfRow(const CLayerItem& row);

struct LayerAlonePictures {
  // Width x height 32-bit blue-green-red-alpha pixels, rows packed, straight
  // colour (not premultiplied); empty for a side without a document.
  std::array<CByteBlock, 2> pixels;
  std::array<int32_t, 2> width{}, height{};
  // What the drawing of each side could not draw ("layer effects on 1 layer").
  std::array<std::vector<std::string>, 2> leftOut;
  // Where the two pictures differ (empty unless both sides have one).
  CCompositeDifference difference;

  BgraImage Image(int side) const {
    return {pixels[size_t(side)].data(), width[size_t(side)], height[size_t(side)], int64_t{width[size_t(side)]} * 4};
  }
};

enum class LayerAloneResult { kDrawn, kOutOfMemory, kCancelled };

// Draws layers[side] of documents[side] alone for both sides (a null layer:
// a transparent canvas; a null document: no picture) and their difference
// at `threshold`.
LayerAloneResult DrawLayersAlone(const std::array<const CPSDDocument*, 2>& documents,
                                 const std::array<const CPSDLayer*, 2>& layers, int threshold,
                                 LayerAlonePictures& out, const std::atomic<bool>* cancel = nullptr);

}  // namespace tandrel
