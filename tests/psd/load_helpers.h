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

inline void ExpectEmpty(const CPSDDocument& document) {
  EXPECT_TRUE(document.layers.empty());
  EXPECT_TRUE(document.RootLayers().Empty());
  EXPECT_TRUE(document.compositeData.empty());
  EXPECT_TRUE(document.resources.empty());
  EXPECT_FALSE(document.LoadError().Empty());
}

}  // namespace tandrel::testing
