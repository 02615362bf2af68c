/*
 * Builds one box's rows by walking the left and right documents' layer trees side by side.
 * AlignChildren keeps an explicit stack of Levels, each with cursors i and j into the two child
 * lists. NextPair advances those cursors to find the next pair: a match, or a record standing
 * alone as Moved or Only. AddAlignedRow then appends its row, pushing a new Level for a group and
 * adding effect rows for a layer. Difference depths rise through the accumulators, so each row
 * holds the shallowest differing depth in its subtree. BuildComparison may first run a collecting
 * walk so that all matched pairs are decided together before the real walk reads them back in the
 * same order.
 */
#include "compare/layer_alignment.h"

#include <algorithm>
#include <new>

#include "compare/layer_properties.h"
#include "compare/layer_comparison.h"
#include "compare/layer_verdicts.h"
#include "compare/row_changes.h"
#include "platform/worker_pool.h"
#include "effects/psd_layer_effects.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

constexpr uint32_t kNone = CLayerItem::kNoDifference;

// A differing row is its own shallowest difference; a Same row starts at kNoDifference so its
// descendants can lower it.
uint32_t StartAccumulator(const CLayerItem& row) {
  return row.status != RowStatus::Same ? static_cast<uint32_t>(row.depth) : kNone;
}

// A placeholder side has no record, so its side of the child level gets no list.
const CPointerArray<CPSDLayer>* ChildrenOf(const CPSDLayer* record) { return record ? &record->children : nullptr; }

}  // namespace

// Top-level rows are always shown. A row whose parent is hidden or has no record on this side is
// never shown. An effect row follows the master switch of its parent's layer effects; any other
// row follows its parent record's visibility.
bool ComputeShown(const CLayerItem& row) {
  const CLayerItem* parent = row.parent;
  if (!parent) return true;
  if (!parent->shown || !parent->ownRecord) return false;
  if (row.kind == CLayerItem::kKindEffect) {
    const CPSDLayerEffects* effects = parent->ownRecord->effects.get();
    return effects && effects->masterSwitch != 0;
  }
  return parent->ownRecord->IsVisible();
}

CComparisonBuilder::CComparisonBuilder(const CPSDDocument* own, const CPSDDocument* other, bool rightHand,
                                       LayerItemList& rows, const ComparisonCallbacks& callbacks,
                                       CChildListIndex::Mode search)
    : own_(own), other_(other), rightHand_(rightHand), rows_(rows), callbacks_(callbacks), search_(search) {}

// The left document's list always becomes x, so both boxes walk their pairs in the same order and
// their rows correspond index by index.
CComparisonBuilder::Level CComparisonBuilder::MakeLevel(CLayerItem* parent, const CPointerArray<CPSDLayer>* ownList,
                                                        const CPointerArray<CPSDLayer>* otherList,
                                                        uint32_t accumulator) const {
  const CPointerArray<CPSDLayer>* left = rightHand_ ? otherList : ownList;
  const CPointerArray<CPSDLayer>* right = rightHand_ ? ownList : otherList;
  return Level{parent, CChildListIndex(left, search_), CChildListIndex(right, search_), 0, 0, accumulator};
}

RowStatus CComparisonBuilder::OwnSideOnly() const {
  // Without another document, a lone item is not a difference.
  if (!other_) return RowStatus::Same;
  return rightHand_ ? RowStatus::OnlyRight : RowStatus::OnlyLeft;
}

RowStatus CComparisonBuilder::OtherSideOnly() const {
  if (!own_) return RowStatus::Same;
  return rightHand_ ? RowStatus::OnlyLeft : RowStatus::OnlyRight;
}

bool CComparisonBuilder::NextPair(Level& level, const CPSDLayer*& x, const CPSDLayer*& y, RowStatus& status,
                                  bool& uncounted) {
  uncounted = false;
  x = level.x.At(level.i);
  y = level.y.At(level.j);
  if (!x && !y) return false;
  const bool leftDocument = (rightHand_ ? other_ : own_) != nullptr;
  const bool rightDocument = (rightHand_ ? own_ : other_) != nullptr;

  // The left list is used up or absent. With no list at all, y is OnlyRight unless the left
  // document itself is missing. If a partner stands among the left list's entries, y was passed by
  // the walk and counts as Moved.
  if (!x) {
    if (!level.x.Present())
      status = leftDocument ? RowStatus::OnlyRight : RowStatus::Same;
    else
      status = level.x.AnyBefore(*y, level.x.Count()) ? RowStatus::Moved : RowStatus::OnlyRight;
    ++level.j;
    return true;
  }
  if (!y) {
    if (!level.y.Present())
      status = rightDocument ? RowStatus::OnlyLeft : RowStatus::Same;
    else
      status = level.y.AnyBefore(*x, level.y.Count()) ? RowStatus::Moved : RowStatus::OnlyLeft;
    ++level.i;
    return true;
  }

  // The partners stand at the cursors: the usual case, decided without a search.
  if (RecordsMatch(*x, *y)) {
    // Counted appearance changes decide the pair without its planes; both
    // walks skip it alike, so the verdicts stay in step.
    bool same = !options_.countAppearance || SameAppearance(*x, *y);
    if (same && collecting_)
      verdicts_->Add(*y, *x);
    else if (same)
      same = verdicts_ ? verdicts_->Next(*y, *x) : DecideSameLayer(*y, *x, memo_);
    status = same ? RowStatus::Same : RowStatus::Differs;
    // Uncounted changes are looked for only on Same pairs in the building walk.
    uncounted = same && !collecting_ && HasUncountedChanges(*x, *y, options_);
    ++level.i;
    ++level.j;
    return true;
  }
  // a is where x's partner stands in the right list from j, and b is where y's partner stands in
  // the left list from i; negative means none ahead.
  const int32_t a = level.y.FindFrom(*x, level.j);
  const int32_t b = level.x.FindFrom(*y, level.i);
  if (b < 0) {
    status = level.x.AnyBefore(*y, level.i) ? RowStatus::Moved : RowStatus::OnlyRight;
    x = nullptr;
    ++level.j;
  } else if (a < 0) {
    status = level.y.AnyBefore(*x, level.j) ? RowStatus::Moved : RowStatus::OnlyLeft;
    y = nullptr;
    ++level.i;
  } else if (b - level.i >= a - level.j) {
    // x's partner is at least as near as y's: y is the one out of place.
    status = RowStatus::Moved;
    x = nullptr;
    ++level.j;
  } else {
    status = RowStatus::Moved;
    y = nullptr;
    ++level.i;
  }
  return true;
}


// Group rows are finished when their level ends (in AlignChildren): difference
// depth, the caller's accumulator and the progress step come after the children.
void CComparisonBuilder::AddAlignedRow(CLayerItem* parent, const CPSDLayer* ownItem, const CPSDLayer* otherItem,
                                       RowStatus status, bool uncounted, uint32_t& accumulator,
                                       std::vector<Level>& stack) {
  // NextPair never returns two nulls, so one of the two items exists here.
  const bool groupPair = ownItem ? ownItem->IsGroup() : otherItem->IsGroup();
  if (groupPair) {
    CLayerItem_Folder& row = AppendRow<CLayerItem_Folder>(parent, status);
    row.ownRecord = ownItem;
    row.uncountedChanges = uncounted;
    row.shown = ComputeShown(row);
    // The group's depth, its progress step and the caller's accumulator are settled only when its
    // pushed level ends.
    stack.push_back(MakeLevel(&row, ChildrenOf(ownItem), ChildrenOf(otherItem), StartAccumulator(row)));
    return;
  }
  CLayerItem_Layer& row = AppendRow<CLayerItem_Layer>(parent, status);
  row.ownRecord = ownItem;
  row.uncountedChanges = uncounted;
  row.shown = ComputeShown(row);
  if (callbacks_.layerRowMade) callbacks_.layerRowMade(row);
  uint32_t local = StartAccumulator(row);
  AddEffectRows(row, ownItem, otherItem, local);
  row.differenceDepth = local;
  accumulator = std::min(accumulator, local);
  // Placeholder rows, which have no record on this side, do not step progress.
  if (ownItem && callbacks_.stepProgress) callbacks_.stepProgress();
}

// Iterative, so that deeply nested groups in a file cannot exhaust the stack.
void CComparisonBuilder::AlignChildren(CLayerItem* parent, const CPointerArray<CPSDLayer>* ownList,
                                       const CPointerArray<CPSDLayer>* otherList, uint32_t& accumulator) {
  std::vector<Level> stack;
  stack.push_back(MakeLevel(parent, ownList, otherList, accumulator));
  while (true) {
    Level& level = stack.back();
    const CPSDLayer* x = nullptr;
    const CPSDLayer* y = nullptr;
    RowStatus status = RowStatus::Same;
    bool uncounted = false;
    if (NextPair(level, x, y, status, uncounted)) {
      const CPSDLayer* ownItem = rightHand_ ? y : x;
      const CPSDLayer* otherItem = rightHand_ ? x : y;
      // May grow stack: level is not used after this.
      AddAlignedRow(level.parentRow, ownItem, otherItem, status, uncounted, level.accumulator, stack);
      continue;
    }
    // Copied before pop_back, because the level reference dies with it.
    const uint32_t levelAccumulator = level.accumulator;
    CLayerItem* groupRow = level.parentRow;
    stack.pop_back();
    // The bottom level belongs to the caller; its result goes back through accumulator rather than
    // into a row.
    if (stack.empty()) {
      accumulator = levelAccumulator;
      return;
    }
    // Only now have all of the group's descendants lowered the level's accumulator.
    groupRow->differenceDepth = levelAccumulator;
    uint32_t& outer = stack.back().accumulator;
    outer = std::min(outer, levelAccumulator);
    if (groupRow->ownRecord && callbacks_.stepProgress) callbacks_.stepProgress();
  }
}

bool BuildComparison(const CPSDDocument* own, const CPSDDocument* other, bool rightHand, LayerItemList& rows,
                     const ComparisonCallbacks& callbacks, CChildListIndex::Mode search, CVerdictMemo* memo,
                     const ComparisonOptions& options) {
  rows.clear();
  try {
    CComparisonBuilder builder(own, other, rightHand, rows, callbacks, search);
    builder.UseMemo(memo);
    builder.SetOptions(options);
    CLayerVerdicts verdicts(memo);
    // The collecting walk runs only when both documents exist and more than one worker thread is
    // available.
    if (own && other && WorkerThreadCount() > 1) {
      // A first walk, without callbacks, only finds the pairs to decide.
      LayerItemList scratch;
      const ComparisonCallbacks none;
      CComparisonBuilder collector(own, other, rightHand, scratch, none, search);
      collector.SetOptions(options);
      // In the collector, matched pairs are only recorded and taken as Same; its rows go into
      // scratch and are discarded.
      collector.CollectPairs(&verdicts);
      uint32_t ignored = CLayerItem::kNoDifference;
      collector.AlignChildren(nullptr, &own->rootLayers, &other->rootLayers, ignored);
      // All collected pairs are decided here; the builder then reads the verdicts back in walk
      // order instead of deciding pairs one by one.
      verdicts.DecideAll();
      builder.UseVerdicts(&verdicts);
    }
    uint32_t accumulator = CLayerItem::kNoDifference;
    builder.AlignChildren(nullptr, own ? &own->rootLayers : nullptr, other ? &other->rootLayers : nullptr,
                          accumulator);
  } catch (const std::bad_alloc&) {
    // AppendRow throws std::bad_alloc when hanging a row fails, so a partial row list is never
    // returned.
    rows.clear();
    return false;
  }
  return true;
}

}  // namespace tandrel
