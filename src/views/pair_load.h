#pragma once
// One load of a pair, made away from the window: the documents of the sides
// asked for, the rows of both lists over the pair that results and the two
// composites as 32-bit pixels. Files are read with their plane checks
// pending; the comparison and the thumbnails rendered here check the planes
// they decode and the rest are checked before the load ends, so a file with
// a broken plane fails the load as if it had been checked on reading. The window keeps showing the pair it has
// until the load ends, then takes everything over in one step; a load that
// was cancelled, or where no side could be opened, changes nothing.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "pipeline/pair_pipeline.h"

namespace tandrel {

class CPairLoad {
 public:
  // With `rebuild`, the rows are made again even where no side changes (the
  // comparison's options changed). `composite` chooses each side's picture;
  // with `remakeComposites` the pictures are made again even where no side
  // changes (the choice changed).
  explicit CPairLoad(std::array<SideRequest, 2> requests, const ComparisonOptions& options = {},
                     bool rebuild = false, CompositeChoice composite = CompositeChoice::kAuto,
                     bool remakeComposites = false);
  CPairLoad(const CPairLoad&) = delete;
  CPairLoad& operator=(const CPairLoad&) = delete;

  // Does the whole load on the calling thread; once.
  void Run();
  // Points of Run a caller can act at (a test cancels there): after the
  // files are read, after the rows are made, after the thumbnails that check
  // planes, and at each band of the composites (on the worker threads).
  enum class Stage { kFilesRead, kRowsBuilt, kThumbnailsRendered, kCompositeBand };
  void OnStage(std::function<void(Stage)> hook) { stageHook_ = std::move(hook); }
  // Stops a running load soon after (from any thread); it then changes nothing.
  void Cancel() { pipeline_.Cancel(); }
  bool Cancelled() const { return pipeline_.Cancelled(); }

  // Progress, from any thread: rows made so far of `ProgressTotal`; the
  // total is 0 while the files are read.
  int32_t ProgressDone() const { return pipeline_.ProgressDone(); }
  int32_t ProgressTotal() const { return pipeline_.ProgressTotal(); }

  // After Run, on the thread that takes the result over.
  const SideRequest& Request(int side) const { return pipeline_.Request(side); }
  SideOutcome& Side(int side) { return pipeline_.Side(side); }
  // Whether the window should show the result: not cancelled, and some side
  // loaded or unloaded or the rows were asked for again.
  bool ChangesThePair() const { return pipeline_.ChangesThePair(); }
  // The document each side shows after the load (a loaded one or the current).
  const CPSDDocument* ResultDocument(int side) const { return pipeline_.ResultDocument(side); }
  // The rows of the left and the right list; false when they could not be
  // made (out of memory): the lists are then empty.
  bool RowsBuilt() const { return pipeline_.RowsBuilt(); }
  LayerItemList& Rows(int side) { return pipeline_.Rows(side); }
  // Whether the composites and their difference were made: not when neither
  // side changed (the rows alone were made again), so that the previews keep
  // what they show.
  bool MadeComposites() const { return pipeline_.MadeComposites(); }
  // The composite as 32-bit blue-green-red-alpha pixels, rows packed,
  // premultiplied by alpha when CompositeTranslucent; empty when none.
  CByteBlock& Composite(int side) { return pipeline_.Composite(side); }
  bool CompositeTranslucent(int side) const { return pipeline_.CompositeTranslucent(side); }
  // Whether the side's composite was drawn from its layers, and what was left out.
  const CompositeSource& SourceOf(int side) const { return pipeline_.SourceOf(side); }
  // The side has a composite, but not the memory to hold it.
  bool CompositeOutOfMemory(int side) const {
    return pipeline_.CompositeOf(side) == CPairPipeline::CompositeState::kOutOfMemory;
  }
  // Where the two composites differ, at the threshold given; empty unless
  // both sides have one (or when memory ran out).
  void SetDifferenceThreshold(int threshold) { pipeline_.SetThreshold(threshold); }
  CCompositeDifference& Difference() { return pipeline_.Difference(); }
  // Rows that took the thumbnails of the row beside them, their layers being
  // stored alike, instead of rendering their own.
  int32_t ThumbnailsShared() const { return shared_; }

 private:
  // The thumbnails of the rows whose layers have planes still to be checked.
  void RenderCheckingThumbnails();

  void Reached(Stage stage) const {
    if (stageHook_) stageHook_(stage);
  }

  std::function<void(Stage)> stageHook_;
  CPairPipeline pipeline_;
  std::atomic<int32_t> shared_{0};
};

}  // namespace tandrel
