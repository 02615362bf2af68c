#include "views/pair_load.h"

#include <algorithm>
#include <new>
#include <utility>

#include "compare/composite_difference.h"
#include "compare/layer_verdicts.h"
#include "imaging/layer_item_factory.h"
#include "imaging/pixel_ops.h"
#include "imaging/thumbnail_twins.h"
#include "platform/worker_pool.h"
#include "psd/composite_rows.h"
#include "views/layer_row_thumbnails.h"

namespace tandrel {
namespace {

// Thrown from the row walk's progress step to leave a cancelled build.
struct BuildCancelled {};

// Whether some plane of the layer (its channels or its layer mask) has its
// check still pending.
bool HasUncheckedPlane(const CPSDLayer& layer) {
  const CPSDDocument& document = *layer.document;
  for (size_t k = 0; k < size_t(layer.ChannelCount()); ++k)
    if (document.PlaneCheckPending(layer.ChannelPlane(k))) return true;
  return layer.layerMask && document.PlaneCheckPending(layer.layerMask->stored);
}

}  // namespace

void CPairLoad::Run() {
  for (int side = 0; side < 2 && !cancel_; ++side) LoadSide(side);
  Reached(Stage::kFilesRead);
  if (cancel_ || !ChangesThePair()) return;
  BuildRows();
  Reached(Stage::kRowsBuilt);
  if (cancel_) return;
  RenderCheckingThumbnails();
  Reached(Stage::kThumbnailsRendered);
  if (cancel_) return;
  if (!FinishChecks()) {
    // A file that turned out broken keeps its side as it was: the rows made
    // over it go, and are made again over the pair that results.
    rows_[0].clear();
    rows_[1].clear();
    memo_.Clear();  // some of its decisions were taken on the document that went
    rowsBuilt_ = false;
    done_ = 0;
    if (!cancel_ && ChangesThePair()) BuildRows();
  }
  // The documents shown stay: so do their composites and difference.
  if (!outcomes_[0].changed && !outcomes_[1].changed) return;
  if (!cancel_) MakeComposites();
}

bool CPairLoad::ChangesThePair() const {
  return !cancel_ && (rebuild_ || outcomes_[0].changed || outcomes_[1].changed);
}

const CPSDDocument* CPairLoad::ResultDocument(int side) const {
  const SideOutcome& outcome = outcomes_[side];
  if (!outcome.changed) return requests_[side].current;
  return outcome.document.get();
}

void CPairLoad::LoadSide(int side) {
  const SideRequest& request = requests_[side];
  SideOutcome& outcome = outcomes_[side];
  if (request.action == SideRequest::Action::kUnload) {
    outcome.changed = true;
    return;
  }
  if (request.action != SideRequest::Action::kLoad) return;
  try {
    auto document = std::make_unique<CPSDDocument>();
    // The comparison and the thumbnails check the planes they decode;
    // FinishChecks checks the rest before the load ends.
    document->LeavePlaneChecksPending(true);
    if (document->Load(request.name, PsdLimits(), &cancel_)) {
      outcome.document = std::move(document);
      outcome.changed = true;
    } else if (!document->LoadCancelled()) {
      outcome.error = document->LoadError().ToString();
    }
  } catch (const std::bad_alloc&) {
    outcome.error = "not enough memory";
  }
}

void CPairLoad::BuildRows() {
  const CPSDDocument* left = ResultDocument(0);
  const CPSDDocument* right = ResultDocument(1);
  int32_t total = 0;
  for (const CPSDDocument* document : {left, right})
    if (document) total += document->CountLayersWithoutGroupEnds();  // each list steps over its own
  total_ = total > 0 ? total : 1;
  // Both lists share one memo: each matched pair is decided once.
  for (int side = 0; side < 2 && !cancel_; ++side) {
    const CPSDDocument* own = side == 0 ? left : right;
    int32_t thumbWidth = 0, thumbHeight = 0;
    if (own) CLayerItemFactory::ThumbnailSize(own->Width(), own->Height(), thumbWidth, thumbHeight);
    ComparisonCallbacks callbacks;
    callbacks.stepProgress = [this] {
      if (cancel_) throw BuildCancelled();
      ++done_;
    };
    // The thumbnails are rendered after the pair is shown; until then each
    // layer row of its own side draws a placeholder of their size.
    callbacks.layerRowMade = [&](CLayerItem_Layer& row) {
      if (!row.ownRecord) return;
      row.thumbnailWidth = thumbWidth;
      row.thumbnailHeight = thumbHeight;
      row.thumbnailsPending = thumbWidth > 0 && thumbHeight > 0;
    };
    try {
      if (!BuildComparison(own, side == 0 ? right : left, side == 1, rows_[side], callbacks,
                           CChildListIndex::Mode::Indexed, &memo_, options_)) {
        rows_[0].clear();
        rows_[1].clear();
        return;
      }
    } catch (const BuildCancelled&) {
      rows_[0].clear();
      rows_[1].clear();
      return;
    }
  }
  rowsBuilt_ = !cancel_;
}

void CPairLoad::RenderCheckingThumbnails() {
  if (!rowsBuilt_) return;
  // The rows of layers with planes still unchecked get their thumbnails
  // now, each plane checked in the pass that decodes it for them; the
  // others wait until the pair is shown.
  std::array<std::vector<CLayerItem_Layer*>, 2> pending;
  for (int side = 0; side < 2; ++side) {
    const CPSDDocument* own = outcomes_[side].document.get();
    if (own == nullptr || !own->ChecksPending()) continue;
    pending[side].assign(rows_[side].size(), nullptr);
    for (size_t i = 0; i < rows_[side].size(); ++i) {
      CLayerItem& row = *rows_[side][i];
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
  const bool aligned = rows_[0].size() == rows_[1].size();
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
  total_ = total_ + rowCount;
  const unsigned threads = unsigned(std::min<size_t>(WorkerThreadCount(), jobs.size()));
  // One factory per thread and document: its work buffers go from row to row.
  std::vector<std::array<CLayerItemFactory, 2>> factories(threads);
  for (auto& pair : factories)
    for (int side = 0; side < 2; ++side)
      if (const CPSDDocument* own = outcomes_[side].document.get()) pair[side].Prepare(*own);
  auto render = [&](CLayerItem_Layer& row, unsigned worker) {
    const int side = row.ownRecord->document == outcomes_[0].document.get() ? 0 : 1;
    // A row whose thumbnails cannot be had goes without.
    AttachThumbnails(factories[worker][side], row);
    row.thumbnailsPending = false;
    ++done_;
  };
  ParallelFor(jobs.size(), threads, [&](size_t i, unsigned worker) {
    if (cancel_) return;
    const Job& job = jobs[i];
    render(*job.row, worker);
    if (!job.twin) return;
    // Planes the comparison found stored alike need not be compared again.
    const CPSDLayer& layer = *job.row->ownRecord;
    const CPSDLayer& twinLayer = *job.twin->ownRecord;
    if (!ThumbnailsAlike(layer, twinLayer, memo_.StoredAlike(layer, twinLayer))) {
      render(*job.twin, worker);
      return;
    }
    CopyThumbnails(*job.row, *job.twin);
    CarrySoundPlanes(layer, twinLayer);
    job.twin->thumbnailsPending = false;
    ++shared_;
    ++done_;
  });
}

bool CPairLoad::FinishChecks() {
  bool all = true;
  for (int side = 0; side < 2 && !cancel_; ++side) {
    SideOutcome& outcome = outcomes_[side];
    if (!outcome.document || outcome.document->FinishPendingChecks()) continue;
    outcome.error = outcome.document->LoadError().ToString();
    outcome.document.reset();
    outcome.changed = false;
    all = false;
  }
  return all;
}

void CPairLoad::MakeComposites() {
  madeComposites_ = true;
  std::array<CCompositeRows, 2> rows;
  std::array<BgraImage, 2> images{};
  std::array<std::atomic<bool>, 2> translucent{};
  try {
    for (int side = 0; side < 2; ++side) {
      const CPSDDocument* document = ResultDocument(side);
      // A side without pixels, or without the memory for them, shows an empty preview.
      if (document == nullptr || !rows[side].Open(*document) ||
          !composites_[side].Allocate(size_t(rows[side].Width()) * size_t(rows[side].Height()) * 4))
        continue;
      images[side] = {composites_[side].data(), rows[side].Width(), rows[side].Height(), int64_t{rows[side].Width()} * 4};
    }
    // Out of memory for the differences: the previews show without changes marked.
    const bool compare = images[0].pixels && images[1].pixels &&
                         difference_.Start(std::max(images[0].width, images[1].width),
                                           std::max(images[0].height, images[1].height), threshold_);
    // One pass over both sides a band of rows at a time, the bands spread
    // over the worker threads: each band is converted, compared and
    // premultiplied while it is in the cache.
    constexpr int32_t kBand = 64;
    const int32_t height = std::max(images[0].height, images[1].height);
    const size_t bands = size_t((height + kBand - 1) / kBand);
    std::vector<std::vector<uint8_t>> scratch(std::max<size_t>(1, std::min<size_t>(WorkerThreadCount(), bands)));
    ParallelFor(bands, unsigned(scratch.size()), [&](size_t band, unsigned worker) {
      Reached(Stage::kCompositeBand);
      if (cancel_) return;
      const int32_t y0 = int32_t(band) * kBand;
      for (int side = 0; side < 2; ++side)
        if (images[side].pixels && y0 < images[side].height)
          rows[side].Convert(y0, kBand, composites_[side].data() + y0 * images[side].stride, images[side].stride,
                             scratch[worker]);
      // The differences are those of the pixels as stored, before premultiplying.
      if (compare) difference_.DiffRows(images[0], images[1], y0, y0 + kBand);
      for (int side = 0; side < 2; ++side) {
        const BgraImage& image = images[side];
        if (!image.pixels || y0 >= image.height) continue;
        // Painters blend premultiplied pixels without dividing and without dark fringes.
        const int32_t count = std::min(kBand, image.height - y0);
        if (PremultiplyAlpha(composites_[side].data() + y0 * image.stride, int64_t{image.width} * count))
          translucent[side] = true;
      }
    });
    if (compare && !cancel_) difference_.Finish();
  } catch (const std::bad_alloc&) {
    composites_[0].Clear();
    composites_[1].Clear();
    difference_.Clear();
  }
  for (int side = 0; side < 2; ++side) translucent_[side] = translucent[side];
  // The previews keep their own pixels; a composite decoded whole is
  // decoded again should anything ask for it later.
  for (SideOutcome& outcome : outcomes_)
    if (outcome.document) outcome.document->ReleaseDecodedComposite();
}

}  // namespace tandrel
