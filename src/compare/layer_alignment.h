#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "compare/comparison_options.h"
#include "compare/layer_item.h"
#include "compare/record_match.h"
#include "psd/pointer_array.h"

namespace tandrel {

class CLayerVerdicts;
class CVerdictMemo;
class CPSDDocument;
class CPSDLayer;

// Every row of one box in creation order (a pre-order of the row tree); owns them.
using LayerItemList = std::vector<std::unique_ptr<CLayerItem>>;

struct ComparisonCallbacks {
  // Once per layer or group row that has this side's record.
  std::function<void()> stepProgress;
  // Right after a layer row is made and hung, before its effect rows: the
  // place where its thumbnails are rendered.
  std::function<void(CLayerItem_Layer&)> layerRowMade;
};

// Builds the rows of one box from its own document and the other document
// (either may be none). The left box passes (left, right, false), the right
// box (right, left, true); the two lists then correspond index by index with
// equal kinds and statuses, own items on each side and placeholders opposite.
// Replaces the contents of rows. Returns false, with rows empty, when memory
// runs out. Boxes built with one memo over the same two documents decide each
// matched pair once, whatever their options: the memo holds only what the
// options do not change. options say which changes make a matched pair differ.
bool BuildComparison(const CPSDDocument* own, const CPSDDocument* other, bool rightHand, LayerItemList& rows,
                     const ComparisonCallbacks& callbacks = {},
                     CChildListIndex::Mode search = CChildListIndex::Mode::Indexed, CVerdictMemo* memo = nullptr,
                     const ComparisonOptions& options = {});

// The walk behind BuildComparison. Exposed for tests and the benchmark.
class CComparisonBuilder {
 public:
  CComparisonBuilder(const CPSDDocument* own, const CPSDDocument* other, bool rightHand, LayerItemList& rows,
                     const ComparisonCallbacks& callbacks, CChildListIndex::Mode search);

  // Emits the rows of the level under parent (none: top level) and of every
  // level below it. The left document's list always leads, whichever box
  // this is. accumulator is lowered to the smallest difference depth found.
  // Throws std::bad_alloc when memory runs out.
  void AlignChildren(CLayerItem* parent, const CPointerArray<CPSDLayer>* ownList,
                     const CPointerArray<CPSDLayer>* otherList, uint32_t& accumulator);

  // Matched pairs are only collected (and taken as the same), for deciding
  // them all at once; or their decisions are taken from `verdicts` in walk order.
  void CollectPairs(CLayerVerdicts* verdicts) {
    verdicts_ = verdicts;
    collecting_ = true;
  }
  void UseVerdicts(CLayerVerdicts* verdicts) {
    verdicts_ = verdicts;
    collecting_ = false;
  }
  // Pairs decided on the spot go through memo.
  void UseMemo(CVerdictMemo* memo) { memo_ = memo; }
  void SetOptions(const ComparisonOptions& options) { options_ = options; }

 private:
  // One level of the walk: X is the left document's list, Y the right's.
  struct Level {
    CLayerItem* parentRow;
    CChildListIndex x;
    CChildListIndex y;
    int32_t i = 0;
    int32_t j = 0;
    uint32_t accumulator;
  };

  Level MakeLevel(CLayerItem* parent, const CPointerArray<CPSDLayer>* ownList,
                  const CPointerArray<CPSDLayer>* otherList, uint32_t accumulator) const;
  // The next aligned pair of a level, its status and whether a matched pair
  // found the same differs in properties that do not count; false at the
  // level's end.
  bool NextPair(Level& level, const CPSDLayer*& x, const CPSDLayer*& y, RowStatus& status, bool& uncounted);
  // Makes the row of one pair. A group row's children are walked later, as a
  // new level pushed on stack; a layer row is finished at once.
  void AddAlignedRow(CLayerItem* parent, const CPSDLayer* ownItem, const CPSDLayer* otherItem, RowStatus status,
                     bool uncounted, uint32_t& accumulator, std::vector<Level>& stack);
  void AddEffectRows(CLayerItem_Layer& layerRow, const CPSDLayer* ownLayer, const CPSDLayer* otherLayer,
                     uint32_t& accumulator);
  // Status of an item present on this box's side only, and on the other side only.
  RowStatus OwnSideOnly() const;
  RowStatus OtherSideOnly() const;

  template <typename Row>
  Row& AppendRow(CLayerItem* parent, RowStatus status);

  const CPSDDocument* own_;
  const CPSDDocument* other_;
  bool rightHand_;
  LayerItemList& rows_;
  const ComparisonCallbacks& callbacks_;
  CChildListIndex::Mode search_;
  CLayerVerdicts* verdicts_ = nullptr;
  CVerdictMemo* memo_ = nullptr;
  ComparisonOptions options_;
  bool collecting_ = false;
};

// Appends a new row of class Row to the box's rows and hangs it under parent.
template <typename Row>
inline Row& CComparisonBuilder::AppendRow(CLayerItem* parent, RowStatus status) {
  rows_.push_back(std::make_unique<Row>());
  Row& row = static_cast<Row&>(*rows_.back());
  row.height = Row::kHeight;
  row.expanded = true;
  row.status = status;
  if (!row.HangUnder(parent)) throw std::bad_alloc();
  return row;
}

// Whether every ancestor of row is visible in its document: the row's shown flag.
bool ComputeShown(const CLayerItem& row);

}  // namespace tandrel
