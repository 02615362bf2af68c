/*
 * Gives the layer rows of a comparison list their thumbnails. One factory is prepared once from
 * the own document and renders each layer row as BuildComparison reports it. It is released when
 * the build ends.
 */
#include "imaging/layer_row_thumbnails.h"

#include <new>
#include <utility>

#include "psd/psd_document.h"

namespace tandrel {

bool AttachThumbnails(CLayerItemFactory& factory, CLayerItem_Layer& row) {
  row.layerThumbnail.clear();
  row.maskThumbnails.clear();
  // Thumbnails come from the row's own record, so a row without one is left with none and still
  // counts as done.
  if (!row.ownRecord) return true;
  LayerThumbnails t;
  if (!factory.RenderThumbnails(*row.ownRecord, t)) return false;
  row.thumbnailWidth = t.width;
  row.thumbnailHeight = t.height;
  row.bitsPerPixel = t.bitsPerPixel;
  row.layerThumbnail = std::move(t.layer);
  // Only the first maskCount mask slots hold images, the present ones first.
  for (int i = 0; i < t.maskCount; ++i) row.maskThumbnails.push_back(std::move(t.masks[i]));
  return true;
}

bool BuildComparisonWithThumbnails(const CPSDDocument* own, const CPSDDocument* other, bool rightHand,
                                   LayerItemList& rows, const std::function<void()>& stepProgress) {
  CLayerItemFactory factory;
  if (own) factory.Prepare(*own);
  ComparisonCallbacks callbacks;
  callbacks.stepProgress = stepProgress;
  callbacks.layerRowMade = [&](CLayerItem_Layer& row) {
    // A row whose thumbnails cannot be had is shown without them.
    if (own) AttachThumbnails(factory, row);
  };
  const bool built = BuildComparison(own, other, rightHand, rows, callbacks);
  factory.Release();
  return built;
}

}  // namespace tandrel
