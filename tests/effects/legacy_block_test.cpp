// The fixed-layout "lrFX" block: record sizes, optional fields and failures.
#include <gtest/gtest.h>

#include "effects/psd_effect.h"
#include "effects_test_helpers.h"
#include "fixtures/byte_writer.h"

namespace tandrel {
namespace {

using fixtures::ByteWriter;
using testing::BlockResult;
using testing::ReadBlock;

// One record as the legacy reader meets it: signature, four-character key, 32-bit size and body,
// where signature and size can be overridden to build bad records.
struct Record {
  Record(std::string k, std::vector<uint8_t> b, std::string sig = "8BIM", std::optional<uint32_t> s = {})
      : key(std::move(k)), body(std::move(b)), signature(std::move(sig)), size(s) {}
  std::string key;
  std::vector<uint8_t> body;  // after the size field
  std::string signature;
  std::optional<uint32_t> size;  // stored size in place of body.size()
};

std::vector<uint8_t> LegacyBlock(const std::vector<Record>& records, std::optional<int16_t> count = {}) {
  ByteWriter w;
  // The count is cast from int16, so a negative count is stored as its 16-bit pattern, for example
  // -1 as 0xFFFF.
  w.BE16(0).BE16(static_cast<uint16_t>(count.value_or(static_cast<int16_t>(records.size()))));
  for (const Record& r : records)
    w.Text(r.signature).Text(r.key).BE32(r.size.value_or(static_cast<uint32_t>(r.body.size()))).Bytes(r.body);
  return w.Data();
}

// Writes a zero 16-bit word and four 16-bit components; the reader keeps the high byte of each, so
// 0xFF00 gives 255, 0x8080 gives 128 and 0xBE00 gives 190.
void Color(ByteWriter& w, uint16_t a, uint16_t b, uint16_t c, uint16_t d) { w.BE16(0).BE16(a).BE16(b).BE16(c).BE16(d); }
void Blend(ByteWriter& w, const char* key) { w.Text("8BIM").Text(key); }

// A common state body cut to size bytes: 4 bytes of version, the visible byte at offset 4, then
// two zeros; sizes under 4 give only zeros.
std::vector<uint8_t> CommonState(uint32_t size, uint8_t visible) {
  ByteWriter w;
  if (size >= 4) w.BE32(0);
  if (size >= 5) w.U8(visible);
  if (size >= 7) w.Zeros(2);
  w.Data().resize(size, 0);
  return w.Data();
}

// 20 bytes of values, 10 of color, 8 of blend key and 3 single bytes give 41; the native color
// adds 10 more for 51.
std::vector<uint8_t> ShadowBody(bool nativeColor, const char* blend = "mul ") {
  ByteWriter w;
  w.BE32(2).BE32(7).BE32(75).BE32(120).BE32(5);
  Color(w, 0xFF00, 0x8080, 0x0000, 0x0000);
  Blend(w, blend);
  // Enabled byte 5 reads back as 1, global angle 0, opacity 191.
  w.U8(5).U8(0).U8(191);
  if (nativeColor) Color(w, 1, 2, 3, 4);
  return w.Data();
}

// The fixed fields end at 32 bytes (12 + 10 + 8 + 2); padding to size puts invert at offset 32 and
// zeros after it.
std::vector<uint8_t> GlowBody(uint32_t size, uint8_t invert = 1) {
  ByteWriter w;
  w.BE32(2).BE32(18).BE32(60);
  Color(w, 0xFFFF, 0xFFFF, 0xBE00, 0);
  Blend(w, "scrn");
  // Enabled 1, then opacity 140.
  w.U8(1).U8(140);
  while (w.Size() < size) w.U8(w.Size() == 32 ? invert : 0);
  // Cutting back to size makes sizes under 32 lose fixed fields, as the 31-byte failure case
  // needs.
  w.Data().resize(size);
  return w.Data();
}

// Fixed fields take 58 bytes (16 of values, two blend keys of 8, two colors of 10, six single
// bytes); version 2 needs 20 more for the real highlight and shadow colors, which the 0x11 padding
// fills.
std::vector<uint8_t> BevelBody(uint32_t version, uint32_t size) {
  ByteWriter w;
  w.BE32(version).BE32(120).BE32(3).BE32(5);
  Blend(w, "scrn");
  Blend(w, "mul ");
  Color(w, 0xFFFF, 0xFFFF, 0xFFFF, 0);
  Color(w, 0x0A00, 0, 0, 0);
  // Style 4, highlight opacity 191, shadow opacity 127, then enabled, global angle and direction.
  w.U8(4).U8(191).U8(127).U8(1).U8(1).U8(1);
  while (w.Size() < size) w.U8(0x11);
  w.Data().resize(size);
  return w.Data();
}

// 4 + 8 + 10 + 2 + 10 gives the default 34 bytes; cutting to 33 splits the native color.
std::vector<uint8_t> SolidFillBody(uint32_t size = 34) {
  ByteWriter w;
  w.BE32(2);
  Blend(w, "mul ");
  Color(w, 0xFF00, 0x8000, 0, 0);
  w.U8(191).U8(1);
  Color(w, 9, 9, 9, 9);
  w.Data().resize(size, 0);
  return w.Data();
}

TEST(LegacyBlock, EmptyBlocksGiveAnEmptySetSwitchedOn) {
  for (int16_t count : {0, -1, -32768}) {
    // Zero and negative counts read no records, so only the 4-byte header is consumed.
    BlockResult r = ReadBlock(LegacyBlock({}, count), true);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.position, 4u);
    EXPECT_EQ(r.set->masterSwitch, 1);
    for (int32_t k = 0; k < kEffectKindCount; ++k) EXPECT_EQ(r.set->GetEffect(k), nullptr);
  }
}

// Sizes of 5 or more reach the visible byte; 4 holds only the version, and 0 to 3 leave the
// default switch of 1.
TEST(LegacyBlock, CommonStateSetsTheMasterSwitchWhenLongEnough) {
  struct Case {
    uint32_t size;
    uint8_t visible;
    uint8_t expected;
  } cases[] = {{7, 0, 0}, {7, 1, 1}, {4, 0, 1}, {5, 0, 0}, {6, 0, 0}, {12, 0, 0}, {0, 0, 1},
               {1, 0, 1}, {2, 0, 1}, {3, 0, 1}};
  for (const Case& c : cases) {
    BlockResult r = ReadBlock(LegacyBlock({{"cmnS", CommonState(c.size, c.visible)}}), true);
    ASSERT_TRUE(r.ok) << c.size << ": " << r.error;
    EXPECT_EQ(r.set->masterSwitch, c.expected) << c.size;
    // Each record header is 12 bytes: signature, key and size.
    EXPECT_EQ(r.position, 4 + 12 + c.size);
  }
}

// A record of 1 to 3 bytes holds only part of the version: the switch that an
// earlier record set stays as it was.
TEST(LegacyBlock, ShortCommonStateLeavesTheMasterSwitchAsItWas) {
  for (uint32_t size : {1u, 2u, 3u}) {
    BlockResult r = ReadBlock(
        LegacyBlock({{"cmnS", CommonState(7, 0)}, {"cmnS", std::vector<uint8_t>(size, 1)}}), true);
    ASSERT_TRUE(r.ok) << size << ": " << r.error;
    EXPECT_EQ(r.set->masterSwitch, 0) << size;
  }
}

TEST(LegacyBlock, ShadowRecordsOf41And51Bytes) {
  for (bool native : {false, true}) {
    BlockResult r = ReadBlock(
        LegacyBlock({{"dsdw", ShadowBody(native)}, {"isdw", ShadowBody(native, "lum ")}, {"sofi", SolidFillBody()}}),
        true);
    ASSERT_TRUE(r.ok) << r.error;
    const auto* s = r.Effect<CPSDEffectShadow>(DropShadow);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size, 7);  // stored values stay unconverted
    EXPECT_EQ(s->intensity, 75);
    EXPECT_EQ(s->angle, 120);
    EXPECT_EQ(s->distance, 5);
    EXPECT_EQ(s->color, (EffectColor{255, 128, 0, 0}));
    EXPECT_EQ(s->blendMode, 3);
    EXPECT_EQ(s->enabled, 1);
    EXPECT_EQ(s->useGlobalAngle, 0);
    EXPECT_EQ(s->opacity, 191);
    const auto* inner = r.Effect<CPSDEffectShadow>(InnerShadow);
    ASSERT_NE(inner, nullptr);
    // The inner shadow keeps its own kind but the drop shadow's class key.
    EXPECT_EQ(inner->kind, 1);
    EXPECT_EQ(inner->classKey, MakeCode("DrSh"));
    // "lum " is the last key of the blend table, index 22.
    EXPECT_EQ(inner->blendMode, 22);
    EXPECT_NE(r.set->GetEffect(ColorOverlay), nullptr);  // the next record is found where it starts
  }
}

TEST(LegacyBlock, RecordSizesThatFail) {
  // Pads or cuts a body to a given record size.
  auto padded = [](std::vector<uint8_t> body, size_t size) {
    body.resize(size, 0);
    return body;
  };
  struct Case {
    const char* name;
    Record record;
    const char* reason;
  } cases[] = {
      {"shadow of 45", {"dsdw", padded(ShadowBody(false), 45)}, "41 or 51"},
      {"shadow of 40", {"isdw", padded(ShadowBody(false), 40)}, "41 or 51"},
      {"outer glow of 31", {"oglw", GlowBody(31)}, "too short"},
      {"outer glow of 35", {"oglw", GlowBody(35)}, "native color"},
      {"inner glow of 40", {"iglw", GlowBody(40)}, "native color"},
      {"bevel of 57", {"bevl", BevelBody(0, 57)}, "too short"},
      {"bevel version 2 of 58", {"bevl", BevelBody(2, 58)}, "real highlight"},
      {"solid fill of 33", {"sofi", SolidFillBody(33)}, "native color"},
      {"size past the block", {"oglw", GlowBody(42), "8BIM", 43}, "past the end of the block"},
      {"unknown past the block", {"xxxx", {1, 2}, "8BIM", 3}, "past the end of the block"},
  };
  for (const Case& c : cases) {
    BlockResult r = ReadBlock(LegacyBlock({c.record}), true);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(LegacyBlock, GlowInvertByteAndNativeColorFollowTheSize) {
  struct Case {
    const char* key;
    uint32_t size;
    uint8_t invert;
  } cases[] = {{"oglw", 32, 0}, {"oglw", 42, 0}, {"iglw", 33, 0}, {"iglw", 43, 1}, {"iglw", 50, 1}};
  for (const Case& c : cases) {
    // The byte at offset 32 is 1: only an inner glow longer than 33 takes it.
    BlockResult r = ReadBlock(LegacyBlock({{c.key, GlowBody(c.size, 1)}, {"sofi", SolidFillBody()}}), true);
    ASSERT_TRUE(r.ok) << c.key << c.size << ": " << r.error;
    // The record key alone decides which slot the glow lands in.
    const int32_t kind = std::string(c.key) == "iglw" ? InnerGlow : OuterGlow;
    const auto* g = r.Effect<CPSDEffectOuterGlow>(kind);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->invert, c.invert) << c.key << c.size;
    EXPECT_EQ(g->size, 18);
    EXPECT_EQ(g->intensity, 60);
    EXPECT_EQ(g->color, (EffectColor{255, 255, 190, 0}));
    EXPECT_EQ(g->blendMode, 7);
    EXPECT_EQ(g->opacity, 140);
    // The technique and gradient flag are not in the record and come out as SfBL and 0.
    EXPECT_EQ(g->technique, MakeCode("SfBL"));
    EXPECT_EQ(g->hasGradient, 0);
    EXPECT_NE(r.set->GetEffect(ColorOverlay), nullptr) << c.key << c.size;
  }
  BlockResult inner = ReadBlock(LegacyBlock({{"iglw", GlowBody(43)}}), true);
  // The source is not in the record either; an inner glow reads it as SrcE.
  EXPECT_EQ(inner.Effect<CPSDEffectInnerGlow>(InnerGlow)->source, MakeCode("SrcE"));
}

TEST(LegacyBlock, BevelVersionsDecideTheRealColors) {
  struct Case {
    uint32_t version, size;
  } cases[] = {{0, 58}, {2, 78}, {0, 78}, {1, 60}, {3, 80}};
  // Extra bytes past the fixed fields, including the 0x11 filler, change none of the fields
  // checked below.
  for (const Case& c : cases) {
    BlockResult r = ReadBlock(LegacyBlock({{"bevl", BevelBody(c.version, c.size)}, {"sofi", SolidFillBody()}}), true);
    ASSERT_TRUE(r.ok) << c.version << "/" << c.size << ": " << r.error;
    const auto* b = r.Effect<CPSDEffectBevel>(BevelEmboss);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->angle, 120);
    EXPECT_EQ(b->strength, 3);
    EXPECT_EQ(b->size, 5);
    EXPECT_EQ(b->highlightMode, 7);
    EXPECT_EQ(b->shadowMode, 3);
    EXPECT_EQ(b->highlightColor, (EffectColor{255, 255, 255, 0}));
    EXPECT_EQ(b->shadowColor, (EffectColor{10, 0, 0, 0}));
    EXPECT_EQ(b->style, 4);  // the byte, not a table index
    EXPECT_EQ(b->highlightOpacity, 191);
    EXPECT_EQ(b->shadowOpacity, 127);
    EXPECT_EQ(b->enabled, 1);
    EXPECT_EQ(b->useGlobalAngle, 1);
    EXPECT_EQ(b->direction, 1);
    EXPECT_EQ(b->technique, MakeCode("SfBL"));
    EXPECT_NE(r.set->GetEffect(ColorOverlay), nullptr);
  }
}

TEST(LegacyBlock, SolidFillUsesTheSameBlendIndexAsTheDescriptor) {
  BlockResult legacy = ReadBlock(LegacyBlock({{"sofi", SolidFillBody()}}), true);
  ASSERT_TRUE(legacy.ok) << legacy.error;
  const auto* fill = legacy.Effect<CPSDEffectSolidFill>(ColorOverlay);
  // Legacy "mul " and descriptor "Mltp" both give index 3.
  EXPECT_EQ(fill->blendMode, 3);
  // 191 is the stored byte; 75 percent of 255 is 191.25, and the descriptor fill below compares
  // equal to it.
  EXPECT_EQ(fill->opacity, 191);
  EXPECT_EQ(fill->color, (EffectColor{255, 128, 0, 0}));

  using namespace fixtures;
  BlockResult modern = testing::ReadEffect(
      "SoFi", Obj({{"enab", Bool(true)}, {"Md  ", Enum("BlnM", "Mltp")}, {"Clr ", Rgb(255, 128, 0)}, {"Opct", Percent(75)}}));
  ASSERT_TRUE(modern.ok);
  // IsEqual must hold in both directions between the two readers' results.
  EXPECT_TRUE(fill->IsEqual(modern.set->GetEffect(ColorOverlay)));
  EXPECT_TRUE(modern.set->GetEffect(ColorOverlay)->IsEqual(fill));

  const char* keys[] = {"norm", "diss", "dark", "mul ", "idiv", "lbrn", "lite", "scrn", "div ", "lddg", "over", "sLit",
                        "hLit", "vLit", "lLit", "pLit", "hMix", "diff", "smud", "hue ", "sat ", "colr", "lum "};
  // Each key's legacy blend index is its position in this list.
  for (int32_t i = 0; i < 23; ++i) EXPECT_EQ(LegacyBlendModeIndex(keys[i]), i) << keys[i];
  // Descriptor enum keys and "pass" are not legacy keys and give -1.
  EXPECT_EQ(LegacyBlendModeIndex("Mltp"), -1);
  EXPECT_EQ(LegacyBlendModeIndex("pass"), -1);
}

TEST(LegacyBlock, UnknownRecordsAndTrailingBytesAreSkipped) {
  // An unknown record of S = 10 advances the block by 22 bytes.
  const std::vector<uint8_t> block = LegacyBlock({{"xyzw", std::vector<uint8_t>(10, 0xAB)}, {"sofi", SolidFillBody()}});
  // 4 header bytes, the 22-byte unknown record, 12 header bytes and the 34-byte fill.
  ASSERT_EQ(block.size(), 4u + 22 + 12 + 34);
  // The stated length runs 6 bytes past the records into the 10 trailing 0xEE bytes; the read ends
  // at the stated length, not at the stream end.
  BlockResult r = ReadBlock(block, true, static_cast<int64_t>(block.size()) + 6, 10);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(r.set->GetEffect(ColorOverlay), nullptr);
  EXPECT_EQ(r.position, block.size() + 6);
}

TEST(LegacyBlock, LaterRecordOfAKindReplacesTheEarlier) {
  BlockResult r = ReadBlock(LegacyBlock({{"dsdw", ShadowBody(false, "norm")}, {"dsdw", ShadowBody(true, "diff")}}), true);
  ASSERT_TRUE(r.ok) << r.error;
  // "diff" is index 17, so the second drop shadow won.
  EXPECT_EQ(r.Effect<CPSDEffectShadow>(DropShadow)->blendMode, 17);
}

TEST(LegacyBlock, BlockFailures) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    int64_t length;
    const char* reason;
  } cases[] = {
      {"shorter than 4", {0, 0, 0}, 3, "shorter than 4"},
      {"record header does not fit", LegacyBlock({{"sofi", SolidFillBody()}}, 2), -1, "header does not fit"},
      {"signature", LegacyBlock({{"sofi", SolidFillBody(), "8BIX"}}), -1, "not 8BIM"},
      {"records past the length", LegacyBlock({{"sofi", SolidFillBody()}}), 40, "past the end of the block"},
  };
  // Cases: 3 bytes cannot hold the header; a count of 2 with one record leaves no room for the
  // second header; a wrong signature; and a stated length of 40 that ends inside the fill record.
  for (const Case& c : cases) {
    BlockResult r = ReadBlock(c.block, true, c.length);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
  }
  // The file ending inside a record: every cut of a valid block fails.
  const std::vector<uint8_t> block =
      LegacyBlock({{"cmnS", CommonState(7, 1)}, {"dsdw", ShadowBody(true)}, {"iglw", GlowBody(43)},
                   {"bevl", BevelBody(2, 78)}, {"sofi", SolidFillBody()}});
  // Each cut from just after the header to one byte short still claims the full length, so the
  // stream ends inside a record.
  for (size_t cut = 4; cut < block.size(); ++cut) {
    std::vector<uint8_t> part(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut));
    BlockResult r = ReadBlock(part, true, static_cast<int64_t>(block.size()));
    EXPECT_FALSE(r.ok) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace tandrel
