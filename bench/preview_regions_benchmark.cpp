// The comparison window's preview with a great many changed regions: two
// 4000 x 30000 composites whose right side changes one pixel in every 9 x 9
// block (about 1.48 million regions), against the same canvas with one
// changed patch. One repaint of the joined preview in blink mode (the mode
// repaints on every tick), at Fit and zoomed in to 1, and the first frame
// after the threshold changes (the outlines drawn anew).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstring>
#include <memory>

#include "compare/composite_difference.h"
#include "platform/byte_block.h"
#include "ui/render.h"
#include "views/pixel_view_model.h"
#include "views/preview_model.h"

namespace tandrel {
namespace {

constexpr int32_t kWidth = 4000, kHeight = 30000;
constexpr int32_t kStep = 9;  // changed pixels this far apart stay regions of their own
constexpr int kPreviewWidth = 1540, kPreviewHeight = 440;

CByteBlock Composite(bool right, bool many) {
  CByteBlock block;
  if (!block.Allocate(size_t(kWidth) * kHeight * 4)) return block;
  uint8_t* p = block.data();
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x, p += 4) {
      p[0] = uint8_t(x / 16 * 3 + y / 12 * 5);
      p[1] = uint8_t(p[0] + 70);
      p[2] = uint8_t(p[0] + 140);
      p[3] = 255;
      const bool changed = many ? x % kStep == 0 && y % kStep == 0 : x >= 2000 && x < 2060 && y >= 15000 && y < 15040;
      if (right && changed) p[2] ^= 0xFF;
    }
  return block;
}

struct Previews {
  CPixelViewModel pixelView;
  CCompositeDifference difference;
  CRender left{110}, right{111};
  QImage frame{kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32_Premultiplied};

  explicit Previews(bool many) {
    CByteBlock a = Composite(false, many), b = Composite(true, many);
    difference.Compute({a.data(), kWidth, kHeight, int64_t{kWidth} * 4}, {b.data(), kWidth, kHeight, int64_t{kWidth} * 4},
                       0);
    pixelView.SetRegions(difference.Regions());
    pixelView.SetMode(PixelViewMode::kBlink);
    left.SetPixelView(&pixelView, &difference, &right);
    right.SetPixelView(&pixelView, &difference, nullptr);
    left.resize(kPreviewWidth, kPreviewHeight);
    right.resize(kPreviewWidth / 2, kPreviewHeight);
    left.AdoptImage(kWidth, kHeight, std::move(a), false);
    right.AdoptImage(kWidth, kHeight, std::move(b), false);
    left.SetTool(kPreviewToolFit);
  }
  void Tick() {
    pixelView.BlinkTick();
    left.PixelViewChanged();
    left.render(&frame);
  }
};

// One pair at a time: each holds about a gigabyte.
Previews& PairOf(bool many) {
  static std::unique_ptr<Previews> previews;
  static int made = -1;
  if (made != int(many)) {
    previews.reset();
    previews = std::make_unique<Previews>(many);
    made = int(many);
  }
  return *previews;
}

void BM_BlinkRepaint(benchmark::State& state) {
  Previews& p = PairOf(state.range(0) != 0);
  const bool zoomed = state.range(1) != 0;
  if (zoomed) {
    p.left.SetTool(kPreviewToolDrag);
    p.left.ZoomTo(1.0f, {kWidth / 2, kHeight / 2});
  } else {
    p.left.SetTool(kPreviewToolFit);
  }
  p.Tick();
  state.SetLabel(std::string(state.range(0) ? "many regions" : "one region") + (zoomed ? ", zoom 1" : ", fit"));
  state.counters["regions"] = double(p.difference.Regions().size());
  for (auto _ : state) p.Tick();
}
BENCHMARK(BM_BlinkRepaint)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// A new threshold: counted again, the outlines drawn anew at Fit.
void BM_ThresholdFrame(benchmark::State& state) {
  Previews& p = PairOf(state.range(0) != 0);
  p.left.SetTool(kPreviewToolFit);
  state.SetLabel(state.range(0) ? "many regions" : "one region");
  int threshold = 0;
  for (auto _ : state) {
    state.PauseTiming();
    threshold = threshold == 0 ? 1 : 0;
    p.difference.SetThreshold(threshold);
    p.pixelView.SetRegions(p.difference.Regions());
    state.ResumeTiming();
    p.left.PixelViewChanged();
    p.left.render(&p.frame);
  }
}
BENCHMARK(BM_ThresholdFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
  // Painted off screen: no display needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
