// The effects value of the command line's JSON and text output.
#include <gtest/gtest.h>

#include "cli/effects_output.h"
#include "stream/text_encoding.h"
#include "effects_test_helpers.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::BlockResult;
using testing::ReadBlock;

// Runs one effects set through the real JSON writer and returns what the sink collected, so each
// test compares a single string. A null set goes through the same path.
std::string Json(const CPSDLayerEffects* effects) {
  OutputSink out;
  JsonWriter json(out, false);
  WriteEffectsJson(json, effects);
  return out.Text();
}

TEST(EffectsOutput, NullWithoutAnEffectsSet) {
  // With no effects set, the JSON is the literal null. The text writer emits nothing at all, not
  // even its header line.
  EXPECT_EQ(Json(nullptr), "null");
  OutputSink text;
  WriteEffectsText(text, nullptr, 2);
  EXPECT_EQ(text.Text(), "");
}

TEST(EffectsOutput, JsonHoldsEveryStoredField) {
  BlockResult r = ReadBlock(Lfx2Block(EffectsRoot(
      {{"SoFi", Obj({{"enab", Bool(true)}, {"Md  ", Enum("BlnM", "Mltp")}, {"Opct", Percent(75)}, {"Clr ", Rgb(255, 128, 0)}})}},
      false)));
  ASSERT_TRUE(r.ok) << r.error;
  // The root was built with the master switch off, so masterSwitch is 0. Percent(75) becomes
  // opacity 191 (75 × 255 / 100 = 191.25, truncated), Rgb(255, 128, 0) gains a fourth component of
  // 0, "Mltp" is blend mode 3, and Color Overlay sits in slot 6.
  EXPECT_EQ(Json(r.set.get()),
            R"({"masterSwitch":0,"items":[{"slot":6,"name":"Color Overlay","classKey":"SoFi","enabled":true,)"
            R"("fields":{"blendMode":3,"opacity":191,"color":[255,128,0,0]}}]})");
}

TEST(EffectsOutput, JsonNestsGradientsContoursAndTexts) {
  BlockResult r = ReadBlock(Lfx2Block(EffectsRoot(
      {{"DrSh", Obj({{"TrnS", Obj({{"Nm  ", Text(u"Lin\u00e9ar")}, {"Crv ", List({Obj({{"Hrzn", Doub(1)}, {"Vrtc", Doub(2)}})})}})}})},
       {"IrGl", Obj({{"Grad", Obj({{"GrdF", Enum("GrdF", "CstS")},
                                   {"Nm  ", Text(u"G")},
                                   {"Clrs", List({Obj({{"Clr ", Rgb(1, 2, 3)}, {"Type", Enum("Clry", "UsrS")}, {"Lctn", Long(5)}})})}})}})},
       {"FrFX", Obj({{"PntT", Enum("FrFl", "Ptrn")}, {"Ptrn", Obj({{"Nm  ", Text(u"P\"q")}, {"Idnt", Text(u"")}})}})},
       {"ebbl", Obj({{"bvlD", Enum("BESs", "In  ")}})}})));
  ASSERT_TRUE(r.ok) << r.error;
  const std::string json = Json(r.set.get());
  // The literal is split after \xA9 because a following "a" would extend the hex escape. Doub(1)
  // and Doub(2) are written as the 16.16 numbers 65536 and 131072.
  EXPECT_NE(json.find("\"contour\":{\"name\":\"Lin\xC3\xA9" "ar\",\"points\":[[65536,131072]]}"), std::string::npos) << json;
  // The inner glow had no "enab", so enabled stays false. Its technique and source show the
  // defaults "SfBL" and "SrcE".
  EXPECT_NE(json.find(R"("name":"Inner Glow","classKey":"IrGl","enabled":false)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("technique":"SfBL")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("gradient":{"form":"CstS","name":"G","interpolation":0,"colorStops":[{"color":[1,2,3,0],"stopType":"UsrS","location":5,"midpoint":0}],"transparencyStops":[]})"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("source":"SrcE")"), std::string::npos) << json;
  // The quote inside the pattern name comes out escaped, and an empty identifier text is written
  // as "" rather than null.
  EXPECT_NE(json.find(R"("patternName":"P\"q","patternId":"")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("fillType":"Ptrn")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("gradient":null)"), std::string::npos) << json;  // the pattern stroke's
  EXPECT_NE(json.find(R"("patternName":null)"), std::string::npos) << json;  // the bevel's
  EXPECT_NE(json.find(R"("slot":4,"name":"Bevel and Emboss")"), std::string::npos) << json;
}

TEST(EffectsOutput, TextListsTheHeaderAndEachEffectWithOnOff) {
  BlockResult r = ReadBlock(Lfx2Block(EffectsRoot(
      {{"DrSh", Obj({{"enab", Bool(true)}})}, {"FrFX", Obj({{"enab", Bool(false)}})}}, true)));
  ASSERT_TRUE(r.ok);
  OutputSink text;
  WriteEffectsText(text, r.set.get(), 2);
  // Each indent level is two spaces and effects sit one level below the header, so indent 2 gives
  // four and six spaces while indent 0 gives zero and two.
  EXPECT_EQ(text.Text(), "    Effects: on\n      Drop Shadow: on\n      Stroke: off\n");
  // The text writer reads masterSwitch as it stands at call time. Clearing the field turns the
  // header "off" while each effect keeps its own on/off.
  r.set->masterSwitch = 0;
  OutputSink off;
  WriteEffectsText(off, r.set.get(), 0);
  EXPECT_EQ(off.Text(), "Effects: off\n  Drop Shadow: on\n  Stroke: off\n");
}

TEST(EffectsOutput, TextConversions) {
  // U+1F600 arrives as a surrogate pair and must become one four-byte UTF-8 sequence.
  EXPECT_EQ(Utf16ToUtf8(u"A\u00e9\u20ac\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A lone high surrogate becomes the replacement character U+FFFD, and the "x" after it is still
  // converted.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace tandrel
