#pragma once
// Generated documents of 4000 x 3000 pixels with 200 layers in ten groups of
// twenty, shared by the benchmarks. Layer k's rectangle: every tenth layer
// large (the whole document or more, some hanging out), every fifth of the
// rest medium, the others small. Each benchmark paints its own planes.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/psd_builder.h"

namespace tandrel::bench {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr int kGroups = 10;
constexpr int kLayersPerGroup = 20;
constexpr int kLayers = kGroups * kLayersPerGroup;

inline PsdRect LayerRect(int k) {
  const int32_t x = (k * 397) % (kWidth - 500), y = (k * 211) % (kHeight - 400);
  if (k % 10 == 0) {
    const int32_t out = (k / 10) % 3 == 0 ? 0 : 300;
    return {-out, -out / 2, kWidth + out, kHeight + out / 2};
  }
  if (k % 5 == 0) return {x - 200, y - 100, x + 600, y + 500};
  return {x, y, x + 40 + (k * 37) % 260, y + 30 + (k * 53) % 200};
}

// A fast ZIP encoding (level 1) keeps the generation short.
inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plane) {
  uLongf size = compressBound(uLong(plane.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, plane.data(), uLong(plane.size()), 1) != Z_OK) throw std::runtime_error("zlib");
  out.resize(size);
  return out;
}

// Channels -1 (alpha) and 0..2, each plane from plane(id), stored RLE (1) or
// ZIP (2) with rows of the layer's width.
inline void AddChannels(fixtures::LayerSpec& layer, uint16_t compression,
                        const std::function<std::vector<uint8_t>(int id)>& plane) {
  for (int id = -1; id < 3; ++id) {
    fixtures::ChannelSpec& channel = layer.channels.emplace_back();
    channel.id = int16_t(id);
    channel.compression = compression;
    const std::vector<uint8_t> pixels = plane(id);
    channel.encoded = compression == 2 ? Deflate(pixels)
                                       : fixtures::EncodePlane(pixels, 1, uint64_t(layer.rect.Width()),
                                                               uint64_t(layer.rect.Height()));
  }
}

// The ten groups of layer(k) for k = 0..199, bottom-most first, named by
// groupName(g); an RLE composite.
inline std::vector<uint8_t> MakeGroupedDocument(const std::function<fixtures::LayerSpec(int k)>& layer,
                                                const std::function<std::string(int g)>& groupName) {
  fixtures::DocumentSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.compositeCompression = 1;
  for (int g = 0; g < kGroups; ++g) {
    spec.layers.push_back(fixtures::GroupEnd());
    for (int i = 0; i < kLayersPerGroup; ++i) spec.layers.push_back(layer(g * kLayersPerGroup + i));
    spec.layers.push_back(fixtures::GroupLayer(groupName(g)));
  }
  return fixtures::BuildPsd(spec);
}

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

}  // namespace tandrel::bench
