// Two 4000 x 3000 composites: the time to compare them (differences, count
// and regions), to count again for another threshold, and, for scale, to
// convert one document's composite to 32-bit pixels.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "compare/composite_difference.h"
#include "fixtures/psd_builder.h"
#include "generated_documents.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

using namespace bench;

// Soft bands of colour; the right document repaints a few blocks and shifts
// one by a pixel.
std::vector<uint8_t> MakeComposite(bool right) {
  std::vector<uint8_t> planes(size_t(kWidth) * kHeight * 3);
  for (int c = 0; c < 3; ++c)
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        uint8_t v = uint8_t((x / 16) * 3 + (y / 12) * 5 + c * 70);
        if (right && ((x / 300 + y / 200) % 11 == 0) && x % 300 < 120 && y % 200 < 80) v = uint8_t(v + 9);
        if (right && x >= 2001 && x < 2801 && y >= 1000 && y < 1600) v = uint8_t((x - 1) / 16 * 3 + (y / 12) * 5 + c * 70);
        planes[size_t(c) * kWidth * kHeight + size_t(y) * kWidth + size_t(x)] = v;
      }
  return planes;
}

std::unique_ptr<CPSDDocument> MakeDocument(bool right, std::vector<uint8_t>& bytes) {
  fixtures::DocumentSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.compositeCompression = 1;
  spec.composite = MakeComposite(right);
  bytes = fixtures::BuildPsd(spec);
  auto document = std::make_unique<CPSDDocument>();
  if (!document->LoadFromMemory(bytes.data(), bytes.size())) throw std::runtime_error("generated document");
  document->CompositeData();  // decoded once, as the previews have it
  return document;
}

struct Pair {
  std::vector<uint8_t> leftBytes, rightBytes;
  std::unique_ptr<CPSDDocument> left = MakeDocument(false, leftBytes), right = MakeDocument(true, rightBytes);
  std::vector<uint8_t> leftPixels = Pixels(*left), rightPixels = Pixels(*right);

  static std::vector<uint8_t> Pixels(const CPSDDocument& document) {
    std::vector<uint8_t> pixels(size_t(document.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, nullptr)));
    document.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, pixels.data());
    return pixels;
  }
  BgraImage Left() const { return {leftPixels.data(), kWidth, kHeight, int64_t{kWidth} * 4}; }
  BgraImage Right() const { return {rightPixels.data(), kWidth, kHeight, int64_t{kWidth} * 4}; }
};

Pair& SharedPair() {
  static Pair pair;
  return pair;
}

void BM_ConvertOneComposite(benchmark::State& state) {
  const CPSDDocument& document = *SharedPair().left;
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    document.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ConvertOneComposite)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same from the file's bytes: the composite's RLE planes decoded, then
// converted (what the first preview of a document does).
void BM_DecodeAndConvertOneComposite(benchmark::State& state) {
  const Pair& pair = SharedPair();
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    state.PauseTiming();
    CPSDDocument document;
    if (!document.LoadFromMemory(pair.leftBytes.data(), pair.leftBytes.size())) state.SkipWithError("load");
    state.ResumeTiming();
    document.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DecodeAndConvertOneComposite)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_CompositeDifference(benchmark::State& state) {
  const Pair& pair = SharedPair();
  CCompositeDifference difference;
  for (auto _ : state) {
    if (!difference.Compute(pair.Left(), pair.Right(), int(state.range(0)))) state.SkipWithError("out of memory");
    benchmark::DoNotOptimize(difference.Regions().data());
  }
  state.counters["changed"] = double(difference.ChangedCount());
  state.counters["regions"] = double(difference.Regions().size());
}
BENCHMARK(BM_CompositeDifference)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_AnotherThreshold(benchmark::State& state) {
  const Pair& pair = SharedPair();
  CCompositeDifference difference;
  difference.Compute(pair.Left(), pair.Right(), 0);
  int threshold = 0;
  for (auto _ : state) {
    threshold = threshold == 0 ? 8 : 0;
    difference.SetThreshold(threshold);
    benchmark::DoNotOptimize(difference.Regions().data());
  }
}
BENCHMARK(BM_AnotherThreshold)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// What a preview does on every repaint: the changed pixels of the whole canvas
// shrunk to a 1000 x 750 screen area.
void BM_ShrinkChangedForScreen(benchmark::State& state) {
  const Pair& pair = SharedPair();
  CCompositeDifference difference;
  difference.Compute(pair.Left(), pair.Right(), 0);
  std::vector<uint8_t> screen(1000 * 750);
  for (auto _ : state) {
    difference.ReduceChanged({0, 0, kWidth, kHeight}, 1000, 750, screen.data());
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_ShrinkChangedForScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same for the window's shaded difference view: the largest change under
// each screen pixel.
void BM_ShrinkMagnitudesForScreen(benchmark::State& state) {
  const Pair& pair = SharedPair();
  CCompositeDifference difference;
  difference.Compute(pair.Left(), pair.Right(), 0);
  std::vector<uint8_t> screen(1000 * 750);
  for (auto _ : state) {
    difference.ReduceMagnitudes({0, 0, kWidth, kHeight}, 1000, 750, screen.data());
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_ShrinkMagnitudesForScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace tandrel

BENCHMARK_MAIN();
