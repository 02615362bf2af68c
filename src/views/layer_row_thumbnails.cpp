/*
 * Renders, copies and stores the thumbnails of layer rows. BuildComparisonWithThumbnails builds
 * the rows through BuildComparison and collects each layer row that has an own record as it is
 * made. It then renders those rows' thumbnails in parallel, and the worker index picks which
 * factory, prepared from the own document, renders each row. AttachThumbnails renders one row and
 * hands the result to StoreThumbnails. CopyThumbnailsOfSameRecords reuses thumbnails between two
 * row lists, matching rows by the record they show.
 */
#include "views/layer_row_thumbnails.h"

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/worker_pool.h"
#include "psd/psd_document.h"

namespace tandrel {

bool AttachThumbnails(CLayerItemFactory& factory, CLayerItem_Layer& row) {
  // Both are cleared first, so a row without a record, or one whose render fails, keeps no images
  // from before.
  row.layerThumbnail.clear();
  row.maskThumbnails.clear();
  if (!row.ownRecord) return true;
  LayerThumbnails t;
  if (!factory.RenderThumbnails(*row.ownRecord, t)) return false;
  StoreThumbnails(std::move(t), row);
  return true;
}

void CopyThumbnails(const CLayerItem_Layer& from, CLayerItem_Layer& to) {
  to.thumbnailWidth = from.thumbnailWidth;
  to.thumbnailHeight = from.thumbnailHeight;
  to.bitsPerPixel = from.bitsPerPixel;
  to.layerThumbnail = from.layerThumbnail;
  to.maskThumbnails = from.maskThumbnails;
}

void CopyThumbnailsOfSameRecords(const LayerItemList& from, LayerItemList& to) {
  // Keyed by record pointer; when several rows of `from` show one record, the last of them is the
  // one copied.
  std::unordered_map<const CPSDLayer*, const CLayerItem_Layer*> rendered;
  for (const std::unique_ptr<CLayerItem>& row : from) {
    if (row->kind != CLayerItem::kKindLayer || !row->ownRecord) continue;
    const auto& layerRow = static_cast<const CLayerItem_Layer&>(*row);
    // A row left without thumbnails (no memory for them) does not pass that on.
    if (!layerRow.thumbnailsPending && !layerRow.layerThumbnail.empty()) rendered[row->ownRecord] = &layerRow;
  }
  for (const std::unique_ptr<CLayerItem>& row : to) {
    if (row->kind != CLayerItem::kKindLayer || !row->ownRecord) continue;
    auto& layerRow = static_cast<CLayerItem_Layer&>(*row);
    const auto found = rendered.find(row->ownRecord);
    // Only rows still pending that have a matching record are filled; every other row keeps what
    // it has.
    if (!layerRow.thumbnailsPending || found == rendered.end()) continue;
    CopyThumbnails(*found->second, layerRow);
    layerRow.thumbnailsPending = false;
  }
}

void StoreThumbnails(LayerThumbnails&& t, CLayerItem_Layer& row) {
  row.thumbnailWidth = t.width;
  row.thumbnailHeight = t.height;
  row.bitsPerPixel = t.bitsPerPixel;
  row.layerThumbnail = std::move(t.layer);
  row.maskThumbnails.clear();
  // Only the first maskCount entries of t.masks are moved.
  for (int i = 0; i < t.maskCount; ++i) row.maskThumbnails.push_back(std::move(t.masks[i]));
}

bool BuildComparisonWithThumbnails(const CPSDDocument* own, const CPSDDocument* other, bool rightHand,
                                   LayerItemList& rows, const std::function<void()>& stepProgress,
                                   const ComparisonOptions& options) {
  // The rows are made first; their thumbnails, each independent of the
  // others, are then rendered on the worker threads, one factory per thread.
  std::vector<CLayerItem_Layer*> layerRows;
  ComparisonCallbacks callbacks;
  callbacks.stepProgress = stepProgress;
  callbacks.layerRowMade = [&](CLayerItem_Layer& row) {
    if (own && row.ownRecord) layerRows.push_back(&row);
  };
  if (!BuildComparison(own, other, rightHand, rows, callbacks, CChildListIndex::Mode::Indexed, nullptr, options))
    return false;
  if (layerRows.empty()) return true;
  // No more factories than rows: 8 worker threads and 3 rows give 3 factories.
  std::vector<CLayerItemFactory> factories(std::min<size_t>(WorkerThreadCount(), layerRows.size()));
  for (CLayerItemFactory& factory : factories) factory.Prepare(*own);
  ParallelFor(layerRows.size(), unsigned(factories.size()), [&](size_t i, unsigned worker) {
    // A row whose thumbnails cannot be had is shown without them.
    AttachThumbnails(factories[worker], *layerRows[i]);
  });
  // True even when some rows were left without thumbnails.
  return true;
}

}  // namespace tandrel
