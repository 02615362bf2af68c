#pragma once
// Documents nested deeper than anyone draws them, for the output writers.
#include <string>

#include "fixtures/psd_builder.h"

namespace tandrel::testing {

// `levels` groups, each holding the next, the innermost holding one layer.
inline fixtures::DocumentSpec NestedGroups(int levels, const std::string& layerName = "Core") {
  fixtures::DocumentSpec spec;
  spec.layers.reserve(static_cast<size_t>(levels) * 2 + 1);
  // Bottom-most record first: the group ends, the layer, then the groups'
  // own records from the innermost out.
  for (int i = 0; i < levels; ++i) spec.layers.push_back(fixtures::GroupEnd());
  spec.layers.push_back(fixtures::PlainLayer(layerName, {0, 0, 1, 1}));
  for (int i = levels; i-- > 0;) spec.layers.push_back(fixtures::GroupLayer("G" + std::to_string(i)));
  return spec;
}

}  // namespace tandrel::testing
