/*
 * Helpers shared by the list tests: the visible row labels of a list, a layer given an active drop
 * shadow and stroke, and a client point that hits a row's folding triangle.
 */
#include "two_lists.h"

#include <memory>

#include "effects/psd_effect.h"
#include "effects/psd_layer_effects.h"
#include "psd/psd_layer.h"

namespace tandrel::testing_support {

std::vector<std::string> Shown(const CLayersListModel& list) {
  std::vector<std::string> labels;
  for (int32_t i = 0; i < list.VisibleCount(); ++i) labels.push_back(RowLabel(*list.GetVisibleRow(i)));
  return labels;
}

CPSDLayerEffects& GiveDropShadowAndStroke(CPSDLayer& layer) {
  // Replaces any effects the layer already had. Each effect is stored in the slot of its own kind
  // and switched on.
  layer.effects = std::make_unique<CPSDLayerEffects>();
  layer.effects->masterSwitch = 1;
  std::unique_ptr<CPSDEffect> shadow = std::make_unique<CPSDEffectShadow>();
  std::unique_ptr<CPSDEffect> stroke = std::make_unique<CPSDEffectOutFill>();
  shadow->kind = DropShadow;
  stroke->kind = Stroke;
  shadow->enabled = stroke->enabled = 1;
  layer.effects->effects[DropShadow] = std::move(shadow);
  layer.effects->effects[Stroke] = std::move(stroke);
  return *layer.effects;
}

void TrianglePoint(const CLayersListModel& list, int32_t i, int32_t& x, int32_t& y) {
  const CLayerItem& row = *list.GetVisibleRow(i);
  PsdRect rect;
  // The row rectangle comes from the list's window, so the point depends on the size that TwoLists
  // gives through OnSize.
  list.Window().GetItemRect(i, rect);
  // The triangle is 9 x 9, vertically centred: at the right edge of a layer
  // row, at the indentation of a group row.
  x = row.kind == CLayerItem::kKindLayer ? rect.right - 32 + 4 : row.depth * 18 + 28 + 4;
  // The +4 reaches the triangle's middle pixel: for a 20-pixel row with top 40, y = 40 + (20 - 9)
  // / 2 + 4 = 49; for a group row at depth 1, x = 18 + 28 + 4 = 50.
  y = rect.top + static_cast<int32_t>(rect.Height() - 9) / 2 + 4;
}

}  // namespace tandrel::testing_support
