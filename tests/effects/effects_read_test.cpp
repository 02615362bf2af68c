// Reading the "lfx2" block into effects: every effect class, the branching
// steps and every rule that fails the block.
#include <gtest/gtest.h>

#include "effects/psd_effect.h"
#include "effects_test_helpers.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::BlockResult;
using testing::ReadBlock;
using testing::ReadEffect;

// Converts to the 16.16 fixed point the expected values use, truncating toward zero: Fx(7.5) is
// 491520 and Fx(-45) is -2949120.
constexpr int32_t Fx(double v) { return static_cast<int32_t>(v * 65536); }

// Builds a two-point contour from (0, 0) to (255, 255) with class "ShpC". Callers pass other names
// to tell contours apart, such as the bevel's gloss and shape contours.
DescValue LinearContour(const std::u16string& name = u"Linear") {
  return Obj({{"Nm  ", Text(name)},
              {"Crv ", List({Obj({{"Hrzn", Doub(0)}, {"Vrtc", Doub(0)}}, "CrPt"),
                             Obj({{"Hrzn", Doub(255)}, {"Vrtc", Doub(255)}}, "CrPt")})}},
             "ShpC");
}

// Covers three colour-stop shapes: one complete, one without "Clr " whose colour stays zero, and
// one without "Type" or "Mdpn" whose blue of 255.6 does not fit a byte. The two transparency stops
// check how 100 and 49.6 are kept.
DescValue CustomGradient(const std::u16string& name = u"Foreground to Background") {
  return Obj({{"Nm  ", Text(name)},
              {"GrdF", Enum("GrdF", "CstS")},
              {"Intr", Doub(4096)},
              {"Clrs", List({Obj({{"Clr ", Rgb(255, 0, 0)}, {"Type", Enum("Clry", "UsrS")}, {"Lctn", Long(0)},
                                  {"Mdpn", Long(50)}}),
                             Obj({{"Type", Enum("Clry", "BckC")}, {"Lctn", Long(2048)}, {"Mdpn", Long(25)}}),
                             Obj({{"Clr ", Rgb(0, 0, 255.6)}, {"Lctn", Long(4096)}})})},
              {"Trns", List({Obj({{"Opct", Percent(100)}, {"Lctn", Long(0)}, {"Mdpn", Long(50)}}),
                             Obj({{"Opct", Percent(49.6)}, {"Lctn", Long(4096)}, {"Mdpn", Long(50)}})})}},
             "Grdn");
}

// A "ClNs" gradient. "Mnm " and "Mxm " each list four longs, which become the four components of
// the minimum and maximum colours.
DescValue NoiseGradient() {
  return Obj({{"Nm  ", Text(u"Noise")},
              {"GrdF", Enum("GrdF", "ClNs")},
              {"ShTr", Bool(true)},
              {"VctC", Bool(true)},
              {"ClrS", Enum("ClrS", "HSBC")},
              {"RndS", Long(12345)},
              {"Smth", Long(2048)},
              {"Mnm ", List({Long(0), Long(10), Long(20), Long(30)})},
              {"Mxm ", List({Long(100), Long(100), Long(100), Long(100)})}},
             "Grdn");
}

TEST(EffectsBlock, MasterSwitchComesFromTheRootOrDefaultsToOn) {
  struct Case {
    DescValue root;
    uint8_t expected;
  } cases[] = {
      {Obj({{"Scl ", Percent(100)}}), 1},
      {EffectsRoot({}, false), 0},
      {EffectsRoot({}, true), 1},
      {Obj({{"masterFXSwitch", Long(0)}}), 1},  // not a boolean
  };
  // A root without "masterFXSwitch" and one whose switch is a long both give 1. Only a boolean
  // item changes the switch.
  for (const Case& c : cases) {
    BlockResult r = ReadBlock(Lfx2Block(c.root));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.set->masterSwitch, c.expected);
  }
}

TEST(EffectsBlock, OnlyTheStrokeFillsOnlySlotNine) {
  BlockResult r = ReadEffect("FrFX", Obj({{"enab", Bool(true)}}));
  ASSERT_TRUE(r.ok) << r.error;
  // Every slot other than nine stays null, and indices outside the slot range return null rather
  // than failing.
  for (int32_t k = 0; k < 9; ++k) EXPECT_EQ(r.set->GetEffect(k), nullptr) << k;
  ASSERT_NE(r.set->GetEffect(9), nullptr);
  // The stroke records its slot as kind 9 and its class key as "FrFX".
  EXPECT_EQ(r.set->GetEffect(9)->kind, 9);
  EXPECT_EQ(r.set->GetEffect(9)->classKey, MakeCode("FrFX"));
  EXPECT_EQ(r.set->GetEffect(-1), nullptr);
  EXPECT_EQ(r.set->GetEffect(10), nullptr);
}

TEST(EffectsBlock, EveryKindGoesToItsSlotWithItsClassKey) {
  const char* keys[] = {"DrSh", "IrSh", "OrGl", "IrGl", "ebbl", "ChFX", "SoFi", "GrFl", "patternFill", "FrFX"};
  // The descriptor key and the stored class key differ in two places: the inner shadow is stored
  // as "DrSh" and patternFill as "PtFl".
  const char* classKeys[] = {"DrSh", "DrSh", "OrGl", "IrGl", "ebbl", "ChFX", "SoFi", "GrFl", "PtFl", "FrFX"};
  std::vector<DescItem> items;
  for (const char* key : keys) {
    std::vector<DescItem> fields = {{"enab", Bool(true)}};
    // A gradient overlay without "Grad" and a pattern overlay without "Ptrn" fail the block, so
    // those two entries get one. The rest need only "enab".
    if (std::string(key) == "GrFl") fields.push_back({"Grad", CustomGradient()});
    if (std::string(key) == "patternFill")
      fields.push_back({"Ptrn", Obj({{"Nm  ", Text(u"Bubbles")}, {"Idnt", Text(u"b1")}})});
    items.push_back({key, Obj(fields)});
  }
  BlockResult r = ReadBlock(Lfx2Block(EffectsRoot(items)));
  ASSERT_TRUE(r.ok) << r.error;
  for (int32_t k = 0; k < kEffectKindCount; ++k) {
    const CPSDEffect* e = r.set->GetEffect(k);
    ASSERT_NE(e, nullptr) << k;
    EXPECT_EQ(e->kind, k);
    EXPECT_EQ(CodeToString(e->classKey), classKeys[k]);
    EXPECT_EQ(e->enabled, 1);
  }
  // Slot constants such as InnerShadow index the set directly. Effect<T> is non-null only when
  // that slot holds a T.
  EXPECT_NE(r.Effect<CPSDEffectShadow>(InnerShadow), nullptr);
  EXPECT_NE(r.Effect<CPSDEffectInnerGlow>(InnerGlow), nullptr);
  // DisplayName gives the readable name for the slot, here "Inner Shadow".
  EXPECT_EQ(r.set->GetEffect(InnerShadow)->DisplayName(), "Inner Shadow");
}

TEST(EffectsBlock, ShadowTakesEverySetting) {
  BlockResult r = ReadEffect("DrSh", Obj({{"enab", Bool(true)},
                                          {"Md  ", Enum("BlnM", "Mltp")},
                                          {"Clr ", Rgb(255, 127.5, 0)},
                                          {"Opct", Percent(75)},
                                          {"uglg", Bool(true)},
                                          {"lagl", Angle(120)},
                                          {"Dstn", Pixels(5)},
                                          {"Ckmt", Pixels(10)},
                                          {"blur", Pixels(7.5)},
                                          {"Nose", Percent(50)},
                                          {"AntA", Bool(true)},
                                          {"TrnS", LinearContour()},
                                          {"layerConceals", Bool(true)}},
                                         "DrSh"));
  ASSERT_TRUE(r.ok) << r.error;
  const auto* s = r.Effect<CPSDEffectShadow>(DropShadow);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->blendMode, 3);
  // Rgb(255, 127.5, 0) rounds green up to 128. Percent(75) gives opacity 191 and the 50% noise
  // gives 127, both truncating x × 255 / 100.
  EXPECT_EQ(s->color, (EffectColor{255, 128, 0, 0}));
  EXPECT_EQ(s->opacity, 191);
  EXPECT_EQ(s->useGlobalAngle, 1);
  EXPECT_EQ(s->angle, Fx(120));
  EXPECT_EQ(s->distance, Fx(5));
  EXPECT_EQ(s->choke, Fx(10));
  EXPECT_EQ(s->size, Fx(7.5));
  EXPECT_EQ(s->noise, 127);
  EXPECT_EQ(s->antiAlias, 1);
  EXPECT_EQ(s->contour.name, u"Linear");
  ASSERT_EQ(s->contour.PointCount(), 2);
  // Doub(255) becomes Fx(255), so contour coordinates are kept as 16.16.
  EXPECT_EQ(s->contour.points[1], (ContourPoint{Fx(255), Fx(255)}));
  // "layerConceals" lands in layerKnocksOut, while intensity, never given, keeps its starting 0.
  EXPECT_EQ(s->layerKnocksOut, 1);
  EXPECT_EQ(s->intensity, 0);
}

TEST(EffectsBlock, BlendModesMapThroughTheTableAndUnknownModesGiveMinusOne) {
  const char* modes[] = {"Nrml", "Dslv", "Drkn", "Mltp", "CBrn", "linearBurn", "Lghn", "Scrn",
                         "CDdg", "linearDodge", "Ovrl", "SftL", "HrdL", "vividLight", "linearLight", "pinLight",
                         "hardMix", "Dfrn", "Xclu", "H   ", "Strt", "Clr ", "Lmns"};
  // Each code's position in the list is the number it maps to, so "Mltp" is 3 and "Scrn" is 7, as
  // the other tests expect.
  for (int32_t i = 0; i < 23; ++i) {
    BlockResult r = ReadEffect("SoFi", Obj({{"Md  ", Enum("BlnM", modes[i])}}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.Effect<CPSDEffectSolidFill>(ColorOverlay)->blendMode, i) << modes[i];
  }
  // Near misses all give -1 rather than failing the block: too short, wrong case, a trailing
  // space, or a code outside the table.
  for (const char* other : {"Nrm", "nrml", "Nrml ", "pass"}) {
    BlockResult r = ReadEffect("SoFi", Obj({{"Md  ", Enum("BlnM", other)}}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.Effect<CPSDEffectSolidFill>(ColorOverlay)->blendMode, -1) << other;
  }
  // A mode that is not an enumeration leaves the starting value.
  BlockResult r = ReadEffect("SoFi", Obj({{"Md  ", Long(3)}}));
  EXPECT_EQ(r.Effect<CPSDEffectSolidFill>(ColorOverlay)->blendMode, 0);
}

// Photoshop writes a colour picked from a colour book as a "BkCl" object whose
// "bookKey" is raw data: the block reads, and the colour takes what the item
// rules make of the book's items (only "bookID", a long, gives a byte).
TEST(EffectsBlock, ColourBookColourInsideAnEffect) {
  BlockResult r = ReadEffect("SoFi", Obj({{"enab", Bool(true)},
                                          {"Md  ", Enum("BlnM", "Nrml")},
                                          {"Clr ", BookColor()},
                                          {"Opct", Percent(100)}}));
  ASSERT_TRUE(r.ok) << r.error;
  const auto* fill = r.Effect<CPSDEffectSolidFill>(ColorOverlay);
  ASSERT_NE(fill, nullptr);
  // Only the low eight bits reach the colour: 3060 & 0xFF is 244, in the third component. 100%
  // opacity is 255.
  EXPECT_EQ(fill->color, (EffectColor{0, 0, 3060 & 0xFF, 0}));
  EXPECT_EQ(fill->opacity, 255);
}

// Every other value type of the encoding inside an effect descriptor: the
// effect reads, and the known fields around it keep their values.
TEST(EffectsBlock, OtherValueTypesInsideAnEffect) {
  // The reader has no setting for any of these value types. Each must be skipped without failing
  // the block.
  const DescValue others[] = {
      LengthBlock("tdta", {1, 2, 3}),
      LengthBlock("alis", {1, 2, 3, 4}),
      LengthBlock("Pth ", {0}),
      LargeInteger(1),
      ClassValue("type", u"", "Lyr "),
      ClassValue("GlbC", u"x", "Lyr "),
      UnitFloats("#Pxl", {1}),
      GlobalObject({{"Nm  ", Text(u"n")}}),
      ObjectArray(1, {{"Hrzn", UnitFloats("#Pxl", {1})}}),
      Reference({RefClass("Lyr "), RefNumber("Idnt", 3)}),
  };
  for (const DescValue& other : others) {
    // SCOPED_TRACE tags any failure with the type of the value under test.
    SCOPED_TRACE(other.type);
    // Each value sits between two known items. An opacity of 127 from Percent(50) after it shows
    // the reader skipped exactly that value's bytes and resumed at "Opct".
    BlockResult r = ReadEffect("DrSh", Obj({{"enab", Bool(true)}, {"xtra", other}, {"Opct", Percent(50)}}));
    ASSERT_TRUE(r.ok) << r.error;
    const auto* shadow = r.Effect<CPSDEffectShadow>(DropShadow);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->enabled, 1);
    EXPECT_EQ(shadow->opacity, 127);
  }
}

TEST(EffectsBlock, GlowTakesGradientOrColor) {
  BlockResult withGradient = ReadEffect("OrGl", Obj({{"enab", Bool(true)},
                                                     {"Md  ", Enum("BlnM", "Scrn")},
                                                     {"Clr ", Rgb(255, 255, 190)},
                                                     {"Grad", NoiseGradient()},
                                                     {"Opct", Percent(35)},
                                                     {"GlwT", Enum("BETE", "PrBL")},
                                                     {"Ckmt", Pixels(3)},
                                                     {"blur", Pixels(18)},
                                                     {"Nose", Percent(10)},
                                                     {"ShdN", Percent(20)},
                                                     {"AntA", Bool(true)},
                                                     {"TrnS", LinearContour()},
                                                     {"Inpr", Percent(50)}}));
  ASSERT_TRUE(withGradient.ok) << withGradient.error;
  const auto* g = withGradient.Effect<CPSDEffectOuterGlow>(OuterGlow);
  ASSERT_NE(g, nullptr);
  // With a "Grad" present, the glow keeps the gradient and leaves its colour zero even though "Clr
  // " was given.
  EXPECT_EQ(g->hasGradient, 1);
  EXPECT_EQ(g->color, (EffectColor{0, 0, 0, 0}));
  // The cast succeeds only if the "ClNs" form built the noise gradient class.
  ASSERT_NE(dynamic_cast<const CGradientFillClNs*>(g->gradient.get()), nullptr);
  EXPECT_EQ(g->blendMode, 7);
  // Percent(35) gives 89 (89.25, truncated). A noise of 10% gives 25, a "ShdN" of 20% gives jitter
  // 51, and an "Inpr" of 50% gives range 127.
  EXPECT_EQ(g->opacity, 89);
  EXPECT_EQ(g->technique, MakeCode("PrBL"));
  EXPECT_EQ(g->choke, Fx(3));
  EXPECT_EQ(g->size, Fx(18));
  EXPECT_EQ(g->noise, 25);
  EXPECT_EQ(g->jitter, 51);
  EXPECT_EQ(g->range, 127);  // a percentage byte here, unlike the bevel's contour range
  EXPECT_EQ(g->antiAlias, 1);
  EXPECT_EQ(g->contour.PointCount(), 2);

  // Without "Grad", the inner glow takes the colour and the "glwS" source, and its technique keeps
  // the "SfBL" default.
  BlockResult withColor = ReadEffect("IrGl", Obj({{"Clr ", Rgb(255, 255, 190)}, {"glwS", Enum("IGSr", "SrcC")}}));
  ASSERT_TRUE(withColor.ok) << withColor.error;
  const auto* inner = withColor.Effect<CPSDEffectInnerGlow>(InnerGlow);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->hasGradient, 0);
  EXPECT_EQ(inner->gradient, nullptr);
  EXPECT_EQ(inner->color, (EffectColor{255, 255, 190, 0}));
  EXPECT_EQ(inner->source, MakeCode("SrcC"));
  EXPECT_EQ(inner->technique, MakeCode("SfBL"));

  // An empty descriptor still reads, and the source defaults to "SrcE".
  BlockResult defaults = ReadEffect("IrGl", Obj({}));
  EXPECT_EQ(defaults.Effect<CPSDEffectInnerGlow>(InnerGlow)->source, MakeCode("SrcE"));
}

TEST(EffectsBlock, GradientFormChoosesTheGradientClass) {
  BlockResult custom = ReadEffect("GrFl", Obj({{"Grad", CustomGradient()}}));
  ASSERT_TRUE(custom.ok) << custom.error;
  const auto* overlay = custom.Effect<CPSDEffectGradientFill>(GradientOverlay);
  // The "CstS" form picks the custom-stop gradient class.
  EXPECT_NE(dynamic_cast<const CGradientFillCstS*>(overlay->gradient.get()), nullptr);
  EXPECT_EQ(overlay->gradientType, 0);  // no "Type"

  BlockResult noise = ReadEffect("GrFl", Obj({{"Grad", NoiseGradient()},
                                              {"Type", Enum("GrdT", "Rflc")},
                                              {"Angl", Angle(-45)},
                                              {"Rvrs", Bool(true)},
                                              {"Algn", Bool(true)},
                                              {"Scl ", Percent(150)},
                                              {"Ofst", Obj({{"Hrzn", Percent(10)}, {"Vrtc", Percent(-20)}}, "Pnt ")}}));
  ASSERT_TRUE(noise.ok) << noise.error;
  const auto* n = noise.Effect<CPSDEffectGradientFill>(GradientOverlay);
  EXPECT_NE(dynamic_cast<const CGradientFillClNs*>(n->gradient.get()), nullptr);
  // "Rflc" maps to gradient type 3. Scale and offsets are kept as 16.16 numbers, not bytes, so
  // 150% is Fx(150).
  EXPECT_EQ(n->gradientType, 3);
  EXPECT_EQ(n->angle, Fx(-45));
  EXPECT_EQ(n->reverse, 1);
  EXPECT_EQ(n->align, 1);
  EXPECT_EQ(n->scale, Fx(150));
  // The offset comes from a "Pnt " object whose "Hrzn" and "Vrtc" are percentages, and -20 stays
  // negative.
  EXPECT_EQ(n->offsetHorizontal, Fx(10));
  EXPECT_EQ(n->offsetVertical, Fx(-20));
}

TEST(EffectsBlock, EachFailureRuleFailsTheBlockWithItsReason) {
  const DescValue pattern = Obj({{"Nm  ", Text(u"Bubbles")}, {"Idnt", Text(u"b1")}});
  const DescValue noName = Obj({{"Idnt", Text(u"b1")}});
  const DescValue noId = Obj({{"Nm  ", Text(u"Bubbles")}});
  struct Case {
    const char* name;
    const char* key;
    DescValue effect;
    const char* reason;
  } cases[] = {
      {"overlay without Grad", "GrFl", Obj({{"Opct", Percent(50)}}), "without \"Grad\""},
      {"overlay Grad without GrdF", "GrFl", Obj({{"Grad", Obj({{"Nm  ", Text(u"g")}})}}), "without \"GrdF\""},
      {"overlay unknown GrdF", "GrFl", Obj({{"Grad", Obj({{"GrdF", Enum("GrdF", "CstX")}})}}), "neither"},
      {"overlay GrdF not enum", "GrFl", Obj({{"Grad", Obj({{"GrdF", Text(u"CstS")}})}}), "without \"GrdF\""},
      {"outer glow unknown GrdF", "OrGl", Obj({{"Grad", Obj({{"GrdF", Enum("GrdF", "Nois")}})}}), "neither"},
      {"inner glow Grad without GrdF", "IrGl", Obj({{"Grad", Obj({})}}), "without \"GrdF\""},
      {"pattern overlay without name", "patternFill", Obj({{"Ptrn", noName}}), "without name"},
      {"pattern overlay without id", "patternFill", Obj({{"Ptrn", noId}}), "without identifier"},
      {"pattern overlay without Ptrn", "patternFill", Obj({{"enab", Bool(false)}}), "without name"},
      {"gradient stroke without Grad", "FrFX", Obj({{"PntT", Enum("FrFl", "GrFl")}}), "without \"Grad\""},
      {"gradient stroke unknown GrdF", "FrFX",
       Obj({{"PntT", Enum("FrFl", "GrFl")}, {"Grad", Obj({{"GrdF", Enum("GrdF", "????")}})}}), "neither"},
      {"pattern stroke without name", "FrFX", Obj({{"PntT", Enum("FrFl", "Ptrn")}, {"Ptrn", noName}}), "without name"},
      {"pattern stroke without id", "FrFX", Obj({{"PntT", Enum("FrFl", "Ptrn")}, {"Ptrn", noId}}),
       "without identifier"},
      {"stroke fill type", "FrFX", Obj({{"PntT", Enum("FrFl", "Shps")}, {"Ptrn", pattern}}), "fill type"},
      {"bevel texture without name", "ebbl", Obj({{"useTexture", Bool(true)}, {"Ptrn", noName}}), "without name"},
      {"bevel texture without id", "ebbl", Obj({{"useTexture", Bool(true)}, {"Ptrn", noId}}), "without identifier"},
      {"unknown value type", "DrSh", Obj({{"odd ", Unknown("xyzw", {0, 0, 0, 0})}}), "unknown descriptor value type"},
  };
  // Each case builds one effect with a structural item absent, mistyped or unknown, and checks
  // only that the reason contains the given words. A "GrdF" given as text counts as missing, and a
  // missing "Ptrn" reports "without name".
  for (const Case& c : cases) {
    BlockResult r = ReadEffect(c.key, c.effect);
    // Any one of these fails the whole block. Mistyped settings, by contrast, only keep their
    // starting values.
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(EffectsBlock, PatternOverlayMarkedNotPresentNeedsNoPattern) {
  // Photoshop writes such a placeholder, switched off and without "Ptrn".
  BlockResult placeholder = ReadEffect("patternFill", Obj({{"enab", Bool(false)}, {"present", Bool(false)}}));
  ASSERT_TRUE(placeholder.ok) << placeholder.error;
  const auto* p = placeholder.Effect<CPSDEffectPatternFill>(PatternOverlay);
  // The placeholder is left with neither a pattern name nor an identifier.
  EXPECT_FALSE(p->patternName.has_value());
  EXPECT_FALSE(p->patternId.has_value());
  // Present, or carrying a broken pattern, the pattern is still required.
  const DescValue noName = Obj({{"Idnt", Text(u"b1")}});
  // "present" set to true still needs a "Ptrn". A "Ptrn" lacking a name fails even when "present"
  // is false, so the exemption covers only an absent pattern.
  EXPECT_FALSE(ReadEffect("patternFill", Obj({{"present", Bool(true)}})).ok);
  EXPECT_FALSE(ReadEffect("patternFill", Obj({{"present", Bool(false)}, {"Ptrn", noName}})).ok);
}

TEST(EffectsBlock, BranchesNotTakenIgnoreTheirItems) {
  // A color stroke ignores a gradient; a bevel without texture ignores the
  // pattern, even a broken one, and its scale and phase.
  BlockResult stroke = ReadEffect("FrFX", Obj({{"PntT", Enum("FrFl", "SClr")},
                                               {"Grad", Obj({{"GrdF", Enum("GrdF", "Bad ")}})},
                                               {"Angl", Angle(30)},
                                               {"Sz  ", Pixels(3)}}));
  ASSERT_TRUE(stroke.ok) << stroke.error;
  const auto* s = stroke.Effect<CPSDEffectOutFill>(Stroke);
  // With "SClr", the gradient is never read, even one with an unknown form, and "Angl" leaves
  // angle 0. The size is still read, and position keeps "OutF".
  EXPECT_EQ(s->gradient, nullptr);
  EXPECT_EQ(s->angle, 0);
  EXPECT_EQ(s->size, Fx(3));
  EXPECT_EQ(s->position, MakeCode("OutF"));

  BlockResult bevel = ReadEffect("ebbl", Obj({{"useTexture", Bool(false)},
                                              {"Ptrn", Obj({})},
                                              {"Scl ", Percent(50)},
                                              {"phase", Obj({{"Hrzn", Doub(4)}, {"Vrtc", Doub(5)}})},
                                              {"useShape", Bool(false)},
                                              {"MpgS", LinearContour()},
                                              {"Inpr", Percent(40)}}));
  ASSERT_TRUE(bevel.ok) << bevel.error;
  const auto* b = bevel.Effect<CPSDEffectBevel>(BevelEmboss);
  // Without texture, the scale, phase and pattern stay unset. With "useShape" false, the "MpgS"
  // contour and the "Inpr" range are skipped as well.
  EXPECT_EQ(b->textureScale, 0);
  EXPECT_EQ(b->phaseHorizontal, 0);
  EXPECT_FALSE(b->patternName.has_value());
  EXPECT_EQ(b->contour.PointCount(), 0);
  EXPECT_EQ(b->contourRange, 0);

  // Mistyped settings keep their starting values and never fail.
  BlockResult mistyped = ReadEffect("SoFi", Obj({{"Opct", Text(u"50")}, {"Clr ", Long(7)}, {"enab", Long(1)}}));
  ASSERT_TRUE(mistyped.ok) << mistyped.error;
  const auto* fill = mistyped.Effect<CPSDEffectSolidFill>(ColorOverlay);
  // The text opacity, long colour and long "enab" are each ignored, leaving 0, a zero colour and
  // 0.
  EXPECT_EQ(fill->opacity, 0);
  EXPECT_EQ(fill->color, (EffectColor{0, 0, 0, 0}));
  EXPECT_EQ(fill->enabled, 0);
}

TEST(EffectsBlock, BevelTakesEverySettingWithContourAndTexture) {
  BlockResult r = ReadEffect("ebbl", Obj({{"enab", Bool(true)},
                                          {"hglM", Enum("BlnM", "Scrn")},
                                          {"hglC", Rgb(255, 255, 255)},
                                          {"hglO", Percent(75)},
                                          {"sdwM", Enum("BlnM", "Mltp")},
                                          {"sdwC", Rgb(0, 0, 10)},
                                          {"sdwO", Percent(50)},
                                          {"bvlT", Enum("bvlT", "SfBL")},
                                          {"bvlS", Enum("BESl", "PlEb")},
                                          {"uglg", Bool(true)},
                                          {"lagl", Angle(90)},
                                          {"Lald", Angle(30)},
                                          {"srgR", Percent(100)},
                                          {"blur", Pixels(5)},
                                          {"bvlD", Enum("BESs", "Out ")},
                                          {"TrnS", LinearContour(u"Gloss")},
                                          {"antialiasGloss", Bool(true)},
                                          {"Sftn", Pixels(2)},
                                          {"useShape", Bool(true)},
                                          {"MpgS", LinearContour(u"Cone")},
                                          {"AntA", Bool(true)},
                                          {"Inpr", Percent(50)},
                                          {"useTexture", Bool(true)},
                                          {"Ptrn", Obj({{"Nm  ", Text(u"Bubbles")}, {"Idnt", Text(u"abc-1")}})},
                                          {"phase", Obj({{"Hrzn", Doub(4)}, {"Vrtc", Doub(5)}})},
                                          {"InvT", Bool(true)},
                                          {"Algn", Bool(true)},
                                          {"Scl ", Percent(200)},
                                          {"textureDepth", Percent(-300)}}));
  ASSERT_TRUE(r.ok) << r.error;
  const auto* b = r.Effect<CPSDEffectBevel>(BevelEmboss);
  ASSERT_NE(b, nullptr);
  // "Scrn" and "Mltp" give modes 7 and 3, and 75% and 50% give opacities 191 and 127. "PlEb" is
  // style 3 and "Out " is direction 1.
  EXPECT_EQ(b->highlightMode, 7);
  EXPECT_EQ(b->highlightColor, (EffectColor{255, 255, 255, 0}));
  EXPECT_EQ(b->highlightOpacity, 191);
  EXPECT_EQ(b->shadowMode, 3);
  EXPECT_EQ(b->shadowColor, (EffectColor{0, 0, 10, 0}));
  EXPECT_EQ(b->shadowOpacity, 127);
  EXPECT_EQ(b->style, 3);
  EXPECT_EQ(b->technique, MakeCode("SfBL"));
  EXPECT_EQ(b->useGlobalAngle, 1);
  EXPECT_EQ(b->angle, Fx(90));
  EXPECT_EQ(b->altitude, Fx(30));
  EXPECT_EQ(b->depth, Fx(100));
  EXPECT_EQ(b->size, Fx(5));
  EXPECT_EQ(b->direction, 1);
  EXPECT_EQ(b->glossContour.name, u"Gloss");
  EXPECT_EQ(b->antiAliasGloss, 1);
  EXPECT_EQ(b->soften, Fx(2));
  EXPECT_EQ(b->useContour, 1);
  EXPECT_EQ(b->contour.name, u"Cone");
  EXPECT_EQ(b->contourAntiAlias, 1);
  EXPECT_EQ(b->contourRange, Fx(50));  // a 16.16 number here, unlike the glow's range
  EXPECT_EQ(b->useTexture, 1);
  EXPECT_EQ(b->invertTexture, 1);
  EXPECT_EQ(b->linkTexture, 1);
  // Texture scale and depth stay 16.16, and a negative depth of -300% is kept as Fx(-300).
  EXPECT_EQ(b->textureScale, Fx(200));
  EXPECT_EQ(b->textureDepth, Fx(-300));
  EXPECT_EQ(b->patternName, u"Bubbles");
  EXPECT_EQ(b->patternId, u"abc-1");
  EXPECT_EQ(b->phaseHorizontal, Fx(4));
  EXPECT_EQ(b->phaseVertical, Fx(5));

  // Direction "In  " is 0; any other value leaves it.
  BlockResult in = ReadEffect("ebbl", Obj({{"bvlD", Enum("BESs", "In  ")}, {"bvlS", Enum("BESl", "Bad")}}));
  EXPECT_EQ(in.Effect<CPSDEffectBevel>(BevelEmboss)->direction, 0);
  // An unknown style code gives -1, as unknown blend modes do.
  EXPECT_EQ(in.Effect<CPSDEffectBevel>(BevelEmboss)->style, -1);
  BlockResult sideways = ReadEffect("ebbl", Obj({{"bvlD", Enum("BESs", "Side")}}));
  EXPECT_EQ(sideways.Effect<CPSDEffectBevel>(BevelEmboss)->direction, 0);
}

TEST(EffectsBlock, HighlightOpacityFromLetterOKeyWithDigitZeroFallback) {
  struct Case {
    const char* name;
    std::vector<DescItem> items;
    uint8_t expected;
  } cases[] = {
      {"letter O", {{"hglO", Percent(50)}}, 127},
      {"digit zero only", {{"hgl0", Percent(75)}}, 191},
      {"both", {{"hgl0", Percent(75)}, {"hglO", Percent(50)}}, 127},
      {"letter O mistyped", {{"hglO", Text(u"x")}, {"hgl0", Percent(75)}}, 0},
      {"neither", {{"sdwO", Percent(75)}}, 0},
  };
  // The letter key "hglO" wins whenever it is present, even when mistyped, which gives 0 with no
  // fallback. "hgl0" is read only when "hglO" is absent, and "sdwO" never feeds the highlight.
  for (const Case& c : cases) {
    BlockResult r = ReadEffect("ebbl", Obj(c.items));
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.Effect<CPSDEffectBevel>(BevelEmboss)->highlightOpacity, c.expected) << c.name;
  }
}

TEST(EffectsBlock, SatinPatternAndStrokeFills) {
  BlockResult satin = ReadEffect("ChFX", Obj({{"enab", Bool(true)},
                                              {"Md  ", Enum("BlnM", "Mltp")},
                                              {"Clr ", Rgb(1, 2, 3)},
                                              {"AntA", Bool(true)},
                                              {"Invr", Bool(true)},
                                              {"Opct", Percent(50)},
                                              {"lagl", Angle(19)},
                                              {"Dstn", Pixels(11)},
                                              {"blur", Pixels(14)},
                                              {"MpgS", LinearContour(u"Gaussian")}}));
  ASSERT_TRUE(satin.ok) << satin.error;
  const auto* s = satin.Effect<CPSDEffectSatin>(Satin);
  EXPECT_EQ(s->color, (EffectColor{1, 2, 3, 0}));
  // "Invr" sets invert. Angle, distance and size are kept as 16.16, like the shadow's.
  EXPECT_EQ(s->invert, 1);
  EXPECT_EQ(s->angle, Fx(19));
  EXPECT_EQ(s->distance, Fx(11));
  EXPECT_EQ(s->size, Fx(14));
  EXPECT_EQ(s->contour.name, u"Gaussian");

  BlockResult pattern = ReadEffect("patternFill", Obj({{"Ptrn", Obj({{"Nm  ", Text(u"Bubbles")}, {"Idnt", Text(u"")}})},
                                                       {"Scl ", Percent(25)},
                                                       {"Algn", Bool(true)},
                                                       {"phase", Obj({{"Hrzn", Doub(-1)}, {"Vrtc", Doub(2)}})}}));
  ASSERT_TRUE(pattern.ok) << pattern.error;
  const auto* p = pattern.Effect<CPSDEffectPatternFill>(PatternOverlay);
  // The "patternFill" descriptor is stored under class key "PtFl", and a phase "Hrzn" of -1
  // becomes Fx(-1).
  EXPECT_EQ(p->classKey, MakeCode("PtFl"));
  EXPECT_EQ(p->patternName, u"Bubbles");
  ASSERT_TRUE(p->patternId.has_value());  // an empty text is still a text
  EXPECT_EQ(p->scale, Fx(25));
  EXPECT_EQ(p->phaseHorizontal, Fx(-1));

  BlockResult gradientStroke = ReadEffect("FrFX", Obj({{"Styl", Enum("FStl", "InsF")},
                                                       {"PntT", Enum("FrFl", "GrFl")},
                          {"useTexture", Bool(true)},
                                                       {"Grad", CustomGradient()},
                                                       {"Scl ", Percent(80)},
                                                       {"Lnkd", Bool(true)},
                                                       {"Type", Enum("GrdT", "shapeburst")}}));
  ASSERT_TRUE(gradientStroke.ok) << gradientStroke.error;
  const auto* g = gradientStroke.Effect<CPSDEffectOutFill>(Stroke);
  // "Styl" sets the position, here "InsF".
  EXPECT_EQ(g->position, MakeCode("InsF"));
  EXPECT_NE(g->gradient, nullptr);
  // For a gradient stroke, "Scl " goes to scale, "Lnkd" is not read so linked stays 0, and
  // "shapeburst" maps to gradient type 5.
  EXPECT_EQ(g->scale, Fx(80));
  EXPECT_EQ(g->patternScale, 0);
  EXPECT_EQ(g->linked, 0);
  EXPECT_EQ(g->gradientType, 5);

  BlockResult patternStroke = ReadEffect("FrFX", Obj({{"PntT", Enum("FrFl", "Ptrn")},
                                                      {"Ptrn", Obj({{"Nm  ", Text(u"Wood")}, {"Idnt", Text(u"w")}})},
                                                      {"Scl ", Percent(80)},
                                                      {"Lnkd", Bool(true)},
                                                      {"Grad", CustomGradient()}}));
  ASSERT_TRUE(patternStroke.ok) << patternStroke.error;
  const auto* ps = patternStroke.Effect<CPSDEffectOutFill>(Stroke);
  // For a pattern stroke, the same "Scl " goes to patternScale and "Lnkd" is read, while the
  // "Grad" is ignored.
  EXPECT_EQ(ps->patternScale, Fx(80));
  EXPECT_EQ(ps->scale, 0);
  EXPECT_EQ(ps->linked, 1);
  EXPECT_EQ(ps->gradient, nullptr);
  EXPECT_EQ(ps->patternId, u"w");
}

TEST(EffectsBlock, BlockLengthAgainstTheDescriptor) {
  const std::vector<uint8_t> block = Lfx2Block(EffectsRoot({{"SoFi", Obj({{"Opct", Percent(100)}})}}));
  // Padding after the descriptor is skipped; the stream stands at the block end.
  BlockResult padded = ReadBlock(block, false, static_cast<int64_t>(block.size()) + 3, 8);
  ASSERT_TRUE(padded.ok) << padded.error;
  EXPECT_EQ(padded.position, block.size() + 3);
  EXPECT_EQ(padded.Effect<CPSDEffectSolidFill>(ColorOverlay)->opacity, 255);
  // A descriptor longer than its block fails.
  BlockResult shortBlock = ReadBlock(block, false, static_cast<int64_t>(block.size()) - 1, 8);
  EXPECT_FALSE(shortBlock.ok);
  EXPECT_NE(shortBlock.error.find("longer than its block"), std::string::npos) << shortBlock.error;
}

TEST(GradientsAndContours, CustomStopsAreReadStopByStop) {
  BlockResult r = ReadEffect("GrFl", Obj({{"Grad", CustomGradient()}}));
  ASSERT_TRUE(r.ok) << r.error;
  // The overlay's gradient must be the custom-stop class to reach its stop lists.
  const auto* g = dynamic_cast<const CGradientFillCstS*>(r.Effect<CPSDEffectGradientFill>(GradientOverlay)->gradient.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->form, MakeCode("CstS"));
  EXPECT_EQ(g->name, u"Foreground to Background");
  // "Intr" of 4096 is kept as 16.16, while stop locations and midpoints stay plain integers.
  EXPECT_EQ(g->interpolation, Fx(4096));
  ASSERT_EQ(g->colorStops.size(), 3u);
  EXPECT_EQ(g->colorStops[0], (ColorStop{{255, 0, 0, 0}, MakeCode("UsrS"), 0, 50}));
  EXPECT_EQ(g->colorStops[1], (ColorStop{{0, 0, 0, 0}, MakeCode("BckC"), 2048, 25}));  // no "Clr "
  EXPECT_EQ(g->colorStops[2], (ColorStop{{0, 0, 0, 0}, 0, 4096, 0}));  // 255.6 wraps to 0; no "Type"
  ASSERT_EQ(g->transparencyStops.size(), 2u);
  EXPECT_EQ(g->transparencyStops[0], (TransparencyStop{100, 0, 50}));  // rounded, not scaled
  EXPECT_EQ(g->transparencyStops[1].opacity, 50);

  BlockResult bare = ReadEffect("GrFl", Obj({{"Grad", Obj({{"Nm  ", Text(u"")}, {"GrdF", Enum("GrdF", "CstS")}})}}));
  ASSERT_TRUE(bare.ok) << bare.error;
  const auto* b = dynamic_cast<const CGradientFillCstS*>(bare.Effect<CPSDEffectGradientFill>(GradientOverlay)->gradient.get());
  EXPECT_FALSE(b->name.has_value());  // an empty name counts as none
  // Without "Clrs" or "Trns", both stop lists are empty, which is not an error.
  EXPECT_TRUE(b->colorStops.empty());
  EXPECT_TRUE(b->transparencyStops.empty());
}

TEST(GradientsAndContours, ColorNoiseSettings) {
  BlockResult r = ReadEffect("GrFl", Obj({{"Grad", NoiseGradient()}}));
  ASSERT_TRUE(r.ok) << r.error;
  const auto* g = dynamic_cast<const CGradientFillClNs*>(r.Effect<CPSDEffectGradientFill>(GradientOverlay)->gradient.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->showTransparency, 1);
  EXPECT_EQ(g->vectorColor, 1);
  EXPECT_EQ(g->colorModel, MakeCode("HSBC"));
  // The seed and roughness are kept as plain integers, not 16.16.
  EXPECT_EQ(g->randomSeed, 12345);
  EXPECT_EQ(g->roughness, 2048);
  EXPECT_EQ(g->minimum, (EffectColor{0, 10, 20, 30}));
  EXPECT_EQ(g->maximum, (EffectColor{100, 100, 100, 100}));

  BlockResult bare = ReadEffect("GrFl", Obj({{"Grad", Obj({{"GrdF", Enum("GrdF", "ClNs")}})}}));
  const auto* b = dynamic_cast<const CGradientFillClNs*>(bare.Effect<CPSDEffectGradientFill>(GradientOverlay)->gradient.get());
  ASSERT_NE(b, nullptr);
  // With only "GrdF" given, the colour model defaults to "RGBC".
  EXPECT_EQ(b->colorModel, MakeCode("RGBC"));
}

TEST(GradientsAndContours, ContourPointsAndNames) {
  struct Case {
    const char* name;
    DescValue contour;
    bool hasName;
    std::vector<ContourPoint> points;
  } cases[] = {
      {"three points, one without Vrtc",
       Obj({{"Nm  ", Text(u"c")},
            {"Crv ", List({Obj({{"Hrzn", Doub(0)}, {"Vrtc", Doub(1)}}), Obj({{"Hrzn", Doub(128)}}),
                           Obj({{"Hrzn", Doub(255)}, {"Vrtc", Doub(255)}})})}}),
       true,
       {{0, Fx(1)}, {Fx(128), 0}, {Fx(255), Fx(255)}}},
      {"no curve, empty name", Obj({{"Nm  ", Text(u"")}}), true, {}},
      {"nothing", Obj({}), false, {}},
      {"non-object points", Obj({{"Crv ", List({Long(1), Long(2)})}}), false, {{0, 0}, {0, 0}}},
  };
  // Unlike a gradient name, an empty contour name still counts as a name. A point without "Vrtc"
  // gets 0, and each non-object list entry still adds a (0, 0) point, keeping the count.
  for (const Case& c : cases) {
    BlockResult r = ReadEffect("DrSh", Obj({{"TrnS", c.contour}}));
    ASSERT_TRUE(r.ok) << c.name;
    const CPSDContour& contour = r.Effect<CPSDEffectShadow>(DropShadow)->contour;
    EXPECT_EQ(contour.name.has_value(), c.hasName) << c.name;
    EXPECT_EQ(contour.points, c.points) << c.name;
  }
}

}  // namespace
}  // namespace tandrel

namespace tandrel {
namespace {

// Every byte of a block with effects of several classes changed: each
// read either succeeds or fails with a reason, and never reads out of bounds
// (the sanitizer build watches).
TEST(EffectsBlock, CorruptedBlocksFailCleanly) {
  using namespace fixtures;
  // Every effect gets every item, so each reader's branches (gradient, stroke fill, texture
  // pattern, contour) have bytes to change. The stroke's "PntT" of "GrFl" makes it read its
  // "Grad".
  std::vector<DescItem> items;
  for (int32_t kind : {DropShadow, BevelEmboss, GradientOverlay, Stroke}) {
    items.push_back({std::string(EffectDescriptorKey(kind)),
                     Obj({{"enab", Bool(true)},
                          {"Md  ", Enum("BlnM", "Mltp")},
                          {"Clr ", Rgb(1, 2, 3)},
                          {"TrnS", Obj({{"Nm  ", Text(u"c")}, {"Crv ", List({Obj({{"Hrzn", Doub(1)}})})}})},
                          {"Grad", Obj({{"GrdF", Enum("GrdF", "CstS")}, {"Clrs", List({Obj({{"Lctn", Long(1)}})})}})},
                          {"PntT", Enum("FrFl", "GrFl")},
                          {"useTexture", Bool(true)},
                          {"Ptrn", Obj({{"Nm  ", Text(u"p")}, {"Idnt", Text(u"i")}})}})});
  }
  const std::vector<uint8_t> block = Lfx2Block(EffectsRoot(items));
  // The unchanged block must read, so any failure below comes from the changed byte.
  ASSERT_TRUE(ReadBlock(block).ok);
  int failures = 0;
  for (size_t i = 0; i < block.size(); ++i) {
    // Each byte is tried as 0x00 and as 0xFF. A byte already equal to the value is skipped, since
    // the block would be unchanged.
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
      std::vector<uint8_t> bad = block;
      if (bad[i] == value) continue;
      bad[i] = value;
      BlockResult r = ReadBlock(bad);
      if (!r.ok) {
        ++failures;
        // A failing read must give a non-empty reason.
        EXPECT_FALSE(r.error.empty()) << "byte " << i;
      } else {
        // A read that succeeds must still end exactly at the block's end.
        EXPECT_EQ(r.position, bad.size()) << "byte " << i;
      }
    }
  }
  // At least one change must fail, showing the changes reach the checks and not only bytes that
  // get skipped.
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace tandrel
