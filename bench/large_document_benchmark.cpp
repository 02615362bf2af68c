// Pairs of generated 4000 x 3000 documents of 200 layers (textured content
// that PackBits cannot collapse): one mostly RLE with some ZIP, one mostly
// ZIP; in both the right side moves one layer by a pixel, changes one pixel of
// another and one effect value. Two more pairs where every plane must be
// decoded: the same pixels stored PackBits on the left and ZIP on the right,
// and the mostly-ZIP pair with the last pixel of every layer's last channel
// changed. Rows, side by side for each pair: reading the bytes only, a bare
// single-threaded decode of every layer channel into one reused buffer
// (PackBits, inflate, and both), loading both, comparing, thumbnails, loading
// plus every row's thumbnails as the window does, and loading plus comparing
// as tandrel-diff does. Times are wall clock, since loading and thumbnails
// run on several threads; the CPU column is the whole process's, every
// thread's.
//
// TANDREL_BENCH_DIR keeps the generated files there (and reuses them), so
// that tandrel-diff can be timed on the same pair; see
// run_large_document_benchmark.sh.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <memory>
#include <vector>

#include "compare/layer_alignment.h"
#include "compose/document_compositor.h"
#include "compare/layer_verdicts.h"
#include "fixtures/descriptor_builder.h"
#include "fixtures/psd_builder.h"
#include "generated_documents.h"
#include "views/layer_row_thumbnails.h"
#include "platform/file_bytes.h"
#include "psd/channel_decoders.h"
#include "psd/psd_document.h"
#include "psd/strict_inflate.h"
#include "psd/whole_inflate.h"

namespace tandrel {
namespace {

using namespace fixtures;

using namespace bench;

constexpr int kMovedLayer = 57;
constexpr int kRepaintedLayer = 120;  // a large layer: one pixel in its last row
constexpr int kEffectLayer = 33;

enum Mix { kMostlyRle = 0, kMostlyZip = 1, kRleAgainstZip = 2, kLastPixels = 3 };
constexpr int kMixes = 4;

uint8_t Noise(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 2654435761u ^ (y + seed * 977u) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  return uint8_t(h >> 24);
}

// Per 32 pixels of a row: 26 of one colour, then 6 of noise. PackBits keeps
// about a quarter of it; the alpha plane is opaque inside a soft edge.
std::vector<uint8_t> MakePlane(const PsdRect& r, int id, int seed) {
  const int32_t w = r.Width(), h = r.Height();
  std::vector<uint8_t> plane(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = plane.data() + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
      if (id == -1) {
        const int32_t edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        row[x] = uint8_t(edge >= 8 ? 255 : edge * 32);
      } else if (x % 32 < 26) {
        row[x] = uint8_t((x / 32) * 7 + (y / 12) * 13 + seed * 31 + id * 50);
      } else {
        row[x] = Noise(uint32_t(x), uint32_t(y), uint32_t(seed * 4 + id + 1));
      }
    }
  }
  return plane;
}

uint16_t LayerCompression(int k, Mix mix, bool right) {
  if (mix == kRleAgainstZip) return right ? 2 : 1;
  if (mix == kMostlyZip || mix == kLastPixels) return k % 5 == 4 ? 1 : 2;
  return k % 5 == 3 ? 2 : 1;
}

LayerSpec MakeLayer(int k, Mix mix, bool right) {
  LayerSpec layer;
  layer.name = "Layer " + std::to_string(k);
  layer.rect = LayerRect(k);
  const bool changes = right && (mix == kMostlyRle || mix == kMostlyZip);
  if (changes && k == kMovedLayer) layer.rect = {layer.rect.left + 1, layer.rect.top, layer.rect.right + 1, layer.rect.bottom};
  AddChannels(layer, LayerCompression(k, mix, right), [&](int id) {
    std::vector<uint8_t> plane = MakePlane(LayerRect(k), id, k);
    if (changes && k == kRepaintedLayer && id == 1) plane[plane.size() - 7] ^= 0x10;
    if (right && mix == kLastPixels && id == 2) plane.back() ^= 0x01;
    return plane;
  });
  if (k == kEffectLayer && mix != kRleAgainstZip) {
    const double opacity = right && mix != kLastPixels ? 80 : 75;
    layer.Info("lfx2", Lfx2Block(EffectsRoot({{"DrSh", Obj({{"enab", Bool(true)}, {"Opct", Percent(opacity)}})}})));
  }
  return layer;
}

std::vector<uint8_t> MakeDocument(Mix mix, bool right) {
  return MakeGroupedDocument([=](int k) { return MakeLayer(k, mix, right); },
                             [](int g) { return "Group " + std::to_string(g); });
}

struct Pair {
  std::string left, right;
  bool temporary = false;
};

const Pair& Files(Mix mix) {
  static Pair pairs[kMixes];
  Pair& pair = pairs[mix];
  if (!pair.left.empty()) return pair;
  std::filesystem::path dir;
  if (const char* keep = std::getenv("TANDREL_BENCH_DIR")) {
    dir = keep;
  } else {
    dir = std::filesystem::temp_directory_path() / ("tandrel-bench-" + std::to_string(::getpid()));
    pair.temporary = true;
  }
  std::filesystem::create_directories(dir);
  static const char* const stems[kMixes] = {"rle", "zip", "rle-zip", "last"};
  const std::string stem = stems[mix];
  pair.left = (dir / (stem + "-left.psd")).string();
  pair.right = (dir / (stem + "-right.psd")).string();
  if (!std::filesystem::exists(pair.left)) WriteFile(pair.left, MakeDocument(mix, false));
  if (!std::filesystem::exists(pair.right)) WriteFile(pair.right, MakeDocument(mix, true));
  return pair;
}

struct Cleanup {
  ~Cleanup() {
    for (Mix mix : {kMostlyRle, kMostlyZip, kRleAgainstZip, kLastPixels}) {
      const Pair& pair = Files(mix);
      if (pair.temporary) std::filesystem::remove_all(std::filesystem::path(pair.left).parent_path());
    }
  }
} cleanup;

// ---- A bare walk of the generated files to their layer channels, outside
// the reader: what decoding alone costs. ----

uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t BE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

struct BareChannel {
  uint16_t compression;
  const uint8_t* data;
  uint64_t size, rows, rowBytes;
};

std::vector<BareChannel> BareChannels(const uint8_t* file) {
  const uint8_t* p = file + 26;
  p += 4 + BE32(p);  // colour mode data
  p += 4 + BE32(p);  // image resources
  p += 4 + 4;        // layer and mask section, layer info lengths
  const int count = std::abs(int16_t(BE16(p)));
  p += 2;
  struct Record {
    int32_t rows, cols;
    std::vector<uint32_t> lengths;
  };
  std::vector<Record> records(static_cast<size_t>(count));
  for (Record& r : records) {
    const int32_t top = int32_t(BE32(p)), left = int32_t(BE32(p + 4)), bottom = int32_t(BE32(p + 8)),
                  right = int32_t(BE32(p + 12));
    r.rows = bottom - top;
    r.cols = right - left;
    const int channels = BE16(p + 16);
    p += 18;
    for (int c = 0; c < channels; ++c, p += 6) r.lengths.push_back(BE32(p + 2));
    p += 12;
    p += 4 + BE32(p);
  }
  std::vector<BareChannel> out;
  for (const Record& r : records)
    for (uint32_t length : r.lengths) {
      out.push_back({BE16(p), p + 2, length - 2u, uint64_t(std::max(r.rows, 0)), uint64_t(std::max(r.cols, 0))});
      p += length;
    }
  return out;
}

struct LoadedBytes {
  CFileBytes left, right;
  std::vector<BareChannel> channels;
  explicit LoadedBytes(Mix mix) {
    std::string error;
    if (!left.ReadFile(Files(mix).left, error) || !right.ReadFile(Files(mix).right, error))
      throw std::runtime_error(error);
    channels = BareChannels(left.data());
    const std::vector<BareChannel> more = BareChannels(right.data());
    channels.insert(channels.end(), more.begin(), more.end());
  }
};

// Held for one benchmark at a time: four pairs would hold 1.9 GB.
const LoadedBytes& Bytes(Mix mix) {
  static std::unique_ptr<LoadedBytes> held;
  static int heldMix = -1;
  if (heldMix != mix) {
    held.reset();
    held = std::make_unique<LoadedBytes>(mix);
    heldMix = mix;
  }
  return *held;
}

// Both files read as the reader reads them.
void BM_ReadBytesOnly(benchmark::State& state) {
  const Pair& files = Files(Mix(state.range(0)));
  int64_t bytes = 0;
  for (auto _ : state) {
    CFileBytes a, b;
    std::string error;
    if (!a.ReadFile(files.left, error) || !b.ReadFile(files.right, error)) state.SkipWithError(error.c_str());
    bytes = int64_t(a.size() + b.size());
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["files_MB"] = double(bytes) / 1e6;
}

// Every channel of one compression (0: any) decoded on this thread into one
// reused buffer, from bytes already read.
void BareDecode(benchmark::State& state, uint16_t compression) {
  const LoadedBytes& bytes = Bytes(Mix(state.range(0)));
  std::vector<uint8_t> plane;
  uint64_t decoded = 0;
  for (auto _ : state) {
    decoded = 0;
    for (const BareChannel& c : bytes.channels) {
      if (compression != 0 && c.compression != compression) continue;
      plane.resize(std::max<size_t>(plane.size(), c.rows * c.rowBytes));
      if (c.compression == 2) {
        uLongf size = uLongf(c.rows * c.rowBytes);
        uncompress(plane.data(), &size, c.data, uLong(c.size));
        decoded += size;
        continue;
      }
      const uint8_t* packed = c.data + c.rows * 2;
      uint64_t out = 0;
      for (uint64_t row = 0; row < c.rows; ++row) {
        const uint16_t count = BE16(c.data + row * 2);
        uint64_t produced = 0;
        UnpackBitsRow(packed, count, plane.data() + out, c.rowBytes, produced);
        packed += count;
        out += produced;
      }
      decoded += out;
    }
    benchmark::DoNotOptimize(plane.data());
  }
  state.counters["decoded_MB"] = double(decoded) / 1e6;
}

void BM_BarePackBitsDecode(benchmark::State& state) { BareDecode(state, 1); }
void BM_BareInflate(benchmark::State& state) { BareDecode(state, 2); }
void BM_BareDecode(benchmark::State& state) { BareDecode(state, 0); }

// Every ZIP channel inflated whole, in one call, on this thread, by a
// one-call inflater.
void BareWholeInflate(benchmark::State& state, bool (*inflateWhole)(const uint8_t*, uint64_t, uint8_t*, uint64_t)) {
  const LoadedBytes& bytes = Bytes(Mix(state.range(0)));
  std::vector<uint8_t> plane;
  uint64_t decoded = 0;
  for (auto _ : state) {
    decoded = 0;
    for (const BareChannel& c : bytes.channels) {
      if (c.compression != 2) continue;
      plane.resize(std::max<size_t>(plane.size(), c.rows * c.rowBytes));
      if (!inflateWhole(c.data, c.size, plane.data(), c.rows * c.rowBytes)) state.SkipWithError("not sound");
      decoded += c.rows * c.rowBytes;
    }
    benchmark::DoNotOptimize(plane.data());
  }
  state.counters["decoded_MB"] = double(decoded) / 1e6;
}

// libdeflate, which may accept streams zlib refuses.
void BM_BareWholeInflate(benchmark::State& state) { BareWholeInflate(state, InflateWhole); }
// The strict inflater, whose yes is zlib's.
void BM_BareStrictInflate(benchmark::State& state) { BareWholeInflate(state, InflateWholeStrict); }

void BM_LoadBoth(benchmark::State& state) {
  const Pair& files = Files(Mix(state.range(0)));
  for (auto _ : state) {
    CPSDDocument left, right;
    if (!left.Load(files.left) || !right.Load(files.right)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(left.layers.data());
  }
}

struct LoadedPair {
  CPSDDocument left, right;
  explicit LoadedPair(Mix mix) {
    if (!left.Load(Files(mix).left) || !right.Load(Files(mix).right))
      throw std::runtime_error("generated documents do not load");
  }
};

// Both boxes' rows, as tandrel-diff builds them.
void BM_Compare(benchmark::State& state) {
  const LoadedPair pair(Mix(state.range(0)));
  size_t differing = 0;
  for (auto _ : state) {
    LayerItemList leftRows, rightRows;
    BuildComparison(&pair.left, &pair.right, false, leftRows);
    BuildComparison(&pair.right, &pair.left, true, rightRows);
    differing = 0;
    for (const auto& row : leftRows)
      if (!row->IsSame()) ++differing;
  }
  state.counters["rows_not_same"] = double(differing);
}

void BM_CompareWithThumbnails(benchmark::State& state) {
  const LoadedPair pair(Mix(state.range(0)));
  for (auto _ : state) {
    LayerItemList leftRows, rightRows;
    BuildComparisonWithThumbnails(&pair.left, &pair.right, false, leftRows);
    BuildComparisonWithThumbnails(&pair.right, &pair.left, true, rightRows);
    benchmark::DoNotOptimize(leftRows.data());
  }
}

// What the window does when both files are opened.
void BM_LoadAndThumbnails(benchmark::State& state) {
  const Pair& files = Files(Mix(state.range(0)));
  for (auto _ : state) {
    CPSDDocument left, right;
    if (!left.Load(files.left) || !right.Load(files.right)) state.SkipWithError("load failed");
    LayerItemList leftRows, rightRows;
    BuildComparisonWithThumbnails(&left, &right, false, leftRows);
    BuildComparisonWithThumbnails(&right, &left, true, rightRows);
    benchmark::DoNotOptimize(leftRows.data());
  }
}

// What tandrel-diff does: both loaded at once with the ZIP checks left to
// the comparison, both boxes with each pair decided once, then the checks the
// comparison did not cover.
void BM_LoadAndCompare(benchmark::State& state) {
  const Pair& files = Files(Mix(state.range(0)));
  size_t differing = 0;
  for (auto _ : state) {
    CPSDDocument left, right;
    left.LeavePlaneChecksPending(true);
    right.LeavePlaneChecksPending(true);
    bool loaded = true;
    std::thread rightLoader([&] { loaded = right.Load(files.right); });
    loaded = left.Load(files.left) && loaded;
    rightLoader.join();
    if (!loaded) state.SkipWithError("load failed");
    CVerdictMemo memo;
    LayerItemList leftRows, rightRows;
    const auto indexed = CChildListIndex::Mode::Indexed;
    BuildComparison(&left, &right, false, leftRows, {}, indexed, &memo);
    BuildComparison(&right, &left, true, rightRows, {}, indexed, &memo);
    if (!left.FinishPendingChecks() || !right.FinishPendingChecks()) state.SkipWithError("checks failed");
    differing = 0;
    for (const auto& row : leftRows)
      if (!row->IsSame()) ++differing;
  }
  state.counters["rows_not_same"] = double(differing);
}

// Both documents drawn from their layers and held against each other pixel
// by pixel, from loaded documents: what a comparison of files saved without
// a composite adds to loading them.
void BM_DrawBothAndCompare(benchmark::State& state) {
  const LoadedPair pair(Mix(state.range(0)));
  int64_t differing = 0;
  for (auto _ : state) {
    DrawnPicture left, right;
    if (DrawDocument(pair.left, left) != DrawResult::kDrawn || DrawDocument(pair.right, right) != DrawResult::kDrawn) {
      state.SkipWithError("drawing failed");
      break;
    }
    differing = 0;
    const uint32_t* a = reinterpret_cast<const uint32_t*>(left.pixels.data());
    const uint32_t* b = reinterpret_cast<const uint32_t*>(right.pixels.data());
    const size_t pixels = size_t(left.width) * size_t(left.height);
    for (size_t i = 0; i < pixels; ++i) differing += a[i] != b[i];
  }
  state.counters["pixels_differing"] = double(differing);
}

// The first two pairs for every row; the two where every plane is decoded
// for the decode yardsticks and tandrel-diff's path.
void Pairs(benchmark::internal::Benchmark* b) { b->ArgName("pair")->Arg(kMostlyRle)->Arg(kMostlyZip); }
void AllPairs(benchmark::internal::Benchmark* b) {
  b->ArgName("pair")->Arg(kMostlyRle)->Arg(kMostlyZip)->Arg(kRleAgainstZip)->Arg(kLastPixels);
}

BENCHMARK(BM_ReadBytesOnly)->Apply(Pairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK(BM_BareDecode)->Apply(AllPairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_BareWholeInflate)->Apply(AllPairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_BareStrictInflate)->Apply(AllPairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_LoadAndCompare)->Apply(AllPairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK(BM_BarePackBitsDecode)->Apply(Pairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_BareInflate)->Apply(Pairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_LoadBoth)->Apply(Pairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_Compare)->Apply(Pairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_CompareWithThumbnails)->Apply(Pairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK(BM_DrawBothAndCompare)->Apply(AllPairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_LoadAndThumbnails)->Apply(Pairs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

}  // namespace
}  // namespace tandrel

BENCHMARK_MAIN();
