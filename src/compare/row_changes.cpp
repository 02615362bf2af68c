/*
 * Turns a pair of aligned rows into RowChanges. When both rows hold an item, the row kind picks
 * one of the Append functions. A one-sided row gives a presence entry, or a "moved" entry for
 * layer and folder rows. A moved entry gives the record's position on its side and its partner's
 * position on the other. Position maps and search indexes are built per sibling list on first use
 * and cached under the list's address. Both caches are reused for every later row of that list.
 */
#include "compare/row_changes.h"

#include "compare/change_text.h"
#include "effects/psd_layer_effects.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

CRowExplainer::CRowExplainer(const CPSDDocument* left, const CPSDDocument* right, const ComparisonOptions& options)
    : left_(left), right_(right), options_(options) {}

const CPointerArray<CPSDLayer>* CRowExplainer::SiblingList(const CLayerItem& row, const CPSDDocument* document) const {
  // A parent row without a record of its own gives no list, which the position text shows as
  // "unknown".
  if (row.parent) return row.parent->ownRecord ? &row.parent->ownRecord->children : nullptr;
  return document ? &document->rootLayers : nullptr;
}

int32_t CRowExplainer::PositionAmongSiblings(const CPointerArray<CPSDLayer>& siblings, const CPSDLayer& record) {
  auto [entry, added] = positions_.try_emplace(&siblings);
  // Positions are stored 1-based, so 0 can mean "not found". try_emplace keeps the first index
  // when a pointer appears twice.
  if (added)
    for (int32_t k = 0; k < siblings.Count(); ++k) entry->second.try_emplace(siblings.Get(k), k + 1);
  const auto found = entry->second.find(&record);
  return found == entry->second.end() ? 0 : found->second;
}

// A moved row holds its record on one side; its partner is the first record
// of the same name and kind among the other side's siblings.
void CRowExplainer::ExplainMoved(const CLayerItem& leftRow, const CLayerItem& rightRow, RowChanges& out) {
  // In a one-sided row the side that is not a placeholder holds the record.
  const bool onLeft = !leftRow.IsPlaceholder();
  const CLayerItem& ownRow = onLeft ? leftRow : rightRow;
  const CLayerItem& otherRow = onLeft ? rightRow : leftRow;
  const CPointerArray<CPSDLayer>* ownList = SiblingList(ownRow, onLeft ? left_ : right_);
  const CPointerArray<CPSDLayer>* otherList = SiblingList(otherRow, onLeft ? right_ : left_);
  const CPSDLayer& record = *ownRow.ownRecord;

  auto positionText = [this](const CPointerArray<CPSDLayer>* list, const CPSDLayer* item) -> std::string {
    const int32_t position = list && item ? PositionAmongSiblings(*list, *item) : 0;
    if (position == 0) return "unknown";
    return "position " + std::to_string(position) + " of " + std::to_string(list->Count());
  };
  const CPSDLayer* partner = nullptr;
  if (otherList) {
    // One index per other-side list serves every moved row among those siblings.
    auto [search, added] = searches_.try_emplace(otherList, otherList, CChildListIndex::Mode::Indexed);
    partner = search->second.At(search->second.FindFrom(record, 0));
  }
  const std::string own = positionText(ownList, &record);
  const std::string other = positionText(otherList, partner);
  // The text of the record's own side goes into its own column, so left and right keep document
  // order.
  out.push_back({"moved", onLeft ? own : other, onLeft ? other : own, "", true, {}, {}});
}

RowChanges CRowExplainer::Explain(const CLayerItem& leftRow, const CLayerItem& rightRow) {
  RowChanges out;
  const bool leftHas = !leftRow.IsPlaceholder();
  const bool rightHas = !rightRow.IsPlaceholder();
  if (leftHas != rightHas) {
    // Rows of one document alone are Same and say nothing.
    if (leftRow.status == RowStatus::Same) return out;
    const bool layerRow = leftRow.kind == CLayerItem::kKindLayer || leftRow.kind == CLayerItem::kKindFolder;
    if (leftRow.status == RowStatus::Moved && layerRow) {
      ExplainMoved(leftRow, rightRow, out);
    } else {
      out.push_back({"presence", leftHas ? "present" : "none", rightHas ? "present" : "none",
                     leftHas ? "only in the left file" : "only in the right file", true, {}, {}});
    }
    return out;
  }
  // Two placeholders: nothing to compare.
  if (!leftHas) return out;
  switch (leftRow.kind) {
    case CLayerItem::kKindLayer:
    case CLayerItem::kKindFolder: AppendLayerChanges(*leftRow.ownRecord, *rightRow.ownRecord, out, options_); break;
    case CLayerItem::kKindEffects:
      // The casts rely on the kind tag matching the row's actual class.
      AppendEffectsSetChanges(*static_cast<const CLayerItem_Effects&>(leftRow).ownEffects,
                              *static_cast<const CLayerItem_Effects&>(rightRow).ownEffects, out);
      break;
    case CLayerItem::kKindEffect:
      AppendEffectChanges(*static_cast<const CLayerItem_Effect&>(leftRow).ownEffect,
                          *static_cast<const CLayerItem_Effect&>(rightRow).ownEffect, out);
      break;
    default: break;
  }
  return out;
}

}  // namespace tandrel
