/*
 * Finds the layer a comparison row stands for, draws each side's layer alone, then compares the
 * two pictures. DrawLayersAlone fills both sides in turn before the difference, so a cancel or
 * memory failure on either side ends the whole call.
 */
#include "pipeline/layer_alone.h"

#include <cstring>
#include <new>
#include <utility>

#include "compare/layer_item.h"
#include "compose/document_compositor.h"
#include "psd/psd_document.h"

namespace tandrel {

const CPSDLayer* LayerOfRow(const CLayerItem& row) {
  if (row.IsPlaceholder()) return nullptr;
  // An effect row's layer is its header's.
  for (const CLayerItem* at = &row; at; at = at->parent)
    if (at->ownRecord) return at->ownRecord;
  // No row up the parent chain holds a record of its own.
  return nullptr;
}

LayerAloneResult DrawLayersAlone(const std::array<const CPSDDocument*, 2>& documents,
                                 const std::array<const CPSDLayer*, 2>& layers, int threshold,
                                 LayerAlonePictures& out, const std::atomic<bool>* cancel) {
  // Cleared first, so nothing from an earlier call survives into this result.
  out = LayerAlonePictures();
  for (size_t side = 0; side < 2; ++side) {
    const CPSDDocument* document = documents[side];
    if (!document) continue;
    DrawnPicture picture;
    DrawResult result = DrawResult::kNothingToDraw;
    if (layers[side]) result = DrawLayerAlone(*document, *layers[side], picture, cancel);
    if (result == DrawResult::kCancelled) return LayerAloneResult::kCancelled;
    if (result == DrawResult::kOutOfMemory) return LayerAloneResult::kOutOfMemory;
    if (result == DrawResult::kDrawn) {
      out.pixels[side] = std::move(picture.pixels);
      out.width[side] = picture.width;
      out.height[side] = picture.height;
      out.leftOut[side] = std::move(picture.leftOut);
      continue;
    }
    // Nothing of the layer shows: the canvas stays transparent.
    const int32_t w = document->Width(), h = document->Height();
    if (w <= 0 || h <= 0) continue;
    // Failing to allocate ends the call; a document with no size gives that side no picture, and
    // then no difference is computed.
    if (!out.pixels[side].Allocate(size_t(w) * size_t(h) * 4, false)) return LayerAloneResult::kOutOfMemory;
    std::memset(out.pixels[side].data(), 0, out.pixels[side].size());
    out.width[side] = w;
    out.height[side] = h;
  }
  if (cancel && *cancel) return LayerAloneResult::kCancelled;
  // The difference is computed only when both sides hold pixels, and its failure is reported as
  // out of memory.
  if (!out.pixels[0].empty() && !out.pixels[1].empty() &&
      !out.difference.Compute(out.Image(0), out.Image(1), threshold))
    return LayerAloneResult::kOutOfMemory;
  return LayerAloneResult::kDrawn;
}

}  // namespace tandrel
