// The effects header and effect rows under a layer row.
#include <algorithm>

#include "compare/layer_alignment.h"
#include "effects/psd_layer_effects.h"
#include "psd/psd_layer.h"

namespace tandrel {

void CComparisonBuilder::AddEffectRows(CLayerItem_Layer& layerRow, const CPSDLayer* ownLayer,
                                       const CPSDLayer* otherLayer, uint32_t& accumulator) {
  const CPSDLayerEffects* ownEffects = ownLayer ? ownLayer->effects.get() : nullptr;
  const CPSDLayerEffects* otherEffects = otherLayer ? otherLayer->effects.get() : nullptr;
  if (!ownEffects && !otherEffects) return;

  RowStatus status = RowStatus::Same;
  if (ownEffects && otherEffects)
    status = (ownEffects->masterSwitch != 0) == (otherEffects->masterSwitch != 0) ? RowStatus::Same
                                                                                    : RowStatus::Differs;
  else
    status = ownEffects ? OwnSideOnly() : OtherSideOnly();

  CLayerItem_Effects& header = AppendRow<CLayerItem_Effects>(&layerRow, status);
  header.ownRecord = ownLayer;
  header.ownEffects = ownEffects;
  header.shown = ComputeShown(header);
  uint32_t local = status != RowStatus::Same ? static_cast<uint32_t>(header.depth) : CLayerItem::kNoDifference;

  // TODO(effects): one row per slot 0..9 present on either side, once
  // CPSDLayerEffects::GetEffect and CPSDEffect::IsEqual exist.

  header.differenceDepth = local;
  accumulator = std::min(accumulator, local);
}

}  // namespace tandrel
