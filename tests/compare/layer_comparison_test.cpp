/*
 * Checks IsSameLayer, the record-by-record equality test, on hand-built and on loaded layers. A
 * table builds the same 2 x 2 layer in two documents, asserts they match, applies one change to
 * the right-hand record and expects a difference only for visibility, rectangle, channel count,
 * channel planes and the two masks. Opacity, blend mode, clipping, other flags, mask settings,
 * name and extra info blocks must not matter. Single tests cover document depth, empty channels,
 * whose ids pick the skipped mask channel, and groups, and a fixture loads layers from built PSD
 * bytes so stored compression differs while decoded pixels agree or differ by one byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "compare/layer_comparison.h"
#include "fixtures/compare_test_support.h"
#include "fixtures/psd_builder.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using testing_support::TestDocument;

// A 2 x 2 layer with transparency, three colour channels and a user mask channel.
CPSDLayer* AddPixelLayer(TestDocument& doc) {
  CPSDLayer* layer = doc.AddLayer("A");
  // Rectangle 1, 1, 3, 3 is 2 x 2, so each channel plane below holds exactly four bytes.
  layer->rect = PsdRect{1, 1, 3, 3};
  // The table depends on this order: channels[0] is id -1, channels[1] to [3] are ids 0 to 2, and
  // channels[4] is the user mask id -2.
  const int16_t ids[] = {-1, 0, 1, 2, -2};
  for (int16_t id : ids) {
    CPSDChannel channel;
    channel.id = id;
    // The last byte is 40 + id, for example 39 for id -1 and 42 for id 2, so no two planes are
    // alike.
    channel.data = {10, 20, 30, static_cast<uint8_t>(40 + id)};
    layer->channels.push_back(channel);
  }
  layer->layerMask = std::make_unique<CPSDMaskImage>();
  layer->layerMask->rect = PsdRect{0, 0, 2, 1};
  layer->layerMask->data = {0, 255};
  layer->vectorMask = std::make_unique<CPSDMaskImage>();
  layer->vectorMask->rect = PsdRect{0, 0, 4, 4};
  layer->vectorMask->data = {0, 0, 0, 3, 1, 2, 3, 4};
  return layer;
}

// One table row: a label, an edit to the right-hand record, and whether IsSameLayer must still
// report a match afterwards.
struct ChangeCase {
  const char* what;
  std::function<void(CPSDLayer&)> change;  // applied to the right-hand record
  bool same;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class LayerComparisonTable : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(LayerComparisonTable, OneChange) {
  TestDocument leftDoc, rightDoc;
  CPSDLayer& left = *AddPixelLayer(leftDoc);
  CPSDLayer& right = *AddPixelLayer(rightDoc);
  // Without this baseline a false result below could come from the fixture rather than from the
  // one change.
  ASSERT_TRUE(IsSameLayer(right, left)) << "identical records";
  GetParam().change(right);
  // Arguments follow the order the alignment uses: the changed right-hand record first, the
  // untouched left second.
  EXPECT_EQ(IsSameLayer(right, left), GetParam().same);
}

// Flag 0x02 is the only flag bit expected to count; the other flags case toggles 0x01 and 0x08 and
// still expects a match.
const ChangeCase kChanges[] = {
    {"hidden on one side", [](CPSDLayer& l) { l.flags |= 0x02; }, false},
    {"moved by one pixel", [](CPSDLayer& l) { l.rect.left += 1; l.rect.right += 1; }, false},
    {"resized", [](CPSDLayer& l) { l.rect.bottom += 1; }, false},
    {"a channel more", [](CPSDLayer& l) { l.channels.push_back(CPSDChannel{}); }, false},
    {"one colour byte", [](CPSDLayer& l) { l.channels[2].data[3] ^= 1; }, false},
    {"transparency byte", [](CPSDLayer& l) { l.channels[0].data[0] ^= 1; }, false},
    {"plane missing on one side", [](CPSDLayer& l) { l.channels[1].data.clear(); }, false},
    {"plane shorter on one side", [](CPSDLayer& l) { l.channels[1].data.pop_back(); }, false},
    {"channel ids are not compared", [](CPSDLayer& l) { l.channels[1].id = 7; }, true},
    {"mask channel plane is left to the mask", [](CPSDLayer& l) { l.channels[4].data[0] ^= 1; }, true},
    {"layer mask missing", [](CPSDLayer& l) { l.layerMask.reset(); }, false},
    {"layer mask moved", [](CPSDLayer& l) { l.layerMask->rect.top = 1; l.layerMask->rect.bottom = 2; }, false},
    {"layer mask byte", [](CPSDLayer& l) { l.layerMask->data[1] = 254; }, false},
    {"layer mask longer", [](CPSDLayer& l) { l.layerMask->data.push_back(0); }, false},
    {"vector mask missing", [](CPSDLayer& l) { l.vectorMask.reset(); }, false},
    {"vector mask byte", [](CPSDLayer& l) { l.vectorMask->data[7] = 5; }, false},
    {"opacity", [](CPSDLayer& l) { l.opacity = 10; }, true},
    {"blend mode", [](CPSDLayer& l) { std::memcpy(l.blendModeKey, "mul ", 4); }, true},
    {"clipping", [](CPSDLayer& l) { l.clipping = 1; }, true},
    {"other flags", [](CPSDLayer& l) { l.flags ^= 0x01 | 0x08; }, true},
    {"mask default colour and flags", [](CPSDLayer& l) { l.maskDefaultColor = 255; l.maskFlags = 2; }, true},
    {"name", [](CPSDLayer& l) { l.name = "other"; }, true},
    {"other additional information", [](CPSDLayer& l) { l.infoBlocks.push_back(CPSDInfoBlock{{'l', 'u', 'n', 'i'}, {1}}); },
     true},
};

INSTANTIATE_TEST_SUITE_P(Checks, LayerComparisonTable, ::testing::ValuesIn(kChanges));

TEST(LayerComparison, DifferentDocumentDepthDiffers) {
  TestDocument eight(8), sixteen(16);
  CPSDLayer* a = eight.AddLayer("A");
  CPSDLayer* b = sixteen.AddLayer("A");
  // Depth belongs to the document, not the record, yet both call orders must report a difference
  // for otherwise identical layers.
  EXPECT_FALSE(IsSameLayer(*b, *a));
  EXPECT_FALSE(IsSameLayer(*a, *b));
}

TEST(LayerComparison, EmptyLayersAreEqual) {
  TestDocument left, right;
  CPSDLayer* a = left.AddLayer("A");
  CPSDLayer* b = right.AddLayer("A");
  // Four default channels with empty planes on each side; empty against empty counts as equal.
  a->channels.resize(4);
  b->channels.resize(4);
  EXPECT_TRUE(IsSameLayer(*b, *a));
}

// The mask channel is skipped by the id of the record the test is called on:
// the alignment calls it on the right-hand record.
TEST(LayerComparison, MaskChannelSkippedByTheCalledRecordsId) {
  TestDocument leftDoc, rightDoc;
  CPSDLayer& left = *AddPixelLayer(leftDoc);
  CPSDLayer& right = *AddPixelLayer(rightDoc);
  // On the left the former mask channel now carries id 3, so only that side treats it as an
  // ordinary channel.
  left.channels[4].id = 3;
  left.channels[4].data[0] ^= 1;
  // Called on right, whose channels[4] still has id -2, the flipped byte is skipped; called on
  // left it is compared and differs.
  EXPECT_TRUE(IsSameLayer(right, left));
  EXPECT_FALSE(IsSameLayer(left, right));
}

// Groups compare their own record only; children make their own rows.
TEST(LayerComparison, GroupsCompareTheirOwnRecord) {
  auto left = TestDocument::FromOutline("G(A)");
  auto right = TestDocument::FromOutline("G(A B)");
  // The extra child B changes nothing for G; only a change to G's own record, hiding it with flag
  // 0x02, does.
  EXPECT_TRUE(IsSameLayer(*right->Find("G"), *left->Find("G")));
  right->Find("G")->flags |= 0x02;
  EXPECT_FALSE(IsSameLayer(*right->Find("G"), *left->Find("G")));
}

}  // namespace
}  // namespace tandrel

namespace tandrel {
namespace {

// Stored planes from real files: the comparison decodes only when the stored
// bytes differ, and then compares the decoded rows.
class StoredPlaneComparison : public ::testing::Test {
 protected:
  // Each plane is 40 x 30 = 1200 bytes.
  static constexpr int32_t kWidth = 40, kHeight = 30;

  static std::vector<uint8_t> Plane(int id) {
    std::vector<uint8_t> plane(size_t(kWidth) * kHeight);
    // Each value repeats for seven bytes and then steps by 3, offset by 40 per channel id and
    // wrapping in uint8_t: id -1 starts at 0, id 2 at 120.
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = uint8_t((i / 7) * 3 + size_t(id + 1) * 40);
    return plane;
  }

  // A document with one layer whose four channels are stored with the given
  // compressions; `edit` changes the decoded planes first.
  static void Load(CPSDDocument& doc, std::vector<uint16_t> compressions,
                   const std::function<void(std::vector<std::vector<uint8_t>>&)>& edit = {}) {
    std::vector<std::vector<uint8_t>> planes;
    // planes[0] to planes[3] hold ids -1 to 2, so planes[2] is the colour channel with id 1.
    for (int id = -1; id < 3; ++id) planes.push_back(Plane(id));
    // The edit runs before encoding, so the stored bytes carry the edited pixels in whichever
    // compression is asked for.
    if (edit) edit(planes);
    fixtures::LayerSpec layer;
    layer.name = "A";
    layer.rect = {5, 5, 5 + kWidth, 5 + kHeight};
    for (int c = 0; c < 4; ++c) {
      fixtures::ChannelSpec channel;
      channel.id = int16_t(c - 1);
      // compressions needs one entry per channel, four in all.
      channel.compression = compressions[size_t(c)];
      channel.plane = planes[size_t(c)];
      layer.channels.push_back(channel);
    }
    fixtures::DocumentSpec spec;
    spec.width = spec.height = 64;
    spec.layers = {layer};
    const std::vector<uint8_t> bytes = fixtures::BuildPsd(spec);
    // A failed load fails the test, prints the loader's error and returns from Load early; the
    // calling test keeps running.
    ASSERT_TRUE(doc.LoadFromMemory(bytes.data(), bytes.size())) << doc.LoadError().ToString();
  }
};

TEST_F(StoredPlaneComparison, EqualPlanesWhateverTheirCompression) {
  struct Case {
    const char* what;
    std::vector<uint16_t> left, right;
  };
  // Codes follow the PSD channel compressions: 0 raw, 1 RLE, 2 ZIP and 3 ZIP with prediction;
  // every pair decodes to the same pixels.
  const std::vector<Case> cases = {
      {"identical stored bytes", {1, 1, 2, 0}, {1, 1, 2, 0}},
      {"raw against RLE", {0, 0, 0, 0}, {1, 1, 1, 1}},
      {"RLE against ZIP", {1, 1, 1, 1}, {2, 2, 2, 2}},
      {"ZIP against raw", {2, 3, 2, 3}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPSDDocument left, right;
    Load(left, c.left);
    Load(right, c.right);
    EXPECT_TRUE(IsSameLayer(*right.layers[0], *left.layers[0]));
    EXPECT_TRUE(IsSameLayer(*left.layers[0], *right.layers[0]));
  }
}

TEST_F(StoredPlaneComparison, OnePixelInTheLastRowDiffers) {
  for (const std::vector<uint16_t>& compressions :
       {std::vector<uint16_t>{1, 1, 1, 1}, std::vector<uint16_t>{2, 2, 2, 2}, std::vector<uint16_t>{0, 0, 0, 0}}) {
    for (const bool sameCompression : {true, false}) {
      SCOPED_TRACE(std::to_string(compressions[0]) + (sameCompression ? " both" : " against RLE/raw"));
      CPSDDocument left, right;
      Load(left, compressions);
      const std::vector<uint16_t> other =
          sameCompression ? compressions : std::vector<uint16_t>(4, compressions[0] == 1 ? 0 : 1);
      // Flips the last byte of the id 1 channel, the final pixel of the last row.
      Load(right, other, [](std::vector<std::vector<uint8_t>>& planes) { planes[2].back() ^= 1; });
      EXPECT_FALSE(IsSameLayer(*right.layers[0], *left.layers[0]));
    }
  }
}

}  // namespace
}  // namespace tandrel
