// Layers whose thumbnails are rendered once for both sides: alike only when
// everything the renderer reads is the same, and the checks carried over to
// the twin give the verdict its own check would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/broken_planes.h"
#include "fixtures/psd_builder.h"
#include "imaging/layer_item_factory.h"
#include "imaging/path_block.h"
#include "imaging/thumbnail_twins.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using namespace fixtures;

// RGB, 24 x 20: a PackBits layer with a layer mask and a ZIP layer with a
// vector mask.
DocumentSpec TwinDesign(const std::function<void(DocumentSpec&)>& change = {}) {
  // The change callback runs only after both layers are in place, so a case may edit any field or
  // replace the layers outright. The Masked layer's rect {2, 2, 22, 18} makes planes of 20 x 16
  // samples.
  DocumentSpec spec;
  spec.width = 24;
  spec.height = 20;
  LayerSpec masked = RleLayer("Masked", {2, 2, 22, 18}, 7);
  ChannelSpec mask;
  mask.id = -2;
  mask.compression = 1;
  // The mask plane holds 10 x 8 = 80 samples, the size of the mask rect {4, 4, 14, 12} given to
  // MaskData20 below.
  for (int i = 0; i < 10 * 8; ++i) mask.plane.push_back(uint8_t(i * 3));
  masked.channels.push_back(mask);
  masked.maskData = MaskData20({4, 4, 14, 12});
  LayerSpec outlined = ZipLayer("Outlined", {0, 0, 24, 20}, 9);
  testing_paths::PathBlock outline;
  // A closed subpath of four knots, stored as the layer's vmsk info block.
  outline.Square(0, 4);
  outlined.Info("vmsk", outline.Data());
  spec.layers = {masked, outlined};
  if (change) change(spec);
  return spec;
}

// EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions that return
// void.
std::unique_ptr<CPSDDocument> LoadPending(const std::vector<uint8_t>& bytes) {
  auto document = std::make_unique<CPSDDocument>();
  document->LeavePlaneChecksPending(true);
  EXPECT_TRUE(document->LoadFromMemory(bytes.data(), bytes.size()));
  return document;
}

// Finds the first layer with the name; on a miss it records a failure and hands back the front
// layer, so the caller still gets a reference and the test goes on.
const CPSDLayer& LayerNamed(const CPSDDocument& document, const std::string& name) {
  for (const auto& layer : document.layers)
    if (layer->Name() == name) return *layer;
  ADD_FAILURE() << name;
  return *document.layers.front();
}

TEST(ThumbnailTwinsTest, AlikeOnlyWhereEverythingTheRendererReadsIsTheSame) {
  struct Case {
    const char* what;
    std::function<void(DocumentSpec&)> change;
    bool alike;
    // Only bytes of the colour or layer mask planes differ: a caller that
    // vouches for those is believed.
    bool vouchedBytesOnly = false;
  };
  // Adding a layer and changing opacity still count as alike, so neither is something the
  // thumbnail comparison reads. A different storage compression or channel order does count, even
  // with the same pixels.
  const Case cases[] = {
      {"the same file", {}, true},
      {"another layer added", [](DocumentSpec& s) { s.layers.push_back(PlainLayer("More", {0, 0, 4, 4})); }, true},
      {"layer opacity", [](DocumentSpec& s) { s.layers[0].opacity = 10; }, true},
      {"document wider", [](DocumentSpec& s) { s.width = 26; }, false},
      {"layer moved", [](DocumentSpec& s) { s.layers[0].rect = {3, 2, 23, 18}; }, false},
      {"one sample",
       [](DocumentSpec& s) {
         // Flips the low bit of one colour sample and re-encodes the plane as PackBits at the
         // layer's 20 x 16. The file stays well formed and differs only in that sample.
         ChannelSpec& c = s.layers[0].channels[1];
         c.plane[5] ^= 1;
         c.encoded = EncodePlane(c.plane, 1, 20, 16);
       },
       false, true},
      {"same pixels stored as ZIP",
       [](DocumentSpec& s) {
         // Only the colour channels are re-encoded; the layer mask (id -2) keeps its PackBits
         // data.
         for (ChannelSpec& c : s.layers[0].channels) {
           if (c.id == -2) continue;
           c.compression = 2;
           c.encoded = EncodePlane(c.plane, 2, 20, 16);
         }
       },
       false},
      {"channels in another order", [](DocumentSpec& s) { std::swap(s.layers[0].channels[1], s.layers[0].channels[2]); },
       false},
      {"layer mask moved", [](DocumentSpec& s) { s.layers[0].maskData = MaskData20({5, 4, 15, 12}); }, false},
      {"layer mask sample", [](DocumentSpec& s) { s.layers[0].channels.back().plane[0] ^= 0x80; }, false, true},
      {"vector mask other shape",
       [](DocumentSpec& s) {
         // Swaps the bytes of Outlined's last info block, the vmsk block added in TwinDesign, for
         // a three-knot closed path.
         testing_paths::PathBlock triangle;
         triangle.Square(0, 3);
         s.layers[1].infoBlocks.back().data = triangle.Data();
       },
       false},
      {"16-bit document",
       [](DocumentSpec& s) {
         // Both layers are rebuilt with the same names and rects, so LayerNamed still finds them.
         s.depth = 16;
         s.layers = {PlainLayer("Masked", {2, 2, 22, 18}, 3, 0x80, 1, 16),
                     PlainLayer("Outlined", {0, 0, 24, 20}, 3, 0x80, 2, 16)};
       },
       false},
  };
  // The left document is loaded once and compared against every changed right document.
  const std::vector<uint8_t> leftBytes = BuildPsd(TwinDesign());
  const std::unique_ptr<CPSDDocument> left = LoadPending(leftBytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> rightBytes = BuildPsd(TwinDesign(c.change));
    const std::unique_ptr<CPSDDocument> right = LoadPending(rightBytes);
    bool alike = true;
    for (const char* name : {"Masked", "Outlined"}) {
      const CPSDLayer& a = LayerNamed(*left, name);
      const CPSDLayer& b = LayerNamed(*right, name);
      EXPECT_EQ(ThumbnailsAlike(a, b), ThumbnailsAlike(b, a)) << name;
      // A case's expectation covers the whole document: it is alike only if both layers are.
      alike = alike && ThumbnailsAlike(a, b);
      // Every field is still compared.
      EXPECT_EQ(ThumbnailsAlike(a, b, true), ThumbnailsAlike(a, b) || c.vouchedBytesOnly) << name;
      // The renderer check runs only for pairs judged alike.
      if (!ThumbnailsAlike(a, b)) continue;
      // Alike means the renderer gives the same bytes.
      CLayerItemFactory factories[2];
      LayerThumbnails made[2];
      factories[0].Prepare(*left);
      factories[1].Prepare(*right);
      ASSERT_TRUE(factories[0].RenderThumbnails(a, made[0]) && factories[1].RenderThumbnails(b, made[1]));
      EXPECT_EQ(made[0].layer, made[1].layer) << name;
      // Each of the two layers carries one mask, a layer mask or a vector mask, so only the first
      // mask is compared.
      ASSERT_EQ(made[0].maskCount, 1) << name;
      EXPECT_EQ(made[0].masks[0], made[1].masks[0]) << name;
    }
    EXPECT_EQ(alike, c.alike);
  }
}

// The planes the left layer's thumbnails checked are noted sound on the
// right, with what the check found of short PackBits rows; a broken plane
// stays pending on both sides and fails both files as a check at load does.
TEST(ThumbnailTwinsTest, ChecksCarryOverToTheTwinWithTheirVerdict) {
  // sound is the verdict of an ordinary load that checks every plane at once.
  struct Case {
    const char* what;
    LayerSpec layer;
    bool sound;
  };
  LayerSpec shortRows = RleLayer("Twin", {0, 0, 8, 6}, 3);
  // PackBits data starts with one 16-bit big-endian byte count per row: six counts of 2 in 12
  // bytes.
  std::vector<uint8_t> packed(6 * 2, 0);
  for (int row = 0; row < 6; ++row) packed[size_t(row) * 2 + 1] = 2;
  // Header 0xFC is -4, so the next byte is repeated 1 - (-4) = 5 times, giving 5 samples for a row
  // 8 wide.
  for (int row = 0; row < 6; ++row) packed.insert(packed.end(), {0xFC, uint8_t(row * 30)});  // 5 of 8 bytes
  shortRows.channels[1].encoded = packed;
  const Case cases[] = {
      {"PackBits", RleLayer("Twin", {1, 1, 20, 15}, 4), true},
      {"ZIP", ZipLayer("Twin", {1, 1, 20, 15}, 4), true},
      {"PackBits rows that unpack short", shortRows, true},
      {"ZIP broken deep", ZipLayer("Twin", {1, 1, 20, 15}, 4, 0), false},
      {"PackBits row broken", RleLayer("Twin", {1, 1, 20, 15}, 4, -1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentSpec spec;
    spec.width = 24;
    spec.height = 20;
    spec.layers = {c.layer};
    const std::vector<uint8_t> bytes = BuildPsd(spec);
    // A normal load is the reference for the verdict, for the short-row flags and for the error
    // text.
    CPSDDocument checked;
    EXPECT_EQ(checked.LoadFromMemory(bytes.data(), bytes.size()), c.sound);
    const std::unique_ptr<CPSDDocument> sides[2] = {LoadPending(bytes), LoadPending(bytes)};
    const CPSDLayer& a = LayerNamed(*sides[0], "Twin");
    const CPSDLayer& b = LayerNamed(*sides[1], "Twin");
    ASSERT_TRUE(ThumbnailsAlike(a, b));
    CLayerItemFactory factory;
    factory.Prepare(*sides[0]);
    LayerThumbnails made;
    // The result is not checked, since a broken plane may make rendering fail. Rendering runs the
    // checks of the planes it reads on the left side only.
    factory.RenderThumbnails(a, made);
    CarrySoundPlanes(a, b);
    for (size_t k = 0; k < a.channels.size(); ++k) {
      SCOPED_TRACE(k);
      // Each right plane must end up pending exactly when its left counterpart is. A broken plane
      // therefore stays pending on both sides.
      EXPECT_EQ(sides[1]->PlaneCheckPending(b.ChannelPlane(k)), sides[0]->PlaneCheckPending(a.ChannelPlane(k)));
      if (!c.sound) continue;
      EXPECT_FALSE(sides[1]->PlaneCheckPending(b.ChannelPlane(k)));
      // The carried-over short-row flag must equal what the full check at load found for that
      // channel.
      EXPECT_EQ(sides[1]->PlaneRowsFull(b.ChannelPlane(k)), checked.layers[0]->ChannelPlane(k).rowsFull);
    }
    for (const auto& side : sides) {
      // Finishing the remaining checks must fail or succeed with the same message as the check at
      // load, on both sides.
      EXPECT_EQ(side->FinishPendingChecks(), c.sound);
      EXPECT_EQ(side->LoadError().ToString(), checked.LoadError().ToString());
    }
  }
}

}  // namespace
}  // namespace tandrel
