/*
 * Finds the other half of a moved row: a row j where `holders` shows a gap and `gaps` holds a
 * moved item of the same kind, parent and name. The first such row wins, and any failed
 * precondition gives -1.
 */
#include "compare/moved_partner.h"

#include "psd/psd_layer.h"

namespace tandrel {

int64_t MovedPartnerIndex(const LayerItemList& holders, const LayerItemList& gaps, size_t k) {
  if (k >= holders.size() || k >= gaps.size()) return -1;
  const CLayerItem& holder = *holders[k];
  if (holder.status != RowStatus::Moved || holder.ownRecord == nullptr || !gaps[k]->IsPlaceholder()) return -1;
  for (size_t j = 0; j < holders.size() && j < gaps.size(); ++j) {
    if (j == k) continue;
    const CLayerItem& gap = *holders[j];
    const CLayerItem& candidate = *gaps[j];
    if (!gap.IsPlaceholder() || candidate.ownRecord == nullptr || candidate.status != RowStatus::Moved) continue;
    if (candidate.kind != holder.kind || gap.parent != holder.parent) continue;
    if (candidate.ownRecord->Name() == holder.ownRecord->Name()) return int64_t(j);
  }
  return -1;
}

}  // namespace tandrel
