#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/psd_builder.h"
#include "psd/psd_document.h"

namespace tandrel::testing {

inline bool LoadBytes(CPSDDocument& document, const std::vector<uint8_t>& bytes) {
  return document.LoadFromMemory(bytes.data(), bytes.size());
}

inline bool LoadSpec(CPSDDocument& document, const fixtures::DocumentSpec& spec) {
  return LoadBytes(document, fixtures::BuildPsd(spec));
}

// The names of a layer list, for compact expectations.
template <typename List>
std::vector<std::string> Names(const List& list) {
  std::vector<std::string> names;
  for (const CPSDLayer* layer : list) names.push_back(layer->name);
  return names;
}

// Channel k's plane of a loaded layer, decoded; empty when it has none.
inline std::vector<uint8_t> DecodedChannel(const CPSDLayer& layer, size_t k) {
  std::vector<uint8_t> plane;
  DecodeStoredPlane(layer.ChannelPlane(k), plane);
  return plane;
}

// The layer mask's plane, decoded; empty when it has none.
inline std::vector<uint8_t> DecodedMask(const CPSDLayer& layer) {
  std::vector<uint8_t> plane;
  if (layer.layerMask) DecodeStoredPlane(layer.layerMask->Plane(layer.document->depth), plane);
  return plane;
}

inline void ExpectEmpty(const CPSDDocument& document) {
  EXPECT_TRUE(document.layers.empty());
  EXPECT_TRUE(document.RootLayers().Empty());
  EXPECT_TRUE(document.CompositeData().empty());
  EXPECT_TRUE(document.resources.empty());
  EXPECT_FALSE(document.LoadError().Empty());
}

}  // namespace tandrel::testing
