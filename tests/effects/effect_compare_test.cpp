// Effect comparison: every stored field takes part, answers are symmetric,
// and reading conversions decide which close values count as equal.
#include <gtest/gtest.h>

#include <functional>

#include "effects/psd_effect.h"
#include "effects_test_helpers.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::BlockResult;
using testing::ReadEffect;

std::unique_ptr<CGradientFill> SampleCustomGradient() {
  auto g = std::make_unique<CGradientFillCstS>();
  g->name = u"Blue, Red";
  g->interpolation = 4096 << 16;
  g->colorStops = {{{0, 0, 255, 0}, MakeCode("UsrS"), 0, 50}, {{255, 0, 0, 0}, MakeCode("UsrS"), 4096, 50}};
  g->transparencyStops = {{100, 0, 50}, {100, 4096, 50}};
  return g;
}

std::unique_ptr<CGradientFill> SampleNoiseGradient() {
  auto g = std::make_unique<CGradientFillClNs>();
  g->name = u"Noise";
  g->randomSeed = 7;
  g->roughness = 2048;
  g->maximum = {100, 100, 100, 100};
  return g;
}

CPSDContour SampleContour() {
  CPSDContour c;
  c.name = u"Cone";
  c.points = {{0, 0}, {128 << 16, 255 << 16}, {255 << 16, 0}};
  return c;
}

// A base effect of each class with owned parts filled in, and one change per
// stored field.
struct ClassCase {
  const char* name;
  std::function<std::unique_ptr<CPSDEffect>()> make;
  std::vector<std::pair<const char*, std::function<void(CPSDEffect&)>>> changes;
};

template <typename T>
std::function<void(CPSDEffect&)> Change(std::function<void(T&)> f) {
  return [f](CPSDEffect& e) { f(dynamic_cast<T&>(e)); };
}

#define CHANGE(T, expr) \
  { #expr, Change<T>([](T& e) { e.expr; }) }

std::vector<ClassCase> AllClasses() {
  std::vector<ClassCase> cases;
  using S = CPSDEffectShadow;
  cases.push_back({"shadow",
                   [] {
                     auto e = std::make_unique<S>();
                     e->contour = SampleContour();
                     e->enabled = 1;
                     return std::unique_ptr<CPSDEffect>(std::move(e));
                   },
                   {CHANGE(S, kind = 1), CHANGE(S, enabled = 0), CHANGE(S, blendMode = 3), CHANGE(S, opacity = 1),
                    CHANGE(S, color[3] = 1), CHANGE(S, angle = 1), CHANGE(S, useGlobalAngle = 1),
                    CHANGE(S, distance = 1), CHANGE(S, size = 1), CHANGE(S, choke = 1), CHANGE(S, noise = 1),
                    CHANGE(S, antiAlias = 1), CHANGE(S, intensity = 1), CHANGE(S, layerKnocksOut = 1),
                    CHANGE(S, contour.points[2].vertical = 1), CHANGE(S, contour.name = u"Conf"),
                    CHANGE(S, contour.name.reset()), CHANGE(S, contour.points.pop_back())}});
  using O = CPSDEffectOuterGlow;
  cases.push_back({"outer glow",
                   [] {
                     auto e = std::make_unique<O>();
                     e->hasGradient = 1;
                     e->gradient = SampleCustomGradient();
                     e->kind = OuterGlow;
                     return std::unique_ptr<CPSDEffect>(std::move(e));
                   },
                   {CHANGE(O, blendMode = 1), CHANGE(O, color[0] = 1), CHANGE(O, opacity = 1), CHANGE(O, noise = 1),
                    CHANGE(O, technique = MakeCode("PrBL")), CHANGE(O, choke = 1), CHANGE(O, size = 1),
                    CHANGE(O, jitter = 1), CHANGE(O, range = 1), CHANGE(O, intensity = 1), CHANGE(O, invert = 1),
                    CHANGE(O, antiAlias = 1), CHANGE(O, hasGradient = 0), CHANGE(O, gradient.reset()),
                    CHANGE(O, gradient = SampleNoiseGradient()), CHANGE(O, gradient->name = u"Blue, Rea"),
                    CHANGE(O, contour = SampleContour())}});
  using I = CPSDEffectInnerGlow;
  cases.push_back({"inner glow",
                   [] {
                     auto e = std::make_unique<I>();
                     e->kind = InnerGlow;
                     e->gradient = SampleNoiseGradient();
                     return std::unique_ptr<CPSDEffect>(std::move(e));
                   },
                   {CHANGE(I, source = MakeCode("SrcC")), CHANGE(I, blendMode = 1), CHANGE(I, invert = 1),
                    CHANGE(I, gradient.reset()), CHANGE(I, contour.name = u"")}});
  using B = CPSDEffectBevel;
  cases.push_back(
      {"bevel",
       [] {
         auto e = std::make_unique<B>();
         e->kind = BevelEmboss;
         e->contour = SampleContour();
         e->glossContour = SampleContour();
         e->patternName = u"Bubbles";
         e->patternId = u"id-1";
         return std::unique_ptr<CPSDEffect>(std::move(e));
       },
       {CHANGE(B, highlightMode = 1), CHANGE(B, highlightColor[1] = 1), CHANGE(B, highlightOpacity = 1),
        CHANGE(B, shadowMode = 1), CHANGE(B, shadowColor[2] = 1), CHANGE(B, shadowOpacity = 1), CHANGE(B, style = 1),
        CHANGE(B, technique = 0), CHANGE(B, useGlobalAngle = 1), CHANGE(B, angle = 1), CHANGE(B, altitude = 1),
        CHANGE(B, depth = 1), CHANGE(B, size = 1), CHANGE(B, direction = 1), CHANGE(B, glossContour.points.clear()),
        CHANGE(B, antiAliasGloss = 1), CHANGE(B, soften = 1), CHANGE(B, useContour = 1),
        CHANGE(B, contourAntiAlias = 1), CHANGE(B, contourRange = 1), CHANGE(B, useTexture = 1),
        CHANGE(B, invertTexture = 1), CHANGE(B, linkTexture = 1), CHANGE(B, textureScale = 1),
        CHANGE(B, textureDepth = 1), CHANGE(B, patternName = u"Bubblez"), CHANGE(B, patternId = u"id-2"),
        CHANGE(B, patternId.reset()), CHANGE(B, phaseHorizontal = 1), CHANGE(B, phaseVertical = 1),
        CHANGE(B, strength = 1), CHANGE(B, contour.points[0].horizontal = 1)}});
  using T = CPSDEffectSatin;
  cases.push_back({"satin",
                   [] {
                     auto e = std::make_unique<T>();
                     e->kind = Satin;
                     return std::unique_ptr<CPSDEffect>(std::move(e));
                   },
                   {CHANGE(T, blendMode = 1), CHANGE(T, color[0] = 1), CHANGE(T, antiAlias = 1), CHANGE(T, invert = 1),
                    CHANGE(T, opacity = 1), CHANGE(T, angle = 1), CHANGE(T, distance = 1), CHANGE(T, size = 1),
                    CHANGE(T, contour = SampleContour())}});
  using F = CPSDEffectSolidFill;
  cases.push_back({"color overlay",
                   [] {
                     auto e = std::make_unique<F>();
                     e->kind = ColorOverlay;
                     return std::unique_ptr<CPSDEffect>(std::move(e));
                   },
                   {CHANGE(F, blendMode = -1), CHANGE(F, opacity = 255), CHANGE(F, color[3] = 255)}});
  using G = CPSDEffectGradientFill;
  cases.push_back(
      {"gradient overlay",
       [] {
         auto e = std::make_unique<G>();
         e->kind = GradientOverlay;
         e->gradient = SampleCustomGradient();
         return std::unique_ptr<CPSDEffect>(std::move(e));
       },
       {CHANGE(G, blendMode = 1), CHANGE(G, opacity = 1), CHANGE(G, gradient = SampleNoiseGradient()),
        CHANGE(G, gradient.reset()), CHANGE(G, angle = 1), CHANGE(G, gradientType = 1), CHANGE(G, reverse = 1),
        CHANGE(G, align = 1), CHANGE(G, scale = 1), CHANGE(G, offsetHorizontal = 1), CHANGE(G, offsetVertical = 1),
        {"stop color", Change<G>([](G& e) { static_cast<CGradientFillCstS&>(*e.gradient).colorStops[1].color[0] = 1; })},
        {"stop type", Change<G>([](G& e) { static_cast<CGradientFillCstS&>(*e.gradient).colorStops[0].stopType = 0; })},
        {"stop midpoint", Change<G>([](G& e) { static_cast<CGradientFillCstS&>(*e.gradient).colorStops[0].midpoint = 1; })},
        {"transparency stop", Change<G>([](G& e) { static_cast<CGradientFillCstS&>(*e.gradient).transparencyStops[1].opacity = 1; })},
        {"fewer stops", Change<G>([](G& e) { static_cast<CGradientFillCstS&>(*e.gradient).colorStops.pop_back(); })},
        {"interpolation", Change<G>([](G& e) { static_cast<CGradientFillCstS&>(*e.gradient).interpolation = 1; })}}});
  using P = CPSDEffectPatternFill;
  cases.push_back({"pattern overlay",
                   [] {
                     auto e = std::make_unique<P>();
                     e->kind = PatternOverlay;
                     e->patternName = u"Wood";
                     e->patternId = u"";
                     return std::unique_ptr<CPSDEffect>(std::move(e));
                   },
                   {CHANGE(P, blendMode = 1), CHANGE(P, opacity = 1), CHANGE(P, patternName = u"Woody"),
                    CHANGE(P, patternId.reset()), CHANGE(P, scale = 1), CHANGE(P, align = 1),
                    CHANGE(P, phaseHorizontal = 1), CHANGE(P, phaseVertical = 1)}});
  using X = CPSDEffectOutFill;
  cases.push_back(
      {"stroke",
       [] {
         auto e = std::make_unique<X>();
         e->kind = Stroke;
         e->gradient = SampleNoiseGradient();
         e->patternName = u"Wood grain";
         e->patternId = u"abcd";
         return std::unique_ptr<CPSDEffect>(std::move(e));
       },
       {CHANGE(X, position = MakeCode("InsF")), CHANGE(X, fillType = MakeCode("GrFl")), CHANGE(X, blendMode = 1),
        CHANGE(X, opacity = 1), CHANGE(X, size = 1), CHANGE(X, color[0] = 1), CHANGE(X, gradient.reset()),
        CHANGE(X, angle = 1), CHANGE(X, gradientType = 1), CHANGE(X, reverse = 1), CHANGE(X, scale = 1),
        CHANGE(X, align = 1), CHANGE(X, offsetHorizontal = 1), CHANGE(X, offsetVertical = 1),
        CHANGE(X, patternName = u"Wood grain!"), CHANGE(X, patternId = u"abce"), CHANGE(X, patternScale = 1),
        CHANGE(X, linked = 1), CHANGE(X, phaseHorizontal = 1), CHANGE(X, phaseVertical = 1),
        {"noise seed", Change<X>([](X& e) { static_cast<CGradientFillClNs&>(*e.gradient).randomSeed = 8; })},
        {"noise colors", Change<X>([](X& e) { static_cast<CGradientFillClNs&>(*e.gradient).colorModel = 0; })},
        {"noise minimum", Change<X>([](X& e) { static_cast<CGradientFillClNs&>(*e.gradient).minimum[3] = 1; })},
        {"noise flags", Change<X>([](X& e) { static_cast<CGradientFillClNs&>(*e.gradient).vectorColor = 1; })}}});
  return cases;
}

TEST(EffectCompare, EveryStoredFieldTakesPartAndAnswersAreSymmetric) {
  for (const ClassCase& c : AllClasses()) {
    const std::unique_ptr<CPSDEffect> base = c.make();
    const std::unique_ptr<CPSDEffect> same = c.make();
    EXPECT_TRUE(base->IsEqual(same.get())) << c.name;
    EXPECT_TRUE(same->IsEqual(base.get())) << c.name;
    EXPECT_FALSE(base->IsEqual(nullptr)) << c.name;
    for (const auto& [what, change] : c.changes) {
      std::unique_ptr<CPSDEffect> changed = c.make();
      change(*changed);
      EXPECT_FALSE(base->IsEqual(changed.get())) << c.name << ": " << what;
      EXPECT_FALSE(changed->IsEqual(base.get())) << c.name << ": " << what;
    }
  }
}

TEST(EffectCompare, EffectsOfDifferentClassesNeverMatch) {
  const std::vector<ClassCase> classes = AllClasses();
  for (const ClassCase& a : classes) {
    for (const ClassCase& b : classes) {
      if (&a == &b) continue;
      EXPECT_FALSE(a.make()->IsEqual(b.make().get())) << a.name << " / " << b.name;
    }
  }
}

TEST(EffectCompare, ConversionsOnReadDecideCloseValues) {
  auto overlay = [](double opacity) {
    return ReadEffect("SoFi", Obj({{"Opct", Percent(opacity)}, {"Clr ", Rgb(10.2, 0, 0)}}));
  };
  BlockResult a = overlay(50.0), b = overlay(50.1), c = overlay(50.2);
  ASSERT_TRUE(a.ok && b.ok && c.ok);
  EXPECT_TRUE(a.set->GetEffect(ColorOverlay)->IsEqual(b.set->GetEffect(ColorOverlay)));
  EXPECT_FALSE(a.set->GetEffect(ColorOverlay)->IsEqual(c.set->GetEffect(ColorOverlay)));
  EXPECT_FALSE(c.set->GetEffect(ColorOverlay)->IsEqual(a.set->GetEffect(ColorOverlay)));

  // 5 px and 5.000001 px are both 5 in 16.16; 5.00002 px is not.
  auto shadow = [](double distance) { return ReadEffect("DrSh", Obj({{"Dstn", Pixels(distance)}})); };
  BlockResult d = shadow(5), e = shadow(5.000001), f = shadow(5.00002);
  EXPECT_TRUE(d.set->GetEffect(DropShadow)->IsEqual(e.set->GetEffect(DropShadow)));
  EXPECT_FALSE(d.set->GetEffect(DropShadow)->IsEqual(f.set->GetEffect(DropShadow)));
}

TEST(EffectCompare, ReadEffectsThatDifferInOneStoredValue) {
  struct Case {
    const char* name;
    const char* key;
    DescValue a, b;
  } cases[] = {
      {"shadow enabled", "DrSh", Obj({{"enab", Bool(true)}}), Obj({{"enab", Bool(false)}})},
      {"stroke fill type", "FrFX",
       Obj({{"PntT", Enum("FrFl", "SClr")}, {"Grad", Obj({{"GrdF", Enum("GrdF", "CstS")}})}}),
       Obj({{"PntT", Enum("FrFl", "GrFl")}, {"Grad", Obj({{"GrdF", Enum("GrdF", "CstS")}})}})},
      {"glow gradient or color", "OrGl", Obj({{"Clr ", Rgb(0, 0, 0)}}),
       Obj({{"Grad", Obj({{"GrdF", Enum("GrdF", "ClNs")}})}})},
      {"gradient names", "GrFl", Obj({{"Grad", Obj({{"GrdF", Enum("GrdF", "CstS")}, {"Nm  ", Text(u"Violet")}})}}),
       Obj({{"Grad", Obj({{"GrdF", Enum("GrdF", "CstS")}, {"Nm  ", Text(u"Violey")}})}})},
      {"noise seed", "GrFl", Obj({{"Grad", Obj({{"GrdF", Enum("GrdF", "ClNs")}, {"RndS", Long(1)}})}}),
       Obj({{"Grad", Obj({{"GrdF", Enum("GrdF", "ClNs")}, {"RndS", Long(2)}})}})},
      {"bevel pattern names", "ebbl",
       Obj({{"useTexture", Bool(true)}, {"Ptrn", Obj({{"Nm  ", Text(u"Rock")}, {"Idnt", Text(u"x")}})}}),
       Obj({{"useTexture", Bool(true)}, {"Ptrn", Obj({{"Nm  ", Text(u"Roca")}, {"Idnt", Text(u"x")}})}})},
      {"pattern stroke ids", "FrFX",
       Obj({{"PntT", Enum("FrFl", "Ptrn")}, {"Ptrn", Obj({{"Nm  ", Text(u"Long name")}, {"Idnt", Text(u"id-1")}})}}),
       Obj({{"PntT", Enum("FrFl", "Ptrn")}, {"Ptrn", Obj({{"Nm  ", Text(u"Long name")}, {"Idnt", Text(u"id-2")}})}})},
      {"contour point", "ChFX",
       Obj({{"MpgS", Obj({{"Nm  ", Text(u"c")}, {"Crv ", List({Obj({{"Hrzn", Doub(0)}, {"Vrtc", Doub(1)}})})}})}}),
       Obj({{"MpgS", Obj({{"Nm  ", Text(u"c")}, {"Crv ", List({Obj({{"Hrzn", Doub(0)}, {"Vrtc", Doub(2)}})})}})}})},
      {"contour empty name or none", "DrSh", Obj({{"TrnS", Obj({{"Nm  ", Text(u"")}})}}), Obj({{"TrnS", Obj({})}})},
  };
  for (const Case& c : cases) {
    BlockResult a = ReadEffect(c.key, c.a), b = ReadEffect(c.key, c.b);
    ASSERT_TRUE(a.ok && b.ok) << c.name << ": " << a.error << b.error;
    const int32_t kind = a.set->GetEffect(9) ? 9 : [&] {
      for (int32_t k = 0; k < kEffectKindCount; ++k)
        if (a.set->GetEffect(k)) return k;
      return -1;
    }();
    ASSERT_GE(kind, 0);
    EXPECT_FALSE(a.set->GetEffect(kind)->IsEqual(b.set->GetEffect(kind))) << c.name;
    EXPECT_FALSE(b.set->GetEffect(kind)->IsEqual(a.set->GetEffect(kind))) << c.name;
    BlockResult again = ReadEffect(c.key, c.a);
    EXPECT_TRUE(a.set->GetEffect(kind)->IsEqual(again.set->GetEffect(kind))) << c.name;
  }
}

TEST(EffectCompare, MasterSwitchesCompareAsOnOrOff) {
  struct Case {
    uint8_t a, b;
    bool same;
  } cases[] = {{1, 255, true}, {0, 0, true}, {0, 1, false}, {2, 0, false}};
  for (const Case& c : cases) {
    CPSDLayerEffects a, b;
    a.masterSwitch = c.a;
    b.masterSwitch = c.b;
    EXPECT_EQ(a.SameMasterSwitch(b), c.same) << int(c.a) << "/" << int(c.b);
    EXPECT_EQ(b.SameMasterSwitch(a), c.same) << int(c.a) << "/" << int(c.b);
  }
}

TEST(EffectCompare, DisplayNames) {
  const char* names[] = {"Drop Shadow", "Inner Shadow", "Outer Glow", "Inner Glow", "Bevel and Emboss",
                         "Satin", "Color Overlay", "Gradient Overlay", "Pattern Overlay", "Stroke"};
  for (int32_t k = 0; k < kEffectKindCount; ++k) EXPECT_EQ(EffectDisplayName(k), names[k]);
  EXPECT_EQ(EffectDisplayName(10), "");
  EXPECT_EQ(EffectDisplayName(-1), "");
}

}  // namespace
}  // namespace tandrel
