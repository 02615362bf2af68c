#include "views/pair_load.h"

#include <new>

#include "compare/composite_difference.h"
#include "compare/layer_verdicts.h"
#include "imaging/layer_item_factory.h"

namespace tandrel {
namespace {

// Thrown from the row walk's progress step to leave a cancelled build.
struct BuildCancelled {};

}  // namespace

void CPairLoad::Run() {
  for (int side = 0; side < 2 && !cancel_; ++side) LoadSide(side);
  if (!cancel_ && ChangesThePair()) {
    BuildRows();
    for (int side = 0; side < 2 && !cancel_; ++side) MakeComposite(side);
  }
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
  CVerdictMemo memo;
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
                           CChildListIndex::Mode::Indexed, &memo, options_)) {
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

void CPairLoad::MakeComposite(int side) {
  const CPSDDocument* document = ResultDocument(side);
  if (document == nullptr) return;
  try {
    if (!CompositePixels(*document, composites_[side])) composites_[side].clear();
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(composites_[side]);  // the preview stays empty
  }
}

}  // namespace tandrel
