// Writes a pair of documents in the large format (PSB) on a canvas wider than
// a PSD may be: 40000 x 8000 pixels unless told otherwise, a full-canvas
// background, 24 smaller layers in two groups and an RLE composite, textured
// so that PackBits keeps about a quarter of each row. The right file repaints
// one layer's last row and a patch of the composite; with "many", one pixel
// of the composite in every 9 x 9 block instead (each its own changed
// region: about 1.48 million on 4000 x 30000). For measuring what
// tandrel-diff needs on such a pair (run_large_canvas_benchmark.sh).
//
//   large_canvas_pair DIR [WIDTH HEIGHT [many]]   writes DIR/left.psb and DIR/right.psb
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/psd_builder.h"

namespace tandrel {
namespace {

using namespace fixtures;

uint8_t Noise(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 2654435761u ^ (y + seed * 977u) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  return uint8_t(h >> 24);
}

// Per 32 pixels of a row: 26 of one colour, then 6 of noise.
void FillRow(uint8_t* row, int32_t width, int32_t y, int plane, int seed) {
  for (int32_t x = 0; x < width; ++x)
    row[x] = x % 32 < 26 ? uint8_t((x / 32) * 7 + (y / 12) * 13 + seed * 31 + plane * 50)
                         : Noise(uint32_t(x), uint32_t(y), uint32_t(seed * 4 + plane + 1));
}

// `planes` planes of `height` rows, PackBits row by row with the large
// format's 4-byte counts, without holding the decoded planes. `change` may
// alter a row before it is packed.
template <class Change>
std::vector<uint8_t> PackPlanes(int32_t width, int32_t height, int planes, int seed, Change change) {
  std::vector<uint8_t> counts, packed;
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int p = 0; p < planes; ++p)
    for (int32_t y = 0; y < height; ++y) {
      FillRow(row.data(), width, y, p, seed);
      change(row.data(), p, y);
      const std::vector<uint8_t> bytes = PackBitsRow(row.data(), row.size());
      const uint32_t n = uint32_t(bytes.size());
      counts.insert(counts.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
      packed.insert(packed.end(), bytes.begin(), bytes.end());
    }
  counts.insert(counts.end(), packed.begin(), packed.end());
  return counts;
}

LayerSpec Layer(const std::string& name, PsdRect rect, int seed, bool repaint) {
  LayerSpec layer;
  layer.name = name;
  layer.rect = rect;
  const int32_t width = rect.Width(), height = rect.Height();
  for (int id = -1; id < 3; ++id) {
    ChannelSpec& channel = layer.channels.emplace_back();
    channel.id = int16_t(id);
    channel.compression = 1;
    channel.encoded = PackPlanes(width, height, 1, seed + id, [&](uint8_t* row, int, int32_t y) {
      if (id == -1) std::fill(row, row + width, uint8_t(255));
      if (repaint && id == 0 && y == height - 1) row[width / 2] ^= 0xFF;
    });
  }
  return layer;
}

// Changed pixels this far apart stay regions of their own.
constexpr int32_t kManyStep = 9;

std::vector<uint8_t> Document(int32_t width, int32_t height, bool right, bool many) {
  DocumentSpec spec;
  spec.version = 2;
  spec.width = width;
  spec.height = height;
  spec.layers.push_back(Layer("Background", {0, 0, width, height}, 1, false));
  for (int g = 0; g < 2; ++g) {
    spec.layers.push_back(GroupEnd());
    for (int i = 0; i < 12; ++i) {
      const int k = g * 12 + i;
      const int32_t x = (k * 1597) % (width - 3000), y = (k * 613) % (height - 800);
      spec.layers.push_back(
          Layer("Layer " + std::to_string(k), {x, y, x + 3000, y + 800}, k + 2, right && k == 7));
    }
    spec.layers.push_back(GroupLayer("Group " + std::to_string(g)));
  }
  spec.compositeCompression = 1;
  spec.compositeEncoded = PackPlanes(width, height, 3, 99, [&](uint8_t* row, int plane, int32_t y) {
    if (!right) return;
    if (many) {
      if (plane == 0 && y % kManyStep == 0)
        for (int32_t x = 0; x < width; x += kManyStep) row[x] ^= 0xFF;
      return;
    }
    if (y >= height / 2 && y < height / 2 + 40) std::fill(row + width / 3, row + width / 3 + 60, uint8_t(7));
  });
  return BuildPsd(spec);
}

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
  const bool many = argc == 5 && std::string(argv[4]) == "many";
  if (argc != 2 && argc != 4 && !many) {
    std::fprintf(stderr, "usage: large_canvas_pair DIR [WIDTH HEIGHT [many]]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int32_t width = argc >= 4 ? std::atoi(argv[2]) : 40000;
  const int32_t height = argc >= 4 ? std::atoi(argv[3]) : 8000;
  if (width < 4000 || height < 1000) {
    std::fprintf(stderr, "large_canvas_pair: the canvas must be at least 4000 x 1000\n");
    return 2;
  }
  std::filesystem::create_directories(dir);
  for (bool right : {false, true}) {
    const std::string path = dir + (right ? "/right.psb" : "/left.psb");
    tandrel::fixtures::WriteFile(path, tandrel::Document(width, height, right, many));
    std::printf("wrote %s\n", path.c_str());
  }
  return 0;
}
