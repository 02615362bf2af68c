// What a row says changed: one table case per property on a layer that has
// every part the comparison looks at, moved and one-sided rows, and the rule
// that a row differs exactly when one of its changes counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "compare/row_changes.h"
#include "fixtures/compare_test_support.h"
#include "effects/psd_layer_effects.h"
#include "fixtures/byte_writer.h"
#include "fixtures/descriptor_builder.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using testing_support::DescribeRows;
using testing_support::TestDocument;

// A 4 x 4 plane of 16 consecutive values from seed; AddRichLayer seeds 40, 80, 120 and 160 for ids
// -1 to 2, so every channel differs.
std::vector<uint8_t> Plane(uint8_t seed) {
  std::vector<uint8_t> plane(16);
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<uint8_t>(seed + i);
  return plane;
}

CPSDInfoBlock Block(const char* key, std::vector<uint8_t> data) {
  CPSDInfoBlock block;
  // Exactly four key bytes are copied, so key must have at least four characters.
  std::memcpy(block.key, key, 4);
  block.data = std::move(data);
  return block;
}

// A "TySh" block: version, transform, text and descriptor versions, and a
// descriptor whose text is followed by engine data of a type the descriptor
// reader does not know, as Photoshop writes it.
CPSDInfoBlock TypeBlock(const std::u16string& text, double scale = 1) {
  using namespace fixtures;
  ByteWriter out;
  out.BE16(1);
  // Version 1, then a six-value transform whose two scale entries take scale and whose offsets are
  // 10, 20; only the transform depends on scale.
  for (double v : {scale, 0.0, 0.0, scale, 10.0, 20.0}) out.BEDouble(v);
  out.BE16(50).BE32(16);
  out.Bytes(
      DescriptorBytes(Obj({{"Txt ", Text(text)}, {"EngineData", Unknown("tdta", {0, 0, 0, 2, 'a', 'b'})}}, "TxLr")));
  return Block("TySh", out.Data());
}

// An 8 x 8 document with one 4 x 4 layer "A" at 2, 2: transparency, three
// colour channels and a user mask channel, a layer mask, a vector mask of two
// path records, and a drop shadow and a stroke.
CPSDLayer* AddRichLayer(TestDocument& doc) {
  doc.doc.width = 8;
  doc.doc.height = 8;
  CPSDLayer* layer = doc.AddLayer("A");
  // Rectangle 2, 2, 6, 6 is 4 x 4, matching the 16-byte planes; document positions in the expected
  // lines are layer positions plus 2.
  layer->rect = PsdRect{2, 2, 6, 6};
  // Baseline flags 0x08, so the flags line prints 0x08 and adding 0x10 gives 0x18.
  layer->flags = 0x08;
  std::memcpy(layer->blendModeKey, "norm", 4);
  const int16_t ids[] = {-1, 0, 1, 2, -2};
  for (int16_t id : ids) {
    CPSDChannel& channel = layer->channels.emplace_back();
    channel.id = id;
    // Only ids -1 to 2 get planes; the mask channel id -2 stays empty, its content being left to
    // the layer mask.
    if (id >= -1) channel.data = Plane(static_cast<uint8_t>(40 * (id + 2)));
  }
  layer->maskDataLength = 20;
  // maskRect 1, 1, 3, 3 is 2 x 2, matching the four layer mask bytes; the layer mask takes the
  // same rectangle.
  layer->maskRect = PsdRect{1, 1, 3, 3};
  layer->layerMask = std::make_unique<CPSDMaskImage>();
  layer->layerMask->rect = layer->maskRect;
  layer->layerMask->data = {0, 64, 128, 255};
  layer->vectorMask = std::make_unique<CPSDMaskImage>();
  layer->vectorMask->rect = PsdRect{0, 0, 8, 8};
  layer->vectorMask->data = {0, 0, 0, 3, 0, 0, 0, 0};
  // An 8-byte header, then 52 bytes that the expected lines read as two path records of 26 bytes;
  // header byte 7 holds the flags that the disabled case sets.
  for (int k = 0; k < 52; ++k) layer->vectorMask->data.push_back(static_cast<uint8_t>(k));

  layer->effects = std::make_unique<CPSDLayerEffects>();
  auto shadow = CreateEffect(DropShadow);
  shadow->kind = DropShadow;
  shadow->enabled = 1;
  auto& s = static_cast<CPSDEffectShadow&>(*shadow);
  // 191 of 255 prints as 75%, and the later 128 as 50.2%.
  s.opacity = 191;
  // Distance is 16.16 fixed point, so 3 << 16 prints as 3 px; the angle is set the same way.
  s.distance = 3 << 16;
  s.angle = 120 << 16;
  s.color = {0, 0, 0, 0};
  layer->effects->effects[DropShadow] = std::move(shadow);
  auto stroke = CreateEffect(Stroke);
  stroke->kind = Stroke;
  stroke->enabled = 1;
  // A 1 px stroke in the same 16.16 format.
  static_cast<CPSDEffectOutFill&>(*stroke).size = 1 << 16;
  layer->effects->effects[Stroke] = std::move(stroke);
  return layer;
}

// Assumes the layer has effects with a drop shadow, as AddRichLayer builds it.
CPSDEffectShadow& ShadowOf(CPSDLayer& layer) {
  return static_cast<CPSDEffectShadow&>(*layer.effects->effects[DropShadow]);
}

// The effects group row is labelled Effects, each effect row by its display name, and every other
// row by its layer name.
std::string Label(const CLayerItem& row) {
  switch (row.kind) {
    case CLayerItem::kKindEffects: return "Effects";
    case CLayerItem::kKindEffect:
      return std::string(static_cast<const CLayerItem_Effect&>(row).ownEffect->DisplayName());
    default: return row.ownRecord->name;
  }
}

// Every change of every row of the comparison, one line each:
// "[row] property: left -> right {detail}", "(info)" for changes that do not
// count. Checks on the way that a row differs exactly when one of its changes
// counts, and that explaining leaves the rows as they were built.
std::vector<std::string> ExplainAll(const CPSDDocument& leftDoc, const CPSDDocument& rightDoc) {
  LayerItemList left, right;
  // The right list is built with the documents swapped and the flag set, giving two lists aligned
  // index by index; the loop relies on them having equal length.
  EXPECT_TRUE(BuildComparison(&leftDoc, &rightDoc, false, left));
  EXPECT_TRUE(BuildComparison(&rightDoc, &leftDoc, true, right));
  const std::vector<std::string> before = DescribeRows(left, right);
  CRowExplainer explainer(&leftDoc, &rightDoc);
  std::vector<std::string> lines;
  for (size_t k = 0; k < left.size(); ++k) {
    const RowChanges changes = explainer.Explain(*left[k], *right[k]);
    const bool counted = std::any_of(changes.begin(), changes.end(), [](const RowChange& c) { return c.counts; });
    // A row differs exactly when at least one change counts, so informational changes alone must
    // leave it Same.
    EXPECT_EQ(counted, !left[k]->IsSame()) << "row " << k << ": " << before[k];
    // When an item exists on the right only, the left row is a placeholder, so the label is taken
    // from the right row.
    const std::string label = "[" + Label(left[k]->IsPlaceholder() ? *right[k] : *left[k]) + "] ";
    for (const RowChange& c : changes) {
      std::string line = label + c.property + ": " + c.left + " -> " + c.right;
      if (!c.detail.empty()) line += " {" + c.detail + "}";
      if (!c.counts) line += " (info)";
      lines.push_back(line);
    }
  }
  EXPECT_EQ(DescribeRows(left, right), before) << "explaining changed the rows";
  return lines;
}

// One table row: a label, an edit, and the exact lines ExplainAll must return afterwards, in
// order.
struct RowChangeCase {
  const char* what;
  std::function<void(TestDocument&, CPSDLayer&)> change;  // applied to the right-hand document and its "A"
  std::vector<std::string> expected;
};

void PrintTo(const RowChangeCase& c, std::ostream* os) { *os << c.what; }

class RowChangesTable : public ::testing::TestWithParam<RowChangeCase> {};

TEST_P(RowChangesTable, ListsTheChange) {
  TestDocument leftDoc, rightDoc;
  AddRichLayer(leftDoc);
  CPSDLayer& right = *AddRichLayer(rightDoc);
  // Two freshly built rich layers must explain to nothing, so every line afterwards comes from the
  // one change.
  ASSERT_TRUE(ExplainAll(leftDoc.doc, rightDoc.doc).empty()) << "identical documents";
  GetParam().change(rightDoc, right);
  EXPECT_EQ(ExplainAll(leftDoc.doc, rightDoc.doc), GetParam().expected);
}

// Shifts all four edges and keeps the size.
void Move(PsdRect& r, int32_t dx, int32_t dy) { r = PsdRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// channels[1] to [3] print as channel 0 to 2 and channels[0] as transparency. Byte 15 is layer
// pixel 3, 3, which is document 5, 5. Layer mask byte 2 is mask pixel 0, 1, which is document 1,
// 2. Vector mask byte 40 lies in the second 26-byte record. A 15-byte plane cannot fill 4 x 4, so
// it is reported by size alone.
const RowChangeCase kRowChanges[] = {
    // Counted: each makes the row differ.
    {"hidden", [](TestDocument&, CPSDLayer& a) { a.flags |= 0x02; }, {"[A] visible: yes -> no"}},
    {"moved, pixels kept",
     [](TestDocument&, CPSDLayer& a) { Move(a.rect, 1, 0); },
     {"[A] rect: 2, 2, 6, 6 -> 3, 2, 7, 6 {moved +1, 0}"}},
    {"resized by a row that extends the pixels",
     [](TestDocument&, CPSDLayer& a) {
       a.rect.bottom += 1;
       // Each non-empty plane gains a fifth row of four bytes, so the pixels still fill the 4 x 5
       // rectangle and only the rect change is reported.
       for (CPSDChannel& c : a.channels)
         if (!c.data.empty()) c.data.insert(c.data.end(), {9, 9, 9, 9});
     },
     {"[A] rect: 2, 2, 6, 6 -> 2, 2, 6, 7 {resized from 4 x 4 to 4 x 5}"}},
    {"resized and repainted where the two overlap",
     [](TestDocument&, CPSDLayer& a) {
       a.rect.left -= 1;  // 5 x 4: the old pixel at 3, 3 of the layer is now at 4, 3
       std::vector<uint8_t> wider(20, 0);
       const std::vector<uint8_t> old = Plane(40);
       // Each old row is copied one column to the right, keeping every pixel at its old document
       // position; only the overlap is compared.
       for (int y = 0; y < 4; ++y)
         for (int x = 0; x < 4; ++x) wider[size_t(y * 5 + x + 1)] = old[size_t(y * 4 + x)];
       // Row 3, column 4 of the wider plane is document 1 + 4, 2 + 3 = 5, 5, the one pixel
       // reported for transparency, which is channels[0].
       wider[5 * 3 + 4] ^= 0xFF;
       a.channels[0].data = wider;
       // The colour channels are widened the same way with no edits, so they raise no lines.
       for (size_t k = 1; k < 4; ++k) {
         std::vector<uint8_t> plane(20, 0);
         const std::vector<uint8_t> own = a.channels[k].data;
         for (int y = 0; y < 4; ++y)
           for (int x = 0; x < 4; ++x) plane[size_t(y * 5 + x + 1)] = own[size_t(y * 4 + x)];
         a.channels[k].data = plane;
       }
     },
     {"[A] rect: 2, 2, 6, 6 -> 1, 2, 6, 6 {resized from 4 x 4 to 5 x 4}",
      "[A] transparency: 5, 5, 6, 6 -> 5, 5, 6, 6 {1 pixel differs in 5, 5, 6, 6, where the two rectangles overlap}"}},
    {"a channel more", [](TestDocument&, CPSDLayer& a) { a.channels.emplace_back(); }, {"[A] channels: 5 -> 6"}},
    {"one pixel in the bottom-right corner",
     [](TestDocument&, CPSDLayer& a) { a.channels[1].data[15] ^= 1; },
     {"[A] channel 0: 5, 5, 6, 6 -> 5, 5, 6, 6 {1 pixel differs in 5, 5, 6, 6}"}},
    {"pixels across a moved layer",
     [](TestDocument&, CPSDLayer& a) {
       Move(a.rect, 0, 2);
       // Bytes 0 and 6 are layer pixels 0, 0 and 2, 1, a box 0, 0, 3, 2 that is 2, 2, 5, 4 in the
       // left document and 2, 4, 5, 6 after the move.
       a.channels[2].data[0] ^= 1;
       a.channels[2].data[6] ^= 1;
     },
     {"[A] rect: 2, 2, 6, 6 -> 2, 4, 6, 8 {moved 0, +2}",
      "[A] channel 1: 2, 2, 5, 4 -> 2, 4, 5, 6 {2 pixels differ in 2, 2, 5, 4 on the left, 2, 4, 5, 6 on the right}"}},
    {"plane missing on one side",
     [](TestDocument&, CPSDLayer& a) { a.channels[3].data.clear(); },
     {"[A] channel 2: 4 x 4 plane -> none"}},
    {"plane shorter than its rectangle",
     [](TestDocument&, CPSDLayer& a) { a.channels[3].data.pop_back(); },
     {"[A] channel 2: 16 bytes -> 15 bytes {stored planes differ}"}},
    {"mask channel plane is left to the layer mask", [](TestDocument&, CPSDLayer& a) { a.channels[4].data = {1}; }, {}},
    {"layer mask removed",
     [](TestDocument&, CPSDLayer& a) { a.layerMask.reset(); },
     {"[A] layer mask: 1, 1, 3, 3 -> none"}},
    {"layer mask moved",
     [](TestDocument&, CPSDLayer& a) { Move(a.layerMask->rect, -1, 0); },
     {"[A] layer mask: 1, 1, 3, 3 -> 0, 1, 2, 3 {moved -1, 0}"}},
    {"layer mask pixel",
     [](TestDocument&, CPSDLayer& a) { a.layerMask->data[2] = 0; },
     {"[A] layer mask pixels: 1, 2, 2, 3 -> 1, 2, 2, 3 {1 pixel differs in 1, 2, 2, 3}"}},
    {"vector mask removed",
     [](TestDocument&, CPSDLayer& a) { a.vectorMask.reset(); },
     {"[A] vector mask: 2 path records -> none"}},
    {"vector mask path record",
     [](TestDocument&, CPSDLayer& a) { a.vectorMask->data[40] ^= 1; },
     {"[A] vector mask path: 2 path records -> 2 path records {1 of 2 records differ}"}},
    {"vector mask path longer",
     [](TestDocument&, CPSDLayer& a) { a.vectorMask->data.resize(8 + 3 * 26); },
     {"[A] vector mask path: 2 path records -> 3 path records"}},
    {"vector mask disabled",
     [](TestDocument&, CPSDLayer& a) { a.vectorMask->data[7] = 0x04; },
     {"[A] vector mask flags: none -> disabled"}},
    {"document depth", [](TestDocument& doc, CPSDLayer&) { doc.doc.depth = 16; }, {"[A] depth: 8 bits -> 16 bits"}},
    {"master switch off",
     [](TestDocument&, CPSDLayer& a) { a.effects->masterSwitch = 0; },
     {"[Effects] master switch: on -> off"}},
    {"master switch bytes that both mean on", [](TestDocument&, CPSDLayer& a) { a.effects->masterSwitch = 255; }, {}},
    {"two fields of one effect",
     [](TestDocument&, CPSDLayer& a) {
       // Two changed fields give two lines, in the order the explainer lists the shadow's fields
       // rather than the order they are set here.
       ShadowOf(a).distance = 5 << 16;
       ShadowOf(a).opacity = 128;
     },
     {"[Drop Shadow] Drop Shadow opacity: 75% -> 50.2%", "[Drop Shadow] Drop Shadow distance: 3 px -> 5 px"}},
    {"effect switched off",
     [](TestDocument&, CPSDLayer& a) { a.effects->effects[Stroke]->enabled = 0; },
     {"[Stroke] Stroke enabled: on -> off"}},
    {"effect colour and contour",
     [](TestDocument&, CPSDLayer& a) {
       ShadowOf(a).color = {255, 128, 0, 0};
       ShadowOf(a).contour.points = {{0, 0}, {65536, 65536}};
     },
     {"[Drop Shadow] Drop Shadow color: 0, 0, 0, 0 -> 255, 128, 0, 0",
      "[Drop Shadow] Drop Shadow contour: none, 0 points -> none, 2 points"}},
    {"effect on one side only",
     [](TestDocument&, CPSDLayer& a) { a.effects->effects[Stroke].reset(); },
     {"[Stroke] presence: present -> none {only in the left file}"}},

    // Informational: listed, never counted.
    {"opacity", [](TestDocument&, CPSDLayer& a) { a.opacity = 128; }, {"[A] opacity: 100% -> 50% (info)"}},
    {"fill opacity",
     [](TestDocument&, CPSDLayer& a) {
       // 51 of 255 is 20%; the left layer has no iOpa block and reads as 100%.
       a.infoBlocks.push_back(Block("iOpa", {51, 0, 0, 0}));
     },
     {"[A] fill opacity: 100% -> 20% (info)"}},
    {"blend mode",
     [](TestDocument&, CPSDLayer& a) { std::memcpy(a.blendModeKey, "mul ", 4); },
     {"[A] blend mode: Normal -> Multiply (info)"}},
    {"clipping", [](TestDocument&, CPSDLayer& a) { a.clipping = 1; }, {"[A] clipping mask: off -> on (info)"}},
    {"transparency locked",
     [](TestDocument&, CPSDLayer& a) { a.flags |= 0x01; },
     {"[A] transparency locked: no -> yes (info)"}},
    {"pixel data irrelevant flag",
     [](TestDocument&, CPSDLayer& a) { a.flags |= 0x10; },
     {"[A] flags: 0x08 -> 0x18 (info)"}},
    {"mask default colour",
     [](TestDocument&, CPSDLayer& a) { a.maskDefaultColor = 255; },
     {"[A] mask default color: black -> white (info)"}},
    {"mask disabled", [](TestDocument&, CPSDLayer& a) { a.maskFlags = 0x02; }, {"[A] mask disabled: no -> yes (info)"}},
    {"adjustment on one side",
     [](TestDocument&, CPSDLayer& a) {
       // With the block on one side only, the change is reported as none to Curves, and only as
       // information.
       a.infoBlocks.push_back(Block("curv", {0, 1}));
     },
     {"[A] adjustment: none -> Curves (info)"}},
};

INSTANTIATE_TEST_SUITE_P(Properties, RowChangesTable, ::testing::ValuesIn(kRowChanges));

// Informational changes that need both sides prepared: a type layer's text
// and settings, and an adjustment's kind and settings.
struct BothSidesCase {
  // The info block appended to each side's layer A, and the lines expected from ExplainAll.
  const char* what;
  CPSDInfoBlock left, right;
  std::vector<std::string> expected;
};

void PrintTo(const BothSidesCase& c, std::ostream* os) { *os << c.what; }

class RowChangesBothSides : public ::testing::TestWithParam<BothSidesCase> {};

TEST_P(RowChangesBothSides, ListsTheChange) {
  TestDocument leftDoc, rightDoc;
  // Both layers start from the same rich layer, so any line comes from the two info blocks.
  AddRichLayer(leftDoc)->infoBlocks.push_back(GetParam().left);
  AddRichLayer(rightDoc)->infoBlocks.push_back(GetParam().right);
  EXPECT_EQ(ExplainAll(leftDoc.doc, rightDoc.doc), GetParam().expected);
}

// The scaled type layer keeps its text, so its settings line has empty values and only a detail;
// equal type layers with the unknown engine data must give no line.
const BothSidesCase kBothSides[] = {
    {"type layer text", TypeBlock(u"Hello"), TypeBlock(u"Hallo"), {"[A] text: \"Hello\" -> \"Hallo\" (info)"}},
    {"type layer scaled, same text",
     TypeBlock(u"Hello"),
     TypeBlock(u"Hello", 2),
     {"[A] type settings:  ->  {the type layer's settings other than its text differ} (info)"}},
    {"adjustment kind", Block("levl", {0, 2}), Block("curv", {0, 2}), {"[A] adjustment: Levels -> Curves (info)"}},
    {"adjustment settings",
     Block("levl", {0, 2, 0}),
     Block("levl", {0, 2, 1}),
     {"[A] adjustment: Levels -> Levels {Levels settings differ} (info)"}},
    {"equal type layers", TypeBlock(u"Hi"), TypeBlock(u"Hi"), {}},
};

INSTANTIATE_TEST_SUITE_P(Informational, RowChangesBothSides, ::testing::ValuesIn(kBothSides));

// Moved rows say where the item stands among its siblings on each side.
TEST(RowChanges, MovedRowsGiveBothPositions) {
  // B and C keep their order, so only A is reported as moved, with positions counted from 1 among
  // its siblings.
  auto left = TestDocument::FromOutline("A B C");
  auto right = TestDocument::FromOutline("B C A");
  EXPECT_EQ(ExplainAll(left->doc, right->doc),
            (std::vector<std::string>{"[A] moved: position 1 of 3 -> position 3 of 3",
                                      "[A] moved: position 1 of 3 -> position 3 of 3"}));
}

TEST(RowChanges, MovedInsideAGroup) {
  auto left = TestDocument::FromOutline("G(A B) C");
  // The positions are counted among G's two children, not the whole document.
  auto right = TestDocument::FromOutline("G(B A) C");
  // Of two swapped neighbours the alignment keeps the first and moves the other.
  EXPECT_EQ(ExplainAll(left->doc, right->doc),
            (std::vector<std::string>{"[B] moved: position 2 of 2 -> position 1 of 2",
                                      "[B] moved: position 2 of 2 -> position 1 of 2"}));
}

TEST(RowChanges, OneSidedRowsSayWhichFileHasThem) {
  auto left = TestDocument::FromOutline("A G(B)");
  // D exists only on the right, and G and its child B only on the left; each gets its own line,
  // the child after its group.
  auto right = TestDocument::FromOutline("A D");
  EXPECT_EQ(ExplainAll(left->doc, right->doc),
            (std::vector<std::string>{"[D] presence: none -> present {only in the right file}",
                                      "[G] presence: present -> none {only in the left file}",
                                      "[B] presence: present -> none {only in the left file}"}));
}

// With one document the rows are Same and have nothing to say.
TEST(RowChanges, OneDocumentAloneHasNoChanges) {
  auto left = TestDocument::FromOutline("A G(B)");
  LayerItemList leftRows, rightRows;
  // A null document stands for the missing side in both builds and in the explainer.
  ASSERT_TRUE(BuildComparison(&left->doc, nullptr, false, leftRows));
  ASSERT_TRUE(BuildComparison(nullptr, &left->doc, true, rightRows));
  CRowExplainer explainer(&left->doc, nullptr);
  for (size_t k = 0; k < leftRows.size(); ++k) EXPECT_TRUE(explainer.Explain(*leftRows[k], *rightRows[k]).empty());
}

}  // namespace
}  // namespace tandrel
