#include "views/pair_load.h"

#include <algorithm>
#include <utility>

#include "compare/layer_verdicts.h"
#include "imaging/layer_item_factory.h"
#include "imaging/thumbnail_twins.h"
#include "platform/worker_pool.h"
#include "views/layer_row_thumbnails.h"

namespace tandrel {
namespace {

// Whether some plane of the layer (its channels or its layer mask) has its
// check still pending.
bool HasUncheckedPlane(const CPSDLayer& layer) {
  const CPSDDocument& document = *layer.document;
  for (size_t k = 0; k < size_t(layer.ChannelCount()); ++k)
    if (document.PlaneCheckPending(layer.ChannelPlane(k))) return true;
  return layer.layerMask && document.PlaneCheckPending(layer.layerMask->stored);
}

}  // namespace

CPairLoad::CPairLoad(std::array<SideRequest, 2> requests, const ComparisonOptions& options, bool rebuild,
                     CompositeChoice composite, bool remakeComposites)
    : pipeline_(std::move(requests), [&] {
        PipelineSettings settings;
        settings.options = options;
        settings.rebuild = rebuild || remakeComposites;
        settings.composite = composite;
        settings.remakeComposites = remakeComposites;
        // The previews paint them as they are, again and again.
        settings.premultiply = true;
        settings.hugePages = true;
        return settings;
      }()) {
  pipeline_.OnStage([this](CPairPipeline::Stage stage) {
    switch (stage) {
      case CPairPipeline::Stage::kFilesRead: Reached(Stage::kFilesRead); break;
      case CPairPipeline::Stage::kRowsBuilt: Reached(Stage::kRowsBuilt); break;
      case CPairPipeline::Stage::kCompositeBand: Reached(Stage::kCompositeBand); break;
    }
  });
  // The thumbnails are rendered after the pair is shown; until then each
  // layer row of its own side draws a placeholder of their size.
  pipeline_.OnLayerRowMade([this](CLayerItem_Layer& row, int side) {
    const CPSDDocument* own = pipeline_.ResultDocument(side);
    if (!row.ownRecord || !own) return;
    int32_t thumbWidth = 0, thumbHeight = 0;
    CLayerItemFactory::ThumbnailSize(own->Width(), own->Height(), thumbWidth, thumbHeight);
    row.thumbnailWidth = thumbWidth;
    row.thumbnailHeight = thumbHeight;
    row.thumbnailsPending = thumbWidth > 0 && thumbHeight > 0;
  });
  pipeline_.OnBeforeChecks([this] {
    RenderCheckingThumbnails();
    Reached(Stage::kThumbnailsRendered);
  });
}

void CPairLoad::Run() { pipeline_.Run(); }

void CPairLoad::RenderCheckingThumbnails() {
  if (!pipeline_.RowsBuilt()) return;
  // The rows of layers with planes still unchecked get their thumbnails
  // now, each plane checked in the pass that decodes it for them; the
  // others wait until the pair is shown.
  std::array<std::vector<CLayerItem_Layer*>, 2> pending;
  for (int side = 0; side < 2; ++side) {
    const CPSDDocument* own = pipeline_.Side(side).document.get();
    if (own == nullptr || !own->ChecksPending()) continue;
    pending[side].assign(pipeline_.Rows(side).size(), nullptr);
    for (size_t i = 0; i < pipeline_.Rows(side).size(); ++i) {
      CLayerItem& row = *pipeline_.Rows(side)[i];
      if (row.kind != CLayerItem::kKindLayer) continue;
      auto& layerRow = static_cast<CLayerItem_Layer&>(row);
      if (layerRow.thumbnailsPending && HasUncheckedPlane(*layerRow.ownRecord)) pending[side][i] = &layerRow;
    }
  }
  // The lists stand side by side, a row of one beside the row of the same
  // layer in the other: such two rows go to one job, which renders the
  // second row's thumbnails only when its layer is not stored like the first's.
  struct Job {
    CLayerItem_Layer* row = nullptr;
    CLayerItem_Layer* twin = nullptr;
  };
  std::vector<Job> jobs;
  const bool aligned = pipeline_.Rows(0).size() == pipeline_.Rows(1).size();
  for (size_t i = 0; i < pending[0].size(); ++i) {
    if (!pending[0][i]) continue;
    CLayerItem_Layer* twin = nullptr;
    if (aligned && i < pending[1].size()) std::swap(twin, pending[1][i]);
    jobs.push_back({pending[0][i], twin});
  }
  for (CLayerItem_Layer* row : pending[1])
    if (row) jobs.push_back({row, nullptr});
  if (jobs.empty()) return;
  // The largest layers first, so that no thread is left with one at the end.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
    return PlaneSize(a.row->ownRecord->rect, 8) > PlaneSize(b.row->ownRecord->rect, 8);
  });
  int32_t rowCount = 0;
  for (const Job& job : jobs) rowCount += job.twin ? 2 : 1;
  pipeline_.AddWork(rowCount);
  const unsigned threads = unsigned(std::min<size_t>(WorkerThreadCount(), jobs.size()));
  // One factory per thread and document: its work buffers go from row to row.
  std::vector<std::array<CLayerItemFactory, 2>> factories(threads);
  for (auto& pair : factories)
    for (int side = 0; side < 2; ++side)
      if (const CPSDDocument* own = pipeline_.Side(side).document.get()) pair[side].Prepare(*own);
  auto render = [&](CLayerItem_Layer& row, unsigned worker) {
    const int side = row.ownRecord->document == pipeline_.Side(0).document.get() ? 0 : 1;
    // A row whose thumbnails cannot be had goes without.
    AttachThumbnails(factories[worker][side], row);
    row.thumbnailsPending = false;
    pipeline_.WorkDone();
  };
  ParallelFor(jobs.size(), threads, [&](size_t i, unsigned worker) {
    if (pipeline_.Cancelled()) return;
    const Job& job = jobs[i];
    render(*job.row, worker);
    if (!job.twin) return;
    // Planes the comparison found stored alike need not be compared again.
    const CPSDLayer& layer = *job.row->ownRecord;
    const CPSDLayer& twinLayer = *job.twin->ownRecord;
    if (!ThumbnailsAlike(layer, twinLayer, pipeline_.Memo().StoredAlike(layer, twinLayer))) {
      render(*job.twin, worker);
      return;
    }
    CopyThumbnails(*job.row, *job.twin);
    CarrySoundPlanes(layer, twinLayer);
    job.twin->thumbnailsPending = false;
    ++shared_;
    pipeline_.WorkDone();
  });
}

}  // namespace tandrel
