// The effects header and effect rows under a layer row.
#include <algorithm>

#include "compare/layer_alignment.h"
#include "effects/psd_effect.h"
#include "effects/psd_layer_effects.h"
#include "psd/psd_layer.h"

namespace tandrel {

// Hangs an effects header under layerRow and, below it, one row per effect slot that either side
// fills. The header's own status comes only from the master switch; effect contents show only in
// the effect rows.
void CComparisonBuilder::AddEffectRows(CLayerItem_Layer& layerRow, const CPSDLayer* ownLayer,
                                       const CPSDLayer* otherLayer, uint32_t& accumulator) {
  const CPSDLayerEffects* ownEffects = ownLayer ? ownLayer->effects.get() : nullptr;
  const CPSDLayerEffects* otherEffects = otherLayer ? otherLayer->effects.get() : nullptr;
  // With no effects block on either side, no header is made and accumulator is left as it was.
  if (!ownEffects && !otherEffects) return;

  RowStatus status = RowStatus::Same;
  if (ownEffects && otherEffects)
    status = ownEffects->SameMasterSwitch(*otherEffects) ? RowStatus::Same : RowStatus::Differs;
  else
    status = ownEffects ? OwnSideOnly() : OtherSideOnly();

  CLayerItem_Effects& header = AppendRow<CLayerItem_Effects>(&layerRow, status);
  header.ownRecord = ownLayer;
  header.ownEffects = ownEffects;
  header.shown = ComputeShown(header);
  // A differing header is its own shallowest difference; otherwise it starts from kNoDifference so
  // that its effect rows can lower it.
  uint32_t local = status != RowStatus::Same ? static_cast<uint32_t>(header.depth) : CLayerItem::kNoDifference;

  // Paired by slot, so a drop shadow is only ever compared with a drop
  // shadow, and the rows come in slot order whatever the file's order.
  for (int32_t slot = 0; slot < kEffectKindCount; ++slot) {
    const CPSDEffect* ownEffect = ownEffects ? ownEffects->GetEffect(slot) : nullptr;
    const CPSDEffect* otherEffect = otherEffects ? otherEffects->GetEffect(slot) : nullptr;
    if (!ownEffect && !otherEffect) continue;
    RowStatus effectStatus = RowStatus::Same;
    if (ownEffect && otherEffect)
      effectStatus = ownEffect->IsEqual(otherEffect) ? RowStatus::Same : RowStatus::Differs;
    else
      effectStatus = ownEffect ? OwnSideOnly() : OtherSideOnly();
    CLayerItem_Effect& row = AppendRow<CLayerItem_Effect>(&header, effectStatus);
    row.ownRecord = ownLayer;
    row.ownEffect = ownEffect;
    row.slot = slot;
    // An effect row is shown only when the header is shown and this side's layer has effects with
    // a nonzero master switch.
    row.shown = ComputeShown(row);
    row.differenceDepth =
        effectStatus != RowStatus::Same ? static_cast<uint32_t>(row.depth) : CLayerItem::kNoDifference;
    local = std::min(local, row.differenceDepth);
  }

  // The header's depth is the smallest over itself and its effect rows, and the layer's
  // accumulator takes that minimum.
  header.differenceDepth = local;
  accumulator = std::min(accumulator, local);
}

}  // namespace tandrel
