#pragma once
// One pair's way from files to results, the same for the window and the
// command line: both files read at once with their plane checks pending,
// both lists' rows made (the comparison checks the planes it decodes), the
// remaining checks finished, both composites converted once, a band of rows
// at a time on the worker threads, and their difference worked out in the
// same pass. The window, tandrel-diff's text, JSON, PNG and HTML outputs and
// folder pairs all read what a run leaves here.
//
// A file with a broken plane fails as if it had been checked on reading,
// with the same reason. A run that was cancelled changes nothing.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compare/comparison_options.h"
#include "compare/composite_difference.h"
#include "compare/layer_alignment.h"
#include "compare/layer_verdicts.h"
#include "pipeline/composite_choice.h"
#include "platform/byte_block.h"
#include "psd/psd_document.h"

namespace tandrel {

// What a run does to one side.
struct SideRequest {
  enum class Action { kKeep, kLoad, kUnload };
  Action action = Action::kKeep;
  std::string name;  // kLoad: the file's full name
  // kKeep, or a load that fails: the side's document now (may be none). It
  // must stay loaded, unchanged, until the run has ended.
  const CPSDDocument* current = nullptr;
};

// Loads the file `name`.
inline SideRequest LoadRequest(const std::string& name) {
  SideRequest request;
  request.action = SideRequest::Action::kLoad;
  request.name = name;
  return request;
}

struct SideOutcome {
  bool changed = false;  // loaded or unloaded
  std::unique_ptr<CPSDDocument> document;  // a loaded file
  std::vector<uint8_t> bytes;  // what the document was read from, when not a file
  std::string error;  // why the file could not be opened; empty otherwise
};

struct PipelineSettings {
  ComparisonOptions options;
  // The rows are made again even where no side changes (the options changed).
  bool rebuild = false;
  // Both files or nothing (the command line): a side that cannot be opened,
  // at reading or at the checks, ends the run without rows made over the
  // other. Otherwise the side keeps what it showed and the rows are made
  // over the pair that results (the window).
  bool bothOrNothing = false;
  // The composites premultiplied by alpha after the difference is taken, as
  // painters want them; otherwise they stay as converted (the PNG writers).
  bool premultiply = false;
  // Where the composites count as changed (0..255).
  int threshold = 0;
  // The composites are kept to be painted again and again (the window):
  // their blocks ask for huge pages (CByteBlock::Allocate).
  bool hugePages = false;
  // Whether MakeComposites works out the difference (a report without the
  // difference picture needs only the composites).
  bool difference = true;
  // Whether the composites are kept (to be shown or written). Otherwise each
  // band of rows is converted, compared and let go: an output without
  // pictures needs only the difference, one byte a canvas pixel.
  bool keepComposites = true;
  // Which picture of each document is compared and kept: the stored
  // composite or one drawn from the layers (see CompositeChoice).
  CompositeChoice composite = CompositeChoice::kAuto;
  // MakeComposites runs in Run even where no side changed (the choice of
  // composite changed).
  bool remakeComposites = false;
  // Whether each pixel's difference is kept (one byte a pixel), so that
  // another threshold can be counted (the window); otherwise only whether it
  // changed (one bit a pixel).
  bool keepMagnitudes = true;
};

class CPairPipeline {
 public:
  // Points a caller can act at (a test cancels there): after the files are
  // read, after the rows are made (before the checks are finished), and at
  // each band of the composites (on the worker threads).
  enum class Stage { kFilesRead, kRowsBuilt, kCompositeBand };

  CPairPipeline(std::array<SideRequest, 2> requests, const PipelineSettings& settings)
      : requests_(std::move(requests)), settings_(settings) {}
  CPairPipeline(const CPairPipeline&) = delete;
  CPairPipeline& operator=(const CPairPipeline&) = delete;

  void OnStage(std::function<void(Stage)> hook) { stageHook_ = std::move(hook); }
  // Right after a layer row of `side` is made: the window sizes its
  // thumbnails' placeholders there.
  void OnLayerRowMade(std::function<void(CLayerItem_Layer& row, int side)> hook) { rowHook_ = std::move(hook); }
  // Runs after the rows are made and before the remaining checks (not when
  // cancelled): work that checks planes on the way, such as the window's
  // thumbnails of unchecked layers.
  void OnBeforeChecks(std::function<void()> hook) { beforeChecks_ = std::move(hook); }
  void SetThreshold(int threshold) { settings_.threshold = threshold; }
  // Before MakeComposites: whether the composites are kept (see PipelineSettings).
  void SetKeepComposites(bool keep) { settings_.keepComposites = keep; }
  // Loads `side` from somewhere other than a file (standard input): `read`
  // gives the file's bytes, or false with the reason. The bytes are kept
  // with the document.
  using ByteReader = std::function<bool(std::vector<uint8_t>& bytes, std::string& reason)>;
  void ReadSideWith(int side, ByteReader read) { readers_[side] = std::move(read); }

  // LoadAndCompare, then MakeComposites when a side changed; on the calling
  // thread, once.
  void Run();
  // Reads both files, makes the rows and finishes the checks.
  void LoadAndCompare();
  // Converts both composites and works out their difference.
  void MakeComposites();

  // Stops a running pipeline soon after (from any thread); it then changes nothing.
  void Cancel() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }

  // Progress, from any thread: work done so far of ProgressTotal (0 while
  // the files are read). AddWork counts more of it (a caller's own steps).
  int32_t ProgressDone() const { return done_; }
  int32_t ProgressTotal() const { return total_; }
  void AddWork(int32_t total) { total_ += total; }
  void WorkDone() { ++done_; }

  const SideRequest& Request(int side) const { return requests_[side]; }
  SideOutcome& Side(int side) { return outcomes_[side]; }
  const SideOutcome& Side(int side) const { return outcomes_[side]; }
  // Whether the run gives a new pair to show: not cancelled, and some side
  // loaded or unloaded or the rows were asked for again.
  bool ChangesThePair() const;
  // The document each side has after the run (a loaded one or the current).
  const CPSDDocument* ResultDocument(int side) const;

  // The rows of the left and the right list, corresponding index by index;
  // false when they could not be made (out of memory): the lists are then empty.
  bool RowsBuilt() const { return rowsBuilt_; }
  // Memory ran out making the rows (otherwise they were not asked for).
  bool RowsOutOfMemory() const { return rowsOutOfMemory_; }
  LayerItemList& Rows(int side) { return rows_[side]; }
  const LayerItemList& Rows(int side) const { return rows_[side]; }
  // The comparison's decisions: a pair found stored alike needs no second
  // look at its bytes.
  CVerdictMemo& Memo() { return memo_; }

  // Whether MakeComposites ran to its end.
  bool MadeComposites() const { return madeComposites_; }
  enum class CompositeState { kNone, kMade, kOutOfMemory };
  // kNone: the side has no document or no composite image (such as a
  // 32-bit document).
  CompositeState CompositeOf(int side) const { return compositeState_[side]; }
  // The composite as Width() x Height() 32-bit blue-green-red-alpha pixels,
  // rows packed; premultiplied when the settings say so and
  // CompositeTranslucent. Empty unless kMade, and unless kept: without
  // keepComposites only a picture drawn from the layers is kept, as it cannot
  // be converted again from the file.
  CByteBlock& Composite(int side) { return composites_[side]; }
  const CByteBlock& Composite(int side) const { return composites_[side]; }
  BgraImage CompositeImage(int side) const;
  bool CompositeTranslucent(int side) const { return translucent_[side]; }
  // Whether the side's composite was drawn from its layers, and what that
  // drawing left out; a stored composite otherwise.
  const CompositeSource& SourceOf(int side) const { return sources_[side]; }
  // Where the two composites differ; empty unless both were made (or when
  // memory ran out, see DifferenceOutOfMemory).
  CCompositeDifference& Difference() { return difference_; }
  const CCompositeDifference& Difference() const { return difference_; }
  bool DifferenceOutOfMemory() const { return differenceOutOfMemory_; }

 private:
  void LoadSide(int side);
  void BuildRows();
  // Runs the checks of the loaded files left pending; a file that fails is
  // reported as one that could not be opened. False when one failed.
  bool FinishChecks();
  void DropRows();
  // Draws from its layers each side whose choice asks for it; false when
  // cancelled. A side with nothing to draw keeps its stored composite.
  bool DrawComposites();
  // The difference and the premultiplying when some side was drawn: every
  // composite is whole by then.
  void FinishWholeComposites(const std::array<BgraImage, 2>& images);

  void Reached(Stage stage) const {
    if (stageHook_) stageHook_(stage);
  }

  std::function<void(Stage)> stageHook_;
  std::function<void(CLayerItem_Layer&, int)> rowHook_;
  std::function<void()> beforeChecks_;
  std::array<SideRequest, 2> requests_;
  std::array<ByteReader, 2> readers_;
  PipelineSettings settings_;
  std::array<SideOutcome, 2> outcomes_;
  std::array<LayerItemList, 2> rows_;
  CVerdictMemo memo_;
  bool rowsBuilt_ = false;
  bool rowsOutOfMemory_ = false;
  std::array<CByteBlock, 2> composites_;
  std::array<CompositeState, 2> compositeState_{CompositeState::kNone, CompositeState::kNone};
  std::array<bool, 2> translucent_{};
  std::array<CompositeSource, 2> sources_;
  CCompositeDifference difference_;
  bool differenceOutOfMemory_ = false;
  bool madeComposites_ = false;
  std::atomic<bool> cancel_{false};
  std::atomic<int32_t> done_{0};
  std::atomic<int32_t> total_{0};
};

}  // namespace tandrel
