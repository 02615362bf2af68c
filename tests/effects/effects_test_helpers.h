#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/psd_layer_effects.h"
#include "fixtures/descriptor_builder.h"
#include "stream/psd_stream.h"

namespace tandrel::testing {

struct BlockResult {
  bool ok = false;
  std::string error;
  uint64_t position = 0;
  std::unique_ptr<CPSDLayerEffects> set = std::make_unique<CPSDLayerEffects>();

  template <typename T>
  const T* Effect(int32_t kind) const {
    return dynamic_cast<const T*>(set->GetEffect(kind));
  }
};

// Reads `block` as an "lfx2" (or, with legacy, "lrFX") block of `length` bytes
// (default: the whole block) from a stream holding the block and `trailing`
// bytes after it.
inline BlockResult ReadBlock(const std::vector<uint8_t>& block, bool legacy = false, int64_t length = -1,
                             size_t trailing = 0) {
  std::vector<uint8_t> bytes = block;
  bytes.resize(bytes.size() + trailing, 0xEE);
  CPSDStream stream(bytes.data(), bytes.size());
  BlockResult r;
  const auto n = static_cast<uint32_t>(length < 0 ? static_cast<int64_t>(block.size()) : length);
  r.ok = legacy ? r.set->ReadLegacyBlock(stream, n) : r.set->ReadDescriptorBlock(stream, n);
  r.error = stream.Error().message;
  r.position = stream.Position();
  return r;
}

// An "lfx2" block with one effect item beside the master switch.
inline BlockResult ReadEffect(const std::string& key, fixtures::DescValue effect) {
  return ReadBlock(fixtures::Lfx2Block(fixtures::EffectsRoot({{key, std::move(effect)}})));
}

}  // namespace tandrel::testing
