// Effect comparison: every stored field takes part, answers are symmetric,
// and reading conversions decide which close values count as equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "effects/psd_effect.h"
#include "effects_test_helpers.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::BlockResult;
using testing::ReadEffect;

// A custom gradient with two color stops and two transparency stops; the interpolation is 4096 in
// 16.16.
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

// Contour points are 16.16 values, running from (0,0) up to (128,255) and back to (255,0).
CPSDContour SampleContour() {
  CPSDContour c;
  c.name = u"Cone";
  c.points = {{0, 0}, {128 << 16, 255 << 16}, {255 << 16, 0}};
  return c;
}

// Changes one stored value so that it no longer equals what it was.
void Nudge(int32_t& v) { ++v; }
// Flipping the low bit turns 0 into 1 and 1 into 0, so flag fields change too.
void Nudge(uint8_t& v) { v ^= 1; }
void Nudge(uint32_t& code) { code ^= 1; }
void Nudge(EffectColor& c) { c[3] ^= 1; }
// An absent text becomes empty and a present one grows, so absent and empty must compare as
// different.
void Nudge(EffectText& t) {
  if (t) t->push_back(u'x');
  else t = u"";
}
// Toggling between present and absent checks that a missing gradient takes part in the comparison.
void Nudge(std::unique_ptr<CGradientFill>& g) {
  if (g) g.reset();
  else g = SampleNoiseGradient();
}
void Nudge(CPSDContour& c) { c.points.push_back({1, 1}); }

// Field names and values as an effect hands them to a visitor.
class FieldNames : public CEffectFieldVisitor {
 public:
  // Each callback records only the field name, in visiting order.
  void Number(const char* name, int64_t, EffectNumberForm) override { names.push_back(name); }
  void Code(const char* name, uint32_t) override { names.push_back(name); }
  void Color(const char* name, const EffectColor&) override { names.push_back(name); }
  void Text(const char* name, const EffectText&) override { names.push_back(name); }
  void Gradient(const char* name, const CGradientFill*) override { names.push_back(name); }
  void Contour(const char* name, const CPSDContour&) override { names.push_back(name); }
  std::vector<std::string> names;
};

// A base effect of each class with owned parts filled in, and changes inside
// those parts; every field of the class's list is changed in turn as well.
struct ClassCase {
  const char* name;
  // Builds a freshly filled effect on each call, so changes never touch the base being compared
  // against.
  std::function<std::unique_ptr<CPSDEffect>()> make;
  std::vector<std::pair<const char*, std::function<void(CPSDEffect&)>>> changes;
  std::vector<std::string> fields;  // the field list's names, in order
};

// The dynamic_cast to a reference throws if the effect is not of class T.
template <typename T>
std::function<void(CPSDEffect&)> Change(std::function<void(T&)> f) {
  return [f](CPSDEffect& e) { f(dynamic_cast<T&>(e)); };
}

// The class's own changes, then one per field of its list.
template <typename T>
ClassCase Case(const char* name, std::function<void(T&)> fill,
               std::vector<std::pair<const char*, std::function<void(CPSDEffect&)>>> changes = {}) {
  ClassCase c{name,
              [fill] {
                auto e = std::make_unique<T>();
                fill(*e);
                return std::unique_ptr<CPSDEffect>(std::move(e));
              },
              std::move(changes),
              {}};
  // Kind and enabled are not in the field list, yet both must still take part in equality.
  c.changes.push_back({"kind", Change<T>([](T& e) { e.kind ^= 1; })});
  c.changes.push_back({"enabled", Change<T>([](T& e) { e.enabled ^= 1; })});
  T::EachField([&](const EffectField& field, auto member) {
    c.fields.push_back(field.name);
    c.changes.push_back({field.name, Change<T>([member](T& e) { Nudge(e.*member); })});
  });
  return c;
}

// Applies f to the gradient of a gradient overlay or a stroke. The static_cast relies on make
// having built a gradient of form G.
template <typename G>
std::function<void(CPSDEffect&)> GradientChange(std::function<void(G&)> f) {
  return [f](CPSDEffect& e) {
    if (auto* overlay = dynamic_cast<CPSDEffectGradientFill*>(&e)) f(static_cast<G&>(*overlay->gradient));
    if (auto* stroke = dynamic_cast<CPSDEffectOutFill*>(&e)) f(static_cast<G&>(*stroke->gradient));
  };
}

std::vector<ClassCase> AllClasses() {
  std::vector<ClassCase> cases;
  // The comma operator sets both the contour and the enabled flag.
  cases.push_back(Case<CPSDEffectShadow>(
      "shadow", [](CPSDEffectShadow& e) { e.contour = SampleContour(), e.enabled = 1; },
      {{"contour point", Change<CPSDEffectShadow>([](auto& e) { e.contour.points[2].vertical = 1; })},
       {"contour name", Change<CPSDEffectShadow>([](auto& e) { e.contour.name = u"Conf"; })},
       {"contour without name", Change<CPSDEffectShadow>([](auto& e) { e.contour.name.reset(); })},
       {"contour with fewer points", Change<CPSDEffectShadow>([](auto& e) { e.contour.points.pop_back(); })}}));
  cases.push_back(Case<CPSDEffectOuterGlow>(
      "outer glow", [](CPSDEffectOuterGlow& e) {
        e.hasGradient = 1;
        e.gradient = SampleCustomGradient();
        e.kind = OuterGlow;
      },
      {{"gradient of another form", Change<CPSDEffectOuterGlow>([](auto& e) { e.gradient = SampleNoiseGradient(); })},
       {"gradient name", Change<CPSDEffectOuterGlow>([](auto& e) { e.gradient->name = u"Blue, Rea"; })}}));
  cases.push_back(Case<CPSDEffectInnerGlow>("inner glow", [](CPSDEffectInnerGlow& e) {
    e.kind = InnerGlow;
    e.gradient = SampleNoiseGradient();
  }));
  cases.push_back(Case<CPSDEffectBevel>("bevel", [](CPSDEffectBevel& e) {
    e.kind = BevelEmboss;
    e.contour = SampleContour();
    e.glossContour = SampleContour();
    e.patternName = u"Bubbles";
    e.patternId = u"id-1";
  }));
  cases.push_back(Case<CPSDEffectSatin>("satin", [](CPSDEffectSatin& e) { e.kind = Satin; }));
  cases.push_back(Case<CPSDEffectSolidFill>("color overlay", [](CPSDEffectSolidFill& e) { e.kind = ColorOverlay; }));
  using Custom = CGradientFillCstS;
  cases.push_back(Case<CPSDEffectGradientFill>(
      "gradient overlay",
      [](CPSDEffectGradientFill& e) {
        e.kind = GradientOverlay;
        e.gradient = SampleCustomGradient();
      },
      {{"stop color", GradientChange<Custom>([](Custom& g) { g.colorStops[1].color[0] = 1; })},
       {"stop type", GradientChange<Custom>([](Custom& g) { g.colorStops[0].stopType = 0; })},
       {"stop midpoint", GradientChange<Custom>([](Custom& g) { g.colorStops[0].midpoint = 1; })},
       {"transparency stop", GradientChange<Custom>([](Custom& g) { g.transparencyStops[1].opacity = 1; })},
       {"fewer stops", GradientChange<Custom>([](Custom& g) { g.colorStops.pop_back(); })},
       {"interpolation", GradientChange<Custom>([](Custom& g) { g.interpolation = 1; })}}));
  cases.push_back(Case<CPSDEffectPatternFill>("pattern overlay", [](CPSDEffectPatternFill& e) {
    e.kind = PatternOverlay;
    e.patternName = u"Wood";
    e.patternId = u"";
  }));
  using Noise = CGradientFillClNs;
  cases.push_back(Case<CPSDEffectOutFill>(
      "stroke",
      [](CPSDEffectOutFill& e) {
        e.kind = Stroke;
        e.gradient = SampleNoiseGradient();
        e.patternName = u"Wood grain";
        e.patternId = u"abcd";
      },
      {{"noise seed", GradientChange<Noise>([](Noise& g) { g.randomSeed = 8; })},
       {"noise colors", GradientChange<Noise>([](Noise& g) { g.colorModel = 0; })},
       {"noise minimum", GradientChange<Noise>([](Noise& g) { g.minimum[3] = 1; })},
       {"noise flags", GradientChange<Noise>([](Noise& g) { g.vectorColor = 1; })}}));
  return cases;
}

TEST(EffectCompare, EveryListedFieldTakesPartAndAnswersAreSymmetric) {
  for (const ClassCase& c : AllClasses()) {
    const std::unique_ptr<CPSDEffect> base = c.make();
    const std::unique_ptr<CPSDEffect> same = c.make();
    // Two fresh copies must match both ways, and nothing matches null.
    EXPECT_TRUE(base->IsEqual(same.get())) << c.name;
    EXPECT_TRUE(same->IsEqual(base.get())) << c.name;
    EXPECT_FALSE(base->IsEqual(nullptr)) << c.name;
    // Each change must break equality in both directions.
    for (const auto& [what, change] : c.changes) {
      std::unique_ptr<CPSDEffect> changed = c.make();
      change(*changed);
      EXPECT_FALSE(base->IsEqual(changed.get())) << c.name << ": " << what;
      EXPECT_FALSE(changed->IsEqual(base.get())) << c.name << ": " << what;
    }
  }
}

TEST(EffectCompare, VisitorsSeeEveryListedFieldOnceInListOrder) {
  for (const ClassCase& c : AllClasses()) {
    FieldNames visited;
    c.make()->VisitFields(visited);
    EXPECT_EQ(visited.names, c.fields) << c.name;
    // Sorting puts repeated names next to each other, where adjacent_find reports them.
    std::vector<std::string> sorted = visited.names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.name << ": a name twice";
  }
}

TEST(EffectCompare, ClearFreesOwnedPartsAndKeepsSettings) {
  CPSDEffectOutFill stroke;
  stroke.gradient = SampleNoiseGradient();
  stroke.patternName = u"Wood";
  stroke.size = 5 << 16;
  // Clear drops the gradient, the pattern name and the contour points, but keeps numeric settings
  // such as size.
  stroke.Clear();
  EXPECT_EQ(stroke.gradient, nullptr);
  EXPECT_FALSE(stroke.patternName.has_value());
  EXPECT_EQ(stroke.size, 5 << 16);
  CPSDEffectBevel bevel;
  bevel.contour = SampleContour();
  bevel.glossContour = SampleContour();
  bevel.Clear();
  EXPECT_TRUE(bevel.contour.points.empty() && bevel.glossContour.points.empty());
}

TEST(EffectCompare, EffectsOfDifferentClassesNeverMatch) {
  const std::vector<ClassCase> classes = AllClasses();
  for (const ClassCase& a : classes) {
    for (const ClassCase& b : classes) {
      if (&a == &b) continue;
      // Both effects come from their own fill, so only their class differs between any pair.
      EXPECT_FALSE(a.make()->IsEqual(b.make().get())) << a.name << " / " << b.name;
    }
  }
}

TEST(EffectCompare, ConversionsOnReadDecideCloseValues) {
  auto overlay = [](double opacity) {
    return ReadEffect("SoFi", Obj({{"Opct", Percent(opacity)}, {"Clr ", Rgb(10.2, 0, 0)}}));
  };
  // 50.0 and 50.1 both read as opacity 127, while 50.2 reads as 128.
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
    // Slot 9 is taken when it is filled; otherwise the lowest filled slot is used.
    const int32_t kind = a.set->GetEffect(9) ? 9 : [&] {
      for (int32_t k = 0; k < kEffectKindCount; ++k)
        if (a.set->GetEffect(k)) return k;
      return -1;
    }();
    ASSERT_GE(kind, 0);
    EXPECT_FALSE(a.set->GetEffect(kind)->IsEqual(b.set->GetEffect(kind))) << c.name;
    EXPECT_FALSE(b.set->GetEffect(kind)->IsEqual(a.set->GetEffect(kind))) << c.name;
    // Reading the first descriptor again must give an equal effect, so the inequality comes only
    // from the changed value.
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
  // Names are indexed by kind, and indexes outside the range get an empty string.
  for (int32_t k = 0; k < kEffectKindCount; ++k) EXPECT_EQ(EffectDisplayName(k), names[k]);
  EXPECT_EQ(EffectDisplayName(10), "");
  EXPECT_EQ(EffectDisplayName(-1), "");
}

}  // namespace
}  // namespace tandrel
