// Which layer a Ctrl+click in a preview picks: the top-most one with a
// pixel at the point, seen through visibility, transparency, groups, layer
// masks and clipping.
#include <gtest/gtest.h>

#include "fixtures/psd_builder.h"
#include "imaging/layer_under_point.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using namespace fixtures;

// A layer over `rect` whose alpha is 0 at the document points `holes`.
LayerSpec WithHoles(LayerSpec layer, std::initializer_list<std::pair<int32_t, int32_t>> holes) {
  for (const auto& [x, y] : holes)
    layer.channels[0].plane[size_t(y - layer.rect.top) * size_t(layer.rect.Width()) + size_t(x - layer.rect.left)] = 0;
  return layer;
}

// A layer mask over `maskRect`, `value` everywhere in it, `outside` beyond it.
LayerSpec WithMask(LayerSpec layer, PsdRect maskRect, uint8_t value, uint8_t outside, uint8_t flags = 0) {
  ChannelSpec& mask = layer.channels.emplace_back();
  mask.id = -2;
  mask.plane.assign(PlaneSize(maskRect, 8), value);
  layer.maskData = MaskData20(maskRect, outside, flags);
  return layer;
}

// A group folder with its (empty) colour and transparency channels, so
// that a mask channel is one more than those.
LayerSpec FolderWithChannels(const std::string& name) {
  LayerSpec folder = GroupLayer(name);
  for (int16_t id = -1; id < 3; ++id) folder.channels.emplace_back().id = id;
  return folder;
}

LayerSpec Clipped(LayerSpec layer) {
  layer.clipping = 1;
  return layer;
}

LayerSpec Transparent(LayerSpec layer) {
  layer.opacity = 0;
  return layer;
}

// 40 x 20 pixels; file order, bottom-most first.
std::vector<uint8_t> Document() {
  DocumentSpec spec;
  spec.width = 40;
  spec.height = 20;
  spec.layers = {
      PlainLayer("Background", {0, 0, 40, 20}, 3, 0xFF),
      WithHoles(PlainLayer("Holey", {0, 0, 10, 10}), {{2, 2}}),
      PlainLayer("Hidden", {0, 0, 5, 5}).Hidden(),
      Transparent(PlainLayer("Opacity 0", {5, 0, 10, 5})),
      GroupEnd(),
      PlainLayer("Inside", {10, 0, 15, 5}),
      GroupLayer("Folder"),
      GroupEnd(),
      PlainLayer("In hidden folder", {15, 0, 20, 5}),
      GroupLayer("Hidden folder").Hidden(),
      GroupEnd(),
      PlainLayer("In masked folder", {20, 0, 25, 5}),
      WithMask(FolderWithChannels("Masked folder"), {20, 0, 25, 2}, 0, 255),
      WithMask(PlainLayer("Masked", {0, 10, 5, 15}), {0, 10, 5, 12}, 0, 255),
      WithMask(PlainLayer("Outside its mask", {5, 10, 10, 15}), {5, 10, 10, 11}, 255, 0),
      WithMask(PlainLayer("Mask disabled", {10, 10, 15, 15}), {10, 10, 15, 15}, 0, 0, 0x02),
      PlainLayer("Base", {25, 10, 30, 15}),
      Clipped(PlainLayer("Clipped", {25, 10, 35, 15})),
      PlainLayer("Off the canvas", {38, 18, 45, 25}),
  };
  return BuildPsd(spec);
}

TEST(LayerUnderPoint, PicksTheTopMostLayerWithAPixelThere) {
  const std::vector<uint8_t> file = Document();
  CPSDDocument doc;
  ASSERT_TRUE(doc.LoadFromMemory(file.data(), file.size())) << doc.LoadError().ToString();
  struct Case {
    int32_t x, y;
    const char* layer;  // nullptr: none
  };
  const Case cases[] = {
      {1, 1, "Holey"},                  // a hidden layer above does not count
      {2, 2, "Background"},             // alpha 0 there: the layer below
      {6, 1, "Holey"},                  // a layer at opacity 0 shows nothing
      {12, 2, "Inside"},                // a layer inside a group
      {17, 2, "Background"},            // a layer in a hidden group
      {22, 1, "Background"},            // under the group's mask
      {22, 3, "In masked folder"},      // the group mask's default colour lets it show
      {2, 10, "Background"},            // under the layer's mask
      {2, 13, "Masked"},                // beside the mask's rectangle: its default colour, white
      {7, 10, "Outside its mask"},      // inside a white mask
      {7, 12, "Background"},            // beside it: black by default
      {12, 12, "Mask disabled"},        // a disabled mask hides nothing
      {27, 12, "Clipped"},              // clipped over its base's pixels
      {32, 12, "Background"},           // past the base: the clipped layer shows nothing
      {39, 19, "Off the canvas"},
      {40, 5, nullptr},                 // right of the canvas
      {-1, 5, nullptr},
  };
  for (const Case& c : cases) {
    const CPSDLayer* layer = LayerUnderPoint(doc, c.x, c.y);
    EXPECT_EQ(layer ? layer->Name() : std::string("none"), c.layer ? c.layer : "none") << c.x << ", " << c.y;
  }
}

TEST(LayerUnderPoint, NothingWhereNoLayerHasAPixel) {
  DocumentSpec spec;
  spec.width = 8;
  spec.height = 8;
  spec.layers = {PlainLayer("Corner", {0, 0, 2, 2}), PlainLayer("Hidden", {0, 0, 8, 8}).Hidden()};
  const std::vector<uint8_t> file = BuildPsd(spec);
  CPSDDocument doc;
  ASSERT_TRUE(doc.LoadFromMemory(file.data(), file.size())) << doc.LoadError().ToString();
  EXPECT_EQ(LayerUnderPoint(doc, 1, 1), doc.RootLayers().Get(1));
  EXPECT_EQ(LayerUnderPoint(doc, 5, 5), nullptr);
}

// A file can nest groups thousands deep; the search must not use the call
// stack for it.
TEST(LayerUnderPoint, DeeplyNestedGroupsDoNotExhaustTheStack) {
  constexpr int kDepth = 16000;  // two records each: the file's layer count is 16-bit
  DocumentSpec spec;
  spec.width = 2;
  spec.height = 2;
  spec.layers.assign(kDepth, GroupEnd());
  spec.layers.push_back(PlainLayer("Deep", {1, 1, 2, 2}));
  for (int k = 0; k < kDepth; ++k) spec.layers.push_back(GroupLayer("G"));
  const std::vector<uint8_t> file = BuildPsd(spec);
  CPSDDocument doc;
  ASSERT_TRUE(doc.LoadFromMemory(file.data(), file.size())) << doc.LoadError().ToString();
  const CPSDLayer* layer = LayerUnderPoint(doc, 1, 1);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Name(), "Deep");
  EXPECT_EQ(LayerUnderPoint(doc, 0, 0), nullptr);
}

}  // namespace
}  // namespace tandrel
