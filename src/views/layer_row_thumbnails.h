#pragma once
// Hooks the thumbnail factory into the building of a box's rows: every layer
// row with an own record carries its layer, layer-mask and vector-mask
// thumbnails.
#include <functional>

#include "compare/layer_alignment.h"
#include "imaging/layer_item_factory.h"

namespace tandrel {

// Renders the thumbnails of a layer row into its fields; a placeholder row
// gets none. False when the factory cannot render them (the row then has none).
bool AttachThumbnails(CLayerItemFactory& factory, CLayerItem_Layer& row);
// Gives `to` the thumbnails of `from`.
void CopyThumbnails(const CLayerItem_Layer& from, CLayerItem_Layer& to);
// Gives each layer row of `to` still waiting for its thumbnails those of the
// row of `from` that shows the same record, where that row has them: rows
// made again over a document that stayed need no rendering.
void CopyThumbnailsOfSameRecords(const LayerItemList& from, LayerItemList& to);
// Moves rendered thumbnails into a row's fields.
void StoreThumbnails(LayerThumbnails&& thumbnails, CLayerItem_Layer& row);

// BuildComparison whose layer rows get their thumbnails as they are made,
// with one factory prepared from `own` (no thumbnails without it) and
// released at the end. stepProgress as in ComparisonCallbacks.
bool BuildComparisonWithThumbnails(const CPSDDocument* own, const CPSDDocument* other, bool rightHand,
                                   LayerItemList& rows, const std::function<void()>& stepProgress = {},
                                   const ComparisonOptions& options = {});

}  // namespace tandrel
