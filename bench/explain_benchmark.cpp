// Change lists for every row of a comparison of two generated documents of
// 2000 x 1500 pixels with 200 layers in ten groups. The right document moves
// one layer by a pixel, changes one pixel of another, repaints every 23rd
// layer, changes one drop shadow's distance and one layer's opacity. Beside
// it the time to build the rows alone, which asking for changes leaves as it is.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "compare/layer_alignment.h"
#include "compare/row_changes.h"
#include "fixtures/descriptor_builder.h"
#include "fixtures/psd_builder.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

using namespace fixtures;

// Canvas size of both generated documents; every rectangle from RectOfLayer lies inside it.
constexpr int32_t kDocWidth = 2000;
constexpr int32_t kDocHeight = 1500;

// Every tenth layer covers the whole canvas, every fifth of the rest is 600 x 450, and the others
// are 40 to 299 wide and 30 to 229 high. Taking x modulo the width minus 700 and y modulo the
// height minus 500 keeps each one inside the canvas. Example k = 3: x = 933, y = 519, giving {933,
// 519, 1060, 672}.
PsdRect RectOfLayer(int k) {
  if (k % 10 == 0) return {0, 0, kDocWidth, kDocHeight};
  const int32_t x = (k * 311) % (kDocWidth - 700), y = (k * 173) % (kDocHeight - 500);
  if (k % 5 == 0) return {x, y, x + 600, y + 450};
  return {x, y, x + 40 + (k * 29) % 260, y + 30 + (k * 41) % 200};
}

// Bands of flat colour for the colour channels, opaque transparency.
std::vector<uint8_t> BandPlane(const PsdRect& r, int id, int seed) {
  const auto w = static_cast<size_t>(r.Width()), h = static_cast<size_t>(r.Height());
  std::vector<uint8_t> plane(w * h, 255);
  // Id -1 is the transparency channel, so it stays fully opaque.
  if (id < 0) return plane;
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x)
      plane[y * w + x] = static_cast<uint8_t>(x / 16 * 5 + y / 10 * 11 + seed * 29 + id * 60);
  return plane;
}

std::vector<uint8_t> MakeDocument(bool right) {
  DocumentSpec spec;
  spec.width = kDocWidth;
  spec.height = kDocHeight;
  spec.compositeCompression = 1;
  // Within each group, the end marker is pushed first, then its twenty layers, then the group
  // record.
  for (int g = 0; g < 10; ++g) {
    spec.layers.push_back(GroupEnd());
    for (int i = 0; i < 20; ++i) {
      const int k = g * 20 + i;
      LayerSpec layer;
      layer.name = "Layer " + std::to_string(k);
      layer.rect = RectOfLayer(k);
      // Moves layer 7 right by one pixel without changing its width, so planes sized from
      // RectOfLayer(k) still fit its rows.
      if (right && k == 7) layer.rect = {layer.rect.left + 1, layer.rect.top, layer.rect.right + 1, layer.rect.bottom};
      if (right && k == 120) layer.opacity = 128;
      // Layers 0, 23, 46 and so on get a different seed on the right, so every colour pixel of
      // theirs changes.
      const int seed = right && k % 23 == 0 ? k + 1 : k;
      for (int id = -1; id < 3; ++id) {
        ChannelSpec& channel = layer.channels.emplace_back();
        channel.id = static_cast<int16_t>(id);
        channel.compression = 1;
        channel.plane = BandPlane(RectOfLayer(k), id, seed);
        // Flips the lowest bit of one pixel (row 5, column 5) in channel 0 of layer 50.
        if (right && k == 50 && id == 0) channel.plane[5 * size_t(layer.rect.Width()) + 5] ^= 1;
      }
      if (k % 10 == 0) {
        // Every tenth layer carries a drop shadow; only layer 100's distance differs, 3 against 5.
        const double distance = right && k == 100 ? 5 : 3;
        layer.Info("lfx2", Lfx2Block(EffectsRoot({{"DrSh", Obj({{"enab", Bool(true)}, {"Dstn", Pixels(distance)}})}})));
      }
      spec.layers.push_back(std::move(layer));
    }
    spec.layers.push_back(GroupLayer("Group " + std::to_string(g)));
  }
  return BuildPsd(spec);
}

struct Pair {
  CPSDDocument left, right;
  LayerItemList leftRows, rightRows;
  Pair() {
    // The process id in the directory name keeps concurrent runs from sharing files.
    const auto dir = std::filesystem::temp_directory_path() / ("tandrel-explain-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string leftPath = (dir / "left.psd").string(), rightPath = (dir / "right.psd").string();
    WriteFile(leftPath, MakeDocument(false));
    WriteFile(rightPath, MakeDocument(true));
    const bool loaded = left.Load(leftPath) && right.Load(rightPath);
    // The directory is removed before the load check, so a failed load leaves no files behind.
    std::filesystem::remove_all(dir);
    if (!loaded) throw std::runtime_error("generated documents do not load");
    // These rows, built once, feed BM_ExplainAllRows; BM_BuildRows builds its own each time.
    BuildComparison(&left, &right, false, leftRows);
    BuildComparison(&right, &left, true, rightRows);
  }
};

// Built on the first call, before any timing loop, and shared by both benchmarks.
const Pair& Generated() {
  static Pair pair;
  return pair;
}

void BM_BuildRows(benchmark::State& state) {
  const Pair& pair = Generated();
  for (auto _ : state) {
    LayerItemList leftRows, rightRows;
    BuildComparison(&pair.left, &pair.right, false, leftRows);
    BuildComparison(&pair.right, &pair.left, true, rightRows);
    benchmark::DoNotOptimize(leftRows.data());
  }
  state.counters["rows"] = double(pair.leftRows.size());
}

void BM_ExplainAllRows(benchmark::State& state) {
  const Pair& pair = Generated();
  size_t changes = 0;
  for (auto _ : state) {
    // The explainer is constructed inside the loop, so its setup counts in each iteration. Row k
    // of the left box is explained against row k of the right.
    CRowExplainer explainer(&pair.left, &pair.right);
    changes = 0;
    for (size_t k = 0; k < pair.leftRows.size(); ++k)
      changes += explainer.Explain(*pair.leftRows[k], *pair.rightRows[k]).size();
  }
  state.counters["rows"] = double(pair.leftRows.size());
  state.counters["changes"] = double(changes);
}

// A fixed five iterations each.
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExplainAllRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tandrel

BENCHMARK_MAIN();
