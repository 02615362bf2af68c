#include "pipeline/pair_pipeline.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "compose/document_compositor.h"
#include "imaging/pixel_ops.h"
#include "psd/composite_rows.h"

namespace tandrel {
namespace {

// Thrown from the row walk's progress step to leave a cancelled build.
struct BuildCancelled {};

}  // namespace

void CPairPipeline::Run() {
  LoadAndCompare();
  // The documents shown stay: so do their composites and difference, unless
  // another choice of composite asks for them anew.
  if (cancel_ || (!outcomes_[0].changed && !outcomes_[1].changed && !settings_.remakeComposites)) return;
  MakeComposites();
}

void CPairPipeline::LoadAndCompare() {
  // Both files at once, the right one on a thread of its own.
  std::thread rightLoader;
  if (!cancel_) {
    try {
      rightLoader = std::thread([this] { LoadSide(1); });
    } catch (const std::system_error&) {
      // No thread to be had: one after the other, below.
    }
  }
  if (!cancel_) LoadSide(0);
  if (rightLoader.joinable())
    rightLoader.join();
  else if (!cancel_)
    LoadSide(1);
  Reached(Stage::kFilesRead);
  if (cancel_) return;
  const bool bothLoaded = outcomes_[0].error.empty() && outcomes_[1].error.empty();
  if (settings_.bothOrNothing && !bothLoaded) {
    // Nothing is compared, but the file that did load is checked, so that
    // its own fault is told too.
    FinishChecks();
    return;
  }
  if (!ChangesThePair()) return;
  BuildRows();
  Reached(Stage::kRowsBuilt);
  if (cancel_) return;
  if (beforeChecks_) beforeChecks_();
  if (cancel_) return;
  if (FinishChecks()) return;
  // A file that turned out broken keeps its side as it was: the rows made
  // over it go, and (but for both or nothing) are made again over the pair
  // that results.
  DropRows();
  memo_.Clear();  // some of its decisions were taken on the document that went
  done_ = 0;
  if (!settings_.bothOrNothing && !cancel_ && ChangesThePair()) BuildRows();
}

bool CPairPipeline::ChangesThePair() const {
  return !cancel_ && (settings_.rebuild || outcomes_[0].changed || outcomes_[1].changed);
}

const CPSDDocument* CPairPipeline::ResultDocument(int side) const {
  const SideOutcome& outcome = outcomes_[side];
  if (!outcome.changed) return requests_[side].current;
  return outcome.document.get();
}

void CPairPipeline::LoadSide(int side) {
  const SideRequest& request = requests_[side];
  SideOutcome& outcome = outcomes_[side];
  if (request.action == SideRequest::Action::kUnload) {
    outcome.changed = true;
    return;
  }
  if (request.action != SideRequest::Action::kLoad) return;
  try {
    auto document = std::make_unique<CPSDDocument>();
    // The comparison checks the planes it decodes; FinishChecks checks the
    // rest before the run ends.
    document->LeavePlaneChecksPending(true);
    bool loaded;
    if (readers_[side]) {
      if (!readers_[side](outcome.bytes, outcome.error)) return;
      loaded = document->LoadFromMemory(outcome.bytes.data(), outcome.bytes.size());
    } else {
      loaded = document->Load(request.name, PsdLimits(), &cancel_);
    }
    if (loaded) {
      outcome.document = std::move(document);
      outcome.changed = true;
    } else if (!document->LoadCancelled()) {
      outcome.error = document->LoadError().ToString();
    }
  } catch (const std::bad_alloc&) {
    outcome.error = "not enough memory";
  }
}

void CPairPipeline::DropRows() {
  rows_[0].clear();
  rows_[1].clear();
  rowsBuilt_ = false;
}

void CPairPipeline::BuildRows() {
  const CPSDDocument* left = ResultDocument(0);
  const CPSDDocument* right = ResultDocument(1);
  int32_t total = 0;
  for (const CPSDDocument* document : {left, right})
    if (document) total += document->CountLayersWithoutGroupEnds();  // each list steps over its own
  total_ = total > 0 ? total : 1;
  // Both lists share one memo: each matched pair is decided once.
  for (int side = 0; side < 2 && !cancel_; ++side) {
    const CPSDDocument* own = side == 0 ? left : right;
    ComparisonCallbacks callbacks;
    callbacks.stepProgress = [this] {
      if (cancel_) throw BuildCancelled();
      ++done_;
    };
    if (rowHook_) callbacks.layerRowMade = [this, side](CLayerItem_Layer& row) { rowHook_(row, side); };
    try {
      if (!BuildComparison(own, side == 0 ? right : left, side == 1, rows_[side], callbacks,
                           CChildListIndex::Mode::Indexed, &memo_, settings_.options)) {
        rowsOutOfMemory_ = true;
        DropRows();
        return;
      }
    } catch (const BuildCancelled&) {
      DropRows();
      return;
    }
  }
  if (cancel_) return;
  if (rows_[0].size() != rows_[1].size()) {
    DropRows();
    return;
  }
  rowsBuilt_ = true;
}

bool CPairPipeline::FinishChecks() {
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

BgraImage CPairPipeline::CompositeImage(int side) const {
  // A picture drawn from the layers is kept: it cannot be read again from the file.
  if (compositeState_[side] != CompositeState::kMade || (!settings_.keepComposites && !sources_[side].drawn))
    return {};
  const CPSDDocument* document = ResultDocument(side);
  return {composites_[side].data(), document->Width(), document->Height(), int64_t{document->Width()} * 4};
}

bool CPairPipeline::DrawComposites() {
  for (int side = 0; side < 2; ++side) {
    const CPSDDocument* document = ResultDocument(side);
    if (document == nullptr || !WantsLayers(settings_.composite, *document)) continue;
    DrawnPicture picture;
    DrawResult result = DrawDocument(*document, picture, &cancel_);
    // The picture stands for the composite: it must cover the canvas.
    if (result == DrawResult::kDrawn &&
        (picture.width != document->Width() || picture.height != document->Height() ||
         picture.pixels.size() < size_t(picture.width) * size_t(picture.height) * 4))
      result = DrawResult::kNothingToDraw;
    switch (result) {
      case DrawResult::kCancelled: return false;
      case DrawResult::kNothingToDraw: break;  // the stored composite stands
      case DrawResult::kOutOfMemory:
        sources_[side].drawn = true;
        compositeState_[side] = CompositeState::kOutOfMemory;
        break;
      case DrawResult::kDrawn:
        MatteLikeStoredComposite(picture, document->mergedAlphaIsTransparency);
        sources_[side] = {true, std::move(picture.leftOut)};
        composites_[side] = std::move(picture.pixels);
        compositeState_[side] = CompositeState::kMade;
        break;
    }
  }
  return !cancel_;
}

void CPairPipeline::FinishWholeComposites(const std::array<BgraImage, 2>& images) {
  if (cancel_) return;
  const bool both = images[0].pixels && images[1].pixels;
  if (settings_.difference && both && !difference_.Compute(images[0], images[1], settings_.threshold))
    differenceOutOfMemory_ = true;
  for (int side = 0; side < 2; ++side) {
    if (!images[side].pixels) continue;
    if (!settings_.keepComposites) {
      if (!sources_[side].drawn) composites_[side].Clear();
    } else if (settings_.premultiply) {
      translucent_[side] = PremultiplyAlpha(composites_[side].data(), int64_t{images[side].width} * images[side].height);
    }
  }
}

void CPairPipeline::MakeComposites() {
  madeComposites_ = true;
  std::array<CCompositeRows, 2> rows;
  std::array<BgraImage, 2> images{};
  std::array<std::atomic<bool>, 2> translucent{};
  std::vector<CompositeTarget> targets;
  std::array<int, 2> targetOf{-1, -1};  // each side's index in targets
  bool whole = false;  // some side was drawn: every composite is made whole first
  try {
    for (int side = 0; side < 2; ++side) {
      compositeState_[side] = CompositeState::kNone;
      sources_[side] = {};
      translucent_[side] = false;
      composites_[side].Clear();
    }
    difference_.Clear();
    differenceOutOfMemory_ = false;
    if (!DrawComposites()) return;
    whole = sources_[0].drawn || sources_[1].drawn;
    for (int side = 0; side < 2; ++side) {
      const CPSDDocument* document = ResultDocument(side);
      if (sources_[side].drawn) {
        if (compositeState_[side] == CompositeState::kMade)
          images[side] = {composites_[side].data(), document->Width(), document->Height(),
                          int64_t{document->Width()} * 4};
        continue;
      }
      // A side without pixels, or without the memory for them, has no composite.
      if (document == nullptr || !rows[side].Open(*document)) continue;
      const size_t bytes = size_t(rows[side].Width()) * size_t(rows[side].Height()) * 4;
      const bool keep = settings_.keepComposites || whole;
      if (keep && !composites_[side].Allocate(bytes, settings_.hugePages)) {
        compositeState_[side] = CompositeState::kOutOfMemory;
        continue;
      }
      compositeState_[side] = CompositeState::kMade;
      uint8_t* pixels = keep ? composites_[side].data() : nullptr;
      images[side] = {pixels, rows[side].Width(), rows[side].Height(), int64_t{rows[side].Width()} * 4};
      targetOf[side] = int(targets.size());
      targets.push_back({&rows[side], pixels});
    }
    if (whole) {
      CompositeBandHooks hooks;
      hooks.proceed = [this] {
        Reached(Stage::kCompositeBand);
        return !cancel_;
      };
      ConvertComposites(targets, hooks);
      FinishWholeComposites(images);
      for (SideOutcome& outcome : outcomes_)
        if (outcome.document) outcome.document->ReleaseDecodedComposite();
      return;
    }
    const bool compare = settings_.difference && targetOf[0] >= 0 && targetOf[1] >= 0;
    if (compare && !difference_.Start(std::max(images[0].width, images[1].width),
                                      std::max(images[0].height, images[1].height), settings_.threshold,
                                      settings_.keepMagnitudes))
      differenceOutOfMemory_ = true;
    const bool diff = compare && !differenceOutOfMemory_;
    // One pass: each band is converted, compared and premultiplied while it
    // is in the cache.
    CompositeBandHooks hooks;
    hooks.proceed = [this] {
      Reached(Stage::kCompositeBand);
      return !cancel_;
    };
    hooks.done = [&](int64_t first, int64_t end, const std::vector<const uint8_t*>& bandRows) {
      // The differences are those of the pixels as stored, before premultiplying.
      // The band's rows lie in the kept composites or in the thread's own band.
      if (diff)
        difference_.DiffBand(images[0], bandRows[size_t(targetOf[0])], images[1], bandRows[size_t(targetOf[1])],
                             int32_t(first), int32_t(end));
      if (!settings_.premultiply || !settings_.keepComposites) return;
      for (int side = 0; side < 2; ++side) {
        const BgraImage& image = images[side];
        if (!image.pixels || first >= image.height) continue;
        // Painters blend premultiplied pixels without dividing and without dark fringes.
        const int64_t count = std::min<int64_t>(end, image.height) - first;
        if (PremultiplyAlpha(composites_[side].data() + first * image.stride, int64_t{image.width} * count))
          translucent[side] = true;
      }
    };
    // Neither kept nor compared (a folder report of large files): its
    // pictures convert the composites as they are written.
    if (diff || settings_.keepComposites) ConvertComposites(targets, hooks);
    if (diff && !cancel_ && !difference_.Finish()) differenceOutOfMemory_ = true;
  } catch (const std::bad_alloc&) {
    for (int side = 0; side < 2; ++side) {
      composites_[side].Clear();
      if (compositeState_[side] == CompositeState::kMade) compositeState_[side] = CompositeState::kOutOfMemory;
    }
    difference_.Clear();
    differenceOutOfMemory_ = true;
  }
  if (whole) return;  // FinishWholeComposites said which are translucent
  for (int side = 0; side < 2; ++side) translucent_[side] = translucent[side];
  // The composites keep their own pixels; a composite decoded whole is
  // decoded again should anything ask for it later.
  for (SideOutcome& outcome : outcomes_)
    if (outcome.document) outcome.document->ReleaseDecodedComposite();
}

}  // namespace tandrel
