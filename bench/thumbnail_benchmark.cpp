// Two generated documents of 4000 x 3000 pixels with 200 layers each (small,
// medium and large layers, RLE and ZIP channels, ten groups): the time to
// read the files' bytes, to load them, to align them, and to render every
// layer row's thumbnails: summed from the planes where the colour mode
// allows (the fast way), from converted rows, and the straightforward way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "compare/layer_alignment.h"
#include "fixtures/psd_builder.h"
#include "generated_documents.h"
#include "imaging/layer_item_factory.h"
#include "views/layer_row_thumbnails.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

using namespace fixtures;
using namespace bench;

// Blocks of flat colour with a soft edge of transparency: runs for RLE,
// repetition for ZIP, and every pixel written.
std::vector<uint8_t> MakePlane(const PsdRect& r, int id, int seed) {
  const int32_t w = int32_t(r.Width()), h = int32_t(r.Height());
  std::vector<uint8_t> plane(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t v;
      if (id == -1) {
        const int32_t edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        v = uint8_t(edge >= 8 ? 255 : edge * 32);
      } else {
        v = uint8_t((x / 16) * 7 + (y / 12) * 13 + seed * 31 + id * 50);
      }
      plane[size_t(y) * size_t(w) + size_t(x)] = v;
    }
  return plane;
}

// Alternately RLE and ZIP. The right document moves, renames and repaints a
// few, and orders the group names differently.
std::vector<uint8_t> MakeDocument(bool right) {
  return MakeGroupedDocument(
      [right](int k) {
        LayerSpec layer;
        layer.name = "Layer " + std::to_string(k);
        if (right && k % 37 == 0) layer.name += " renamed";
        layer.rect = LayerRect(k);
        const int seed = right && k % 23 == 0 ? k + 1 : k;
        AddChannels(layer, k % 2 ? 2 : 1, [&](int id) { return MakePlane(layer.rect, id, seed); });
        return layer;
      },
      [right](int g) { return "Group " + std::to_string(right ? (g + 3) % kGroups : g); });
}

struct Files {
  std::string left, right;
  Files() {
    const auto dir = std::filesystem::temp_directory_path() / ("tandrel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    left = (dir / "left.psd").string();
    right = (dir / "right.psd").string();
    WriteFile(left, MakeDocument(false));
    WriteFile(right, MakeDocument(true));
  }
  ~Files() { std::filesystem::remove_all(std::filesystem::path(left).parent_path()); }
};

const Files& GeneratedFiles() {
  static Files files;
  return files;
}

struct LoadedPair {
  CPSDDocument left, right;
  LoadedPair() : LoadedPair(GeneratedFiles().left, GeneratedFiles().right) {}
  LoadedPair(const std::string& leftPath, const std::string& rightPath) {
    if (!left.Load(leftPath) || !right.Load(rightPath)) throw std::runtime_error("documents do not load");
  }
};

const LoadedPair& Loaded() {
  static LoadedPair pair;
  return pair;
}

void BM_ReadBytesOnly(benchmark::State& state) {
  const Files& files = GeneratedFiles();
  int64_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> a = ReadAll(files.left), b = ReadAll(files.right);
    bytes = int64_t(a.size() + b.size());
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_Load(benchmark::State& state) {
  const Files& files = GeneratedFiles();
  for (auto _ : state) {
    CPSDDocument left, right;
    if (!left.Load(files.left) || !right.Load(files.right)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(left.layers.data());
  }
}

void BM_Align(benchmark::State& state) {
  const LoadedPair& pair = Loaded();
  size_t rows = 0;
  for (auto _ : state) {
    LayerItemList leftRows, rightRows;
    BuildComparison(&pair.left, &pair.right, false, leftRows);
    BuildComparison(&pair.right, &pair.left, true, rightRows);
    rows = leftRows.size();
  }
  state.counters["rows"] = double(rows);
}

// Both boxes' rows with their thumbnails, minus the alignment alone: what the
// thumbnails add to a rebuild.
void BM_AlignWithThumbnails(benchmark::State& state) {
  const LoadedPair& pair = Loaded();
  for (auto _ : state) {
    LayerItemList leftRows, rightRows;
    BuildComparisonWithThumbnails(&pair.left, &pair.right, false, leftRows);
    BuildComparisonWithThumbnails(&pair.right, &pair.left, true, rightRows);
    benchmark::DoNotOptimize(leftRows.data());
  }
}

void RenderAll(benchmark::State& state, CLayerItemFactory::Path path, const LoadedPair& pair = Loaded()) {
  int layers = 0;
  for (auto _ : state) {
    layers = 0;
    for (const CPSDDocument* doc : {&pair.left, &pair.right}) {
      CLayerItemFactory factory;
      factory.Prepare(*doc);
      factory.SetPath(path);
      for (const auto& layer : doc->layers) {
        if (layer->IsGroup() || layer->IsGroupEnd()) continue;
        LayerThumbnails t;
        factory.RenderThumbnails(*layer, t);
        benchmark::DoNotOptimize(t.layer.data());
        ++layers;
      }
      factory.Release();
    }
  }
  state.counters["layers"] = layers;
}

void BM_ThumbnailsFast(benchmark::State& state) { RenderAll(state, CLayerItemFactory::Path::kFast); }
void BM_ThumbnailsConverted(benchmark::State& state) { RenderAll(state, CLayerItemFactory::Path::kConverted); }
void BM_ThumbnailsStraightforward(benchmark::State& state) {
  RenderAll(state, CLayerItemFactory::Path::kStraightforward);
}

// The pairs large_document_benchmark keeps in TANDREL_BENCH_DIR (rows of 26
// pixels of one colour and 6 of noise), when they are there: argument 0 the
// mostly-PackBits pair, 1 the mostly-ZIP one; the plane sums against the
// converted rows.
const LoadedPair* BenchDirPair(int64_t zip) {
  const char* dir = std::getenv("TANDREL_BENCH_DIR");
  if (!dir) return nullptr;
  static std::unique_ptr<LoadedPair> pairs[2];
  std::unique_ptr<LoadedPair>& pair = pairs[zip ? 1 : 0];
  if (!pair) {
    const std::string stem = std::string(dir) + (zip ? "/zip" : "/rle");
    pair = std::make_unique<LoadedPair>(stem + "-left.psd", stem + "-right.psd");
  }
  return pair.get();
}

void BM_BenchDirThumbnails(benchmark::State& state, CLayerItemFactory::Path path) {
  const LoadedPair* pair = BenchDirPair(state.range(0));
  if (!pair) {
    state.SkipWithError("TANDREL_BENCH_DIR is not set");
    return;
  }
  RenderAll(state, path, *pair);
}

BENCHMARK_CAPTURE(BM_BenchDirThumbnails, fast, CLayerItemFactory::Path::kFast)
    ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BenchDirThumbnails, converted, CLayerItemFactory::Path::kConverted)
    ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadBytesOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Align)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AlignWithThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThumbnailsFast)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThumbnailsConverted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThumbnailsStraightforward)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tandrel

BENCHMARK_MAIN();
