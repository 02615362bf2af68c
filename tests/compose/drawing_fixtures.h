#pragma once
// Small documents for the drawing tests: layers of one colour each, drawn and
// read back pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compose/document_compositor.h"
#include "fixtures/psd_builder.h"
#include "psd/psd_document.h"

namespace tandrel::compose_testing {

using Rgba = std::array<int, 4>;

// A layer over `rect` whose every pixel is (r, g, b, a); 16-bit documents get
// each value repeated in both bytes unless `wide` gives the 16-bit samples.
inline fixtures::LayerSpec Solid(const std::string& name, PsdRect rect, Rgba color, uint16_t depth = 8,
                                 const std::array<uint16_t, 4>* wide = nullptr) {
  fixtures::LayerSpec layer;
  layer.name = name;
  layer.rect = rect;
  const size_t pixels = rect.IsEmpty() ? 0 : size_t(rect.Width() * rect.Height());
  for (int id = -1; id < 3; ++id) {
    fixtures::ChannelSpec& channel = layer.channels.emplace_back();
    channel.id = int16_t(id);
    const int slot = id < 0 ? 3 : id;
    const uint16_t value = wide ? (*wide)[size_t(slot)] : uint16_t(color[size_t(slot)] * 257);
    for (size_t i = 0; i < pixels; ++i) {
      if (depth == 16) channel.plane.push_back(uint8_t(value >> 8));
      channel.plane.push_back(depth == 16 ? uint8_t(value) : uint8_t(color[size_t(slot)]));
    }
  }
  return layer;
}

inline fixtures::DocumentSpec Document(int32_t width, int32_t height, std::vector<fixtures::LayerSpec> layers,
                                       uint16_t depth = 8) {
  fixtures::DocumentSpec spec;
  spec.width = width;
  spec.height = height;
  spec.depth = depth;
  spec.channels = 4;
  spec.layers = std::move(layers);
  return spec;
}

inline std::unique_ptr<CPSDDocument> Load(const fixtures::DocumentSpec& spec) {
  auto doc = std::make_unique<CPSDDocument>();
  const std::vector<uint8_t> bytes = fixtures::BuildPsd(spec);
  EXPECT_TRUE(doc->LoadFromMemory(bytes.data(), bytes.size())) << doc->LoadError().message;
  return doc;
}

inline DrawnPicture Draw(const fixtures::DocumentSpec& spec) {
  DrawnPicture picture;
  const std::unique_ptr<CPSDDocument> doc = Load(spec);
  EXPECT_EQ(DrawDocument(*doc, picture), DrawResult::kDrawn);
  return picture;
}

inline Rgba At(const DrawnPicture& picture, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return {-1, -1, -1, -1};
  const uint8_t* p = picture.pixels.data() + (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
  return {p[2], p[1], p[0], p[3]};
}

}  // namespace tandrel::compose_testing
