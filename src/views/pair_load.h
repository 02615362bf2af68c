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
#include <memory>
#include <string>
#include <vector>

#include "compare/composite_difference.h"
#include "compare/layer_alignment.h"
#include "compare/layer_verdicts.h"
#include "platform/byte_block.h"
#include "psd/psd_document.h"

namespace tandrel {

// What a load does to one side.
struct SideRequest {
  enum class Action { kKeep, kLoad, kUnload };
  Action action = Action::kKeep;
  std::string name;  // kLoad: the file's full name
  // kKeep, or a load that fails: the side's document now (may be none). It
  // must stay loaded, unchanged, until the load has ended.
  const CPSDDocument* current = nullptr;
};

struct SideOutcome {
  bool changed = false;  // loaded or unloaded
  std::unique_ptr<CPSDDocument> document;  // a loaded file
  std::string error;  // why the file could not be opened; empty otherwise
};

class CPairLoad {
 public:
  // With `rebuild`, the rows are made again even where no side changes (the
  // comparison's options changed).
  explicit CPairLoad(std::array<SideRequest, 2> requests, const ComparisonOptions& options = {},
                     bool rebuild = false)
      : requests_(std::move(requests)), options_(options), rebuild_(rebuild) {}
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
  void Cancel() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }

  // Progress, from any thread: rows made so far of `ProgressTotal`; the
  // total is 0 while the files are read.
  int32_t ProgressDone() const { return done_; }
  int32_t ProgressTotal() const { return total_; }

  // After Run, on the thread that takes the result over.
  const SideRequest& Request(int side) const { return requests_[side]; }
  SideOutcome& Side(int side) { return outcomes_[side]; }
  // Whether the window should show the result: not cancelled, and some side
  // loaded or unloaded or the rows were asked for again.
  bool ChangesThePair() const;
  // The document each side shows after the load (a loaded one or the current).
  const CPSDDocument* ResultDocument(int side) const;
  // The rows of the left and the right list; false when they could not be
  // made (out of memory): the lists are then empty.
  bool RowsBuilt() const { return rowsBuilt_; }
  LayerItemList& Rows(int side) { return rows_[side]; }
  // Whether the composites and their difference were made: not when neither
  // side changed (the rows alone were made again), so that the previews keep
  // what they show.
  bool MadeComposites() const { return madeComposites_; }
  // The composite as 32-bit blue-green-red-alpha pixels, rows packed,
  // premultiplied by alpha when CompositeTranslucent; empty when none.
  CByteBlock& Composite(int side) { return composites_[side]; }
  bool CompositeTranslucent(int side) const { return translucent_[side]; }
  // Where the two composites differ, at the threshold given; empty unless
  // both sides have one (or when memory ran out).
  void SetDifferenceThreshold(int threshold) { threshold_ = threshold; }
  CCompositeDifference& Difference() { return difference_; }
  // Rows that took the thumbnails of the row beside them, their layers being
  // stored alike, instead of rendering their own.
  int32_t ThumbnailsShared() const { return shared_; }

 private:
  void LoadSide(int side);
  void BuildRows();
  // The thumbnails of the rows whose layers have planes still to be checked.
  void RenderCheckingThumbnails();
  // Runs the checks of the loaded files left pending; a file that fails is
  // reported as one that could not be opened. False when one failed.
  bool FinishChecks();
  // Both composites, their difference and their premultiplied pixels.
  void MakeComposites();

  void Reached(Stage stage) const {
    if (stageHook_) stageHook_(stage);
  }

  std::function<void(Stage)> stageHook_;
  std::array<SideRequest, 2> requests_;
  ComparisonOptions options_;
  bool rebuild_ = false;
  std::array<SideOutcome, 2> outcomes_;
  std::array<LayerItemList, 2> rows_;
  std::array<CByteBlock, 2> composites_;
  std::array<bool, 2> translucent_{};
  int threshold_ = 0;
  CCompositeDifference difference_;
  // The comparison's decisions, kept for the thumbnails: a pair found stored
  // alike needs no second look at its bytes.
  CVerdictMemo memo_;
  bool rowsBuilt_ = false;
  bool madeComposites_ = false;
  std::atomic<bool> cancel_{false};
  std::atomic<int32_t> done_{0};
  std::atomic<int32_t> total_{0};
  std::atomic<int32_t> shared_{0};
};

}  // namespace tandrel
