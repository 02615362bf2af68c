// Aligning two generated documents of about 2,000 layers, with the indexed
// search and with the plain linear search, for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "compare/layer_alignment.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using Mode = CChildListIndex::Mode;

class GeneratedDocument {
 public:
  CPSDLayer* Add(const std::string& name, CPSDLayer* parent, bool group) {
    doc.layers.push_back(std::make_unique<CPSDLayer>(&doc));
    CPSDLayer* layer = doc.layers.back().get();
    layer->SetName(name.data(), static_cast<uint32_t>(name.size()));
    if (group) layer->infoBlocks.push_back(CPSDInfoBlock{{'l', 's', 'c', 't'}, {0, 0, 0, 1}});
    if (parent)
      layer->SetParent(parent);
    else
      doc.rootLayers.Push(layer);
    return layer;
  }
  CPSDDocument doc;
};

// Moves the child at index from to index to inside one child list.
void MoveChild(CPointerArray<CPSDLayer>& list, int32_t from, int32_t to) {
  CPointerArray<CPSDLayer> reordered;
  CPSDLayer* moved = list.Get(from);
  for (int32_t k = 0; k < list.Count(); ++k) {
    if (k == to && to < from) reordered.Push(moved);
    if (k != from) reordered.Push(list.Get(k));
    if (k == to && to >= from) reordered.Push(moved);
  }
  list.CopyFrom(reordered);
}

enum Shape { kNested = 0, kFlat = 1, kFlatReversed = 2, kFlatRenamed = 3 };

// Nested: 10 groups of 10 groups of 19 layers (2,110 records). Flat: 2,000
// layers at the top level. The right document has a few moves: one top-level
// item, one layer inside a group (or five more layers when flat), and one
// renamed layer. The last two shapes are the walk's worst cases: the right
// document's order reversed, and every name changed.
std::pair<std::unique_ptr<GeneratedDocument>, std::unique_ptr<GeneratedDocument>> MakePair(Shape shape) {
  const bool nested = shape == kNested;
  auto make = [nested](const std::string& prefix) {
    auto g = std::make_unique<GeneratedDocument>();
    if (!nested) {
      for (int k = 0; k < 2000; ++k) g->Add(prefix + std::to_string(k), nullptr, false);
      return g;
    }
    for (int a = 0; a < 10; ++a) {
      CPSDLayer* top = g->Add("Group " + std::to_string(a), nullptr, true);
      for (int b = 0; b < 10; ++b) {
        CPSDLayer* sub = g->Add("Group " + std::to_string(a) + "." + std::to_string(b), top, true);
        for (int c = 0; c < 19; ++c) g->Add("Layer " + std::to_string(c), sub, false);
      }
    }
    return g;
  };
  auto left = make("Layer ");
  auto right = make(shape == kFlatRenamed ? "Renamed " : "Layer ");
  CPointerArray<CPSDLayer>& top = right->doc.rootLayers;
  if (shape == kFlatReversed) {
    CPointerArray<CPSDLayer> reversed;
    for (int32_t k = top.Count() - 1; k >= 0; --k) reversed.Push(top.Get(k));
    top.CopyFrom(reversed);
    return {std::move(left), std::move(right)};
  }
  if (shape == kFlatRenamed) return {std::move(left), std::move(right)};
  MoveChild(top, 2, top.Count() - 1);
  if (nested) {
    CPSDLayer* sub = top.Get(0)->children.Get(3);
    MoveChild(sub->children, 0, 12);
    sub->children.Get(5)->name = "Renamed";
  } else {
    for (int k = 0; k < 5; ++k) MoveChild(top, 100 + k * 300, 50 + k * 350);
    top.Get(999)->name = "Renamed";
  }
  return {std::move(left), std::move(right)};
}

void BM_AlignBothBoxes(benchmark::State& state) {
  const Shape shape = static_cast<Shape>(state.range(0));
  const Mode mode = state.range(1) != 0 ? Mode::Indexed : Mode::Linear;
  auto [left, right] = MakePair(shape);
  LayerItemList leftRows, rightRows;
  for (auto _ : state) {
    BuildComparison(&left->doc, &right->doc, false, leftRows, {}, mode);
    BuildComparison(&right->doc, &left->doc, true, rightRows, {}, mode);
    benchmark::DoNotOptimize(leftRows.data());
    benchmark::DoNotOptimize(rightRows.data());
  }
  state.counters["rows"] = static_cast<double>(leftRows.size());
  const char* const names[] = {"nested, few moves", "flat, few moves", "flat, reversed", "flat, all renamed"};
  state.SetLabel(std::string(names[shape]) + (mode == Mode::Indexed ? ", indexed" : ", linear"));
}

BENCHMARK(BM_AlignBothBoxes)
    ->ArgNames({"shape", "indexed"})
    ->ArgsProduct({{kNested, kFlat, kFlatReversed, kFlatRenamed}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tandrel

BENCHMARK_MAIN();
