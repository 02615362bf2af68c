// The comparison window's preview frames on two 4000 x 3000 composites, at a
// typical window size (1600 x 1000: previews of 770 x 440, the joined one of
// 1540 x 440), fitted: one frame after switching to each pixel mode, and one
// frame after moving each slider (threshold, onion opacity, swipe divider).
// Frames are painted off screen through the preview's own paint code.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>
#include <vector>

#include "compare/composite_difference.h"
#include "generated_documents.h"
#include "ui/render.h"
#include "views/pixel_view_model.h"
#include "views/preview_model.h"

namespace tandrel {
namespace {

using namespace bench;

constexpr int kPreviewWidth = 770, kJoinedWidth = 1540, kPreviewHeight = 440;

// Soft bands of colour, straight blue-green-red-alpha; the right one
// repaints a few blocks, and a band along the top is half transparent.
std::vector<uint8_t> MakeComposite(bool right) {
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
      for (int c = 0; c < 3; ++c) {
        uint8_t v = uint8_t((x / 16) * 3 + (y / 12) * 5 + c * 70);
        if (right && ((x / 300 + y / 200) % 11 == 0) && x % 300 < 120 && y % 200 < 80) v = uint8_t(v + 9);
        p[c] = v;
      }
      p[3] = y < 200 ? 128 : 255;
    }
  return pixels;
}

// Both previews as the window wires them, the pair compared.
struct Previews {
  std::vector<uint8_t> leftPixels = MakeComposite(false), rightPixels = MakeComposite(true);
  CPixelViewModel pixelView;
  CCompositeDifference difference;
  CRender left{110}, right{111};
  QImage frame;

  Previews() {
    const BgraImage a{leftPixels.data(), kWidth, kHeight, int64_t{kWidth} * 4};
    const BgraImage b{rightPixels.data(), kWidth, kHeight, int64_t{kWidth} * 4};
    difference.Compute(a, b, 0);
    pixelView.SetRegions(difference.Regions());
    left.SetPixelView(&pixelView, &difference, &right);
    right.SetPixelView(&pixelView, &difference, nullptr);
    for (CRender* preview : {&left, &right}) preview->resize(kPreviewWidth, kPreviewHeight);
    left.SetImage(kWidth, kHeight, 32, leftPixels.data());
    right.SetImage(kWidth, kHeight, 32, rightPixels.data());
    for (CRender* preview : {&left, &right}) preview->SetTool(kPreviewToolFit);
  }
  // What the view does on a mode switch: the joined preview takes both
  // panes' width in the one-preview modes.
  void SwitchTo(PixelViewMode mode) {
    pixelView.SetMode(mode);
    left.resize(pixelView.OnePreview() ? kJoinedWidth : kPreviewWidth, kPreviewHeight);
    left.SetTool(kPreviewToolFit);
    left.PixelViewChanged();
    right.PixelViewChanged();
  }
  // One frame of every preview shown.
  void Paint() {
    Paint(left);
    if (!pixelView.OnePreview()) Paint(right);
  }
  void Paint(CRender& preview) {
    if (frame.size() != preview.size()) frame = QImage(preview.size(), QImage::Format_ARGB32_Premultiplied);
    preview.render(&frame);
  }
};

Previews& Shared() {
  static Previews previews;
  return previews;
}

const char* kModeNames[] = {"", "side_by_side", "difference", "swipe", "onion_skin", "blink"};

// Switching from side by side to the mode and painting: the first frame of a mode.
void BM_SwitchModeFrame(benchmark::State& state) {
  Previews& p = Shared();
  const auto mode = PixelViewMode(state.range(0));
  state.SetLabel(kModeNames[state.range(0)]);
  for (auto _ : state) {
    state.PauseTiming();
    p.SwitchTo(PixelViewMode::kSideBySide);
    p.Paint();
    state.ResumeTiming();
    p.SwitchTo(mode);
    p.Paint();
  }
}
BENCHMARK(BM_SwitchModeFrame)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The difference mode's first frame with the previews zoomed in to 2 (image
// pixels drawn as blocks, no averaged image).
void BM_SwitchToDifferenceZoomedIn(benchmark::State& state) {
  Previews& p = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    p.SwitchTo(PixelViewMode::kSideBySide);
    // A new image forgets every grey made from the old one.
    p.left.SetImage(kWidth, kHeight, 32, p.leftPixels.data());
    p.right.SetImage(kWidth, kHeight, 32, p.rightPixels.data());
    for (CRender* preview : {&p.left, &p.right}) {
      preview->SetTool(kPreviewToolDrag);
      preview->ZoomTo(2.0f, {kWidth / 2, kHeight / 2});
    }
    p.Paint();
    state.ResumeTiming();
    p.pixelView.SetMode(PixelViewMode::kDifference);
    p.left.PixelViewChanged();
    p.right.PixelViewChanged();
    p.Paint();
  }
  for (CRender* preview : {&p.left, &p.right}) preview->SetTool(kPreviewToolFit);
}
BENCHMARK(BM_SwitchToDifferenceZoomedIn)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame in a mode whose picture did not change (a repaint).
void BM_RepaintFrame(benchmark::State& state) {
  Previews& p = Shared();
  p.SwitchTo(PixelViewMode(state.range(0)));
  p.Paint();
  state.SetLabel(kModeNames[state.range(0)]);
  for (auto _ : state) p.Paint();
}
BENCHMARK(BM_RepaintFrame)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The threshold slider: count again, then the frame of both previews.
void BM_ThresholdChangeFrame(benchmark::State& state) {
  Previews& p = Shared();
  p.SwitchTo(PixelViewMode::kDifference);
  p.Paint();
  int threshold = 0;
  for (auto _ : state) {
    threshold = threshold == 0 ? 5 : 0;
    p.difference.SetThreshold(threshold);
    p.pixelView.SetRegions(p.difference.Regions());
    p.left.PixelViewChanged();
    p.right.PixelViewChanged();
    p.Paint();
  }
}
BENCHMARK(BM_ThresholdChangeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The onion skin's opacity slider and the swipe divider: one frame each.
void BM_OnionOpacityFrame(benchmark::State& state) {
  Previews& p = Shared();
  p.SwitchTo(PixelViewMode::kOnionSkin);
  p.Paint();
  int opacity = 50;
  for (auto _ : state) {
    opacity = opacity == 50 ? 60 : 50;
    p.pixelView.SetOnionOpacity(opacity);
    p.left.PixelViewChanged();
    p.Paint();
  }
}
BENCHMARK(BM_OnionOpacityFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SwipeDividerFrame(benchmark::State& state) {
  Previews& p = Shared();
  p.SwitchTo(PixelViewMode::kSwipe);
  p.Paint();
  int32_t x = 0;
  for (auto _ : state) {
    x = (x + 37) % kJoinedWidth;
    p.pixelView.DragSwipeTo(x, kJoinedWidth);
    p.Paint();
  }
}
BENCHMARK(BM_SwipeDividerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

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
