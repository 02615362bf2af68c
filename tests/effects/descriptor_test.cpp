// Reading descriptors into field trees, lookups and the value conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_values.h"
#include "effects/lfx2_field.h"
#include "fixtures/descriptor_builder.h"
#include "stream/psd_stream.h"

namespace tandrel {
namespace {

using namespace fixtures;

// What one read leaves behind: success, the byte count that Read added to, the stream's final
// position, the stream's error message and the parsed root.
struct ReadResult {
  bool ok = false;
  uint64_t bytes = 0;
  uint64_t position = 0;
  std::string error;
  std::unique_ptr<CLFX2Field_Objc> root;
};

// Wraps the buffer in a stream with the given limits and reads one object descriptor into a fresh
// root. The byte counter starts at 0, so afterwards it holds exactly what the read consumed. The
// error message is taken even on success, where it is expected to be empty.
ReadResult ReadBytes(const std::vector<uint8_t>& bytes, const PsdLimits& limits = PsdLimits()) {
  CPSDStream stream(bytes.data(), bytes.size(), limits);
  ReadResult r;
  r.root = std::make_unique<CLFX2Field_Objc>();
  r.ok = r.root->Read(stream, r.bytes);
  r.position = stream.Position();
  r.error = stream.Error().message;
  return r;
}

ReadResult ReadTree(const DescValue& root, const PsdLimits& limits = PsdLimits()) {
  // Encodes the tree with the fixture builder, then reads those bytes.
  return ReadBytes(DescriptorBytes(root), limits);
}

// One item of each type a getter answers for. It holds a nested object with a class name and an
// over-long class id, a mixed list with an empty list inside, a unit float, a double, a bool, a
// long, an enum and a text. "Abcd" is written with its explicit length of 4, which makes ten items
// in all.
DescValue EveryType() {
  return Obj({{"Objc", Obj({{"inner", Long(-5)}}, "classIdLong", u"Name")},
              {"list", List({Long(1), Text(u"two"), Obj({{"x", Bool(true)}}), List({})})},
              {"Opct", Percent(50)},
              {"doub", Doub(2.25)},
              {"bool", Bool(true)},
              {"long", Long(123456)},
              {"enum", Enum("BlnM", "linearBurn")},
              {"TEXT", Text(u"hello")},
              {"fourExplicit", Long(9)},
              {"Abcd", Long(10), true}});
}

TEST(Descriptor, ReadsEveryValueTypeAndReportsTheBytesItOccupies) {
  const std::vector<uint8_t> bytes = DescriptorBytes(EveryType());
  ReadResult r = ReadBytes(bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.bytes, bytes.size());
  EXPECT_EQ(r.position, bytes.size());
  const CLFX2Field& root = *r.root;
  EXPECT_EQ(root.GetCount(), 10);
  // The root's class id "null", written with length 0, is read as its 4 bytes.
  EXPECT_EQ(r.root->classIdLength, 4);  // "null" written with length 0

  int32_t l = 0;
  EXPECT_TRUE(root.GetLongAt("Objc.inner", l));
  EXPECT_EQ(l, -5);
  const auto* inner = dynamic_cast<const CLFX2Field_Objc*>(root.FindItem("Objc"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->className, u"Name");
  EXPECT_EQ(std::string(inner->classId, static_cast<size_t>(inner->classIdLength)), "classId");  // cut to 7

  const CLFX2Field* list = root.FindItem("list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 4);
  // List elements carry no key, so their key length is 0.
  EXPECT_EQ(list->GetItem(1)->keyLength, 0);
  EXPECT_EQ(list->GetItem(3)->GetCount(), 0);
  uint8_t flag = 0;
  // A path can index into a list and then name an item of the object found there.
  EXPECT_TRUE(root.GetBoolAt("list[2].x", flag));
  EXPECT_EQ(flag, 1);

  double d = 0;
  EXPECT_TRUE(root.GetDoubleAt("Opct", d));
  EXPECT_EQ(d, 50);
  EXPECT_EQ(std::string(dynamic_cast<const CLFX2Field_UntF*>(root.FindItem("Opct"))->unit, 4), "#Prc");
  EXPECT_TRUE(root.GetDoubleAt("doub", d));
  EXPECT_EQ(d, 2.25);
  EXPECT_TRUE(root.GetLongAt("long", l));
  EXPECT_EQ(l, 123456);
  char value[kMaxEnumIdLength + 1];
  EXPECT_TRUE(root.GetEnumAt("enum", value, l));
  EXPECT_EQ(std::string(value), "linearBurn");
  // GetEnumAt writes the value id with a terminator and reports its length; "linearBurn" has 10
  // characters.
  EXPECT_EQ(l, 10);
  char16_t text[16];
  EXPECT_TRUE(root.FindItem("TEXT")->GetText(text, l));
  EXPECT_EQ(std::u16string(text), u"hello");
  // The reported text length leaves out the terminator: "hello" gives 5.
  EXPECT_EQ(l, 5);
  // A 4-byte key stored with its length reads like one stored with length 0.
  EXPECT_TRUE(root.GetLongAt("Abcd", l));
  EXPECT_EQ(l, 10);
}

TEST(Descriptor, IdentifierOfLengthZeroTakesFourBytesAndOtherLengthsTheirOwn) {
  ByteWriter w;
  // Hand-built layout: empty class name, class id of length 0 followed by "null", then an item
  // count of 2.
  w.BE32(0).BE32(0).Text("null").BE32(2);
  w.BE32(0).Text("Md  ").Text("long").BE32(7);    // key of length 0: exactly 4 bytes
  w.BE32(3).Text("abc").Text("long").BE32(8);     // key of length 3: 3 bytes
  ReadResult r = ReadBytes(w.Data());
  ASSERT_TRUE(r.ok) << r.error;
  // The total matching the buffer size shows the 3-byte key took exactly 3 bytes, with no padding
  // to 4.
  EXPECT_EQ(r.bytes, w.Size());
  int32_t v = 0;
  EXPECT_TRUE(r.root->GetLongAt("Md  ", v));
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(r.root->GetLongAt("abc", v));
  EXPECT_EQ(v, 8);
}

TEST(Descriptor, TextCountIncludesTheTerminatingUnit) {
  struct Case {
    DescValue value;
    int32_t length;
  } cases[] = {{Text(u"", false), 0}, {Text(u""), 0}, {Text(u"abcde"), 5}};
  for (const Case& c : cases) {
    ReadResult r = ReadTree(Obj({{"t", c.value}}));
    ASSERT_TRUE(r.ok) << r.error;
    int32_t length = -1;
    EXPECT_TRUE(r.root->FindItem("t")->GetText(nullptr, length));
    EXPECT_EQ(length, c.length);
  }
}

// Over-long keys, enum ids, texts, class names and class ids are cut when stored. The reader still
// steps over all of their bytes, which the final "after" item proves by still reading 42.
TEST(Descriptor, OverLongIdentifiersAndTextsAreConsumedWholeAndCut) {
  const std::string longKey(40, 'k');
  const std::u16string longText(300, u'x');
  const DescValue root = Obj({{longKey, Long(1)},
                              {"e", Enum(std::string(20, 't'), std::string(20, 'v'))},
                              {"t", Text(longText)},
                              {"o", Obj({}, "averyLongClassId", std::u16string(40, u'n'))},
                              {"after", Long(42)}});
  const std::vector<uint8_t> bytes = DescriptorBytes(root);
  ReadResult r = ReadBytes(bytes);
  ASSERT_TRUE(r.ok) << r.error;
  // The byte total equals the whole buffer, so the excess of each cut value was skipped and not
  // left unread.
  EXPECT_EQ(r.bytes, bytes.size());
  EXPECT_EQ(r.root->GetItem(0)->keyLength, kMaxFieldKeyLength);
  EXPECT_EQ(r.root->GetItem(0)->Key(), std::string(31, 'k'));
  int32_t length = 0;
  char value[kMaxEnumIdLength + 1];
  EXPECT_TRUE(r.root->GetEnumAt("e", value, length));
  EXPECT_EQ(length, kMaxEnumIdLength);
  EXPECT_EQ(std::string(value), std::string(15, 'v'));
  EXPECT_TRUE(r.root->FindItem("t")->GetText(nullptr, length));
  EXPECT_EQ(length, kMaxTextLength);
  const auto* o = dynamic_cast<const CLFX2Field_Objc*>(r.root->FindItem("o"));
  ASSERT_NE(o, nullptr);
  // The 40-unit class name is kept as 32 units.
  EXPECT_EQ(o->className.size(), 32u);
  EXPECT_EQ(o->classIdLength, kMaxClassIdLength);
  int32_t after = 0;
  EXPECT_TRUE(r.root->GetLongAt("after", after));
  EXPECT_EQ(after, 42);
}

TEST(Descriptor, UnknownValueTypeFailsTheWholeRead) {
  // Type codes the encoding does not define, and reference form codes, which
  // are no value types of their own.
  const DescValue cases[] = {
      Obj({{"DrSh", Obj({{"enab", Bool(true)}})}, {"odd ", Unknown("xyzw", {0, 0, 0, 0})}}),
      Obj({{"l", List({Long(1), Unknown("prop", {0, 0, 0, 1})})}}),
      Obj({{"o", Obj({{"deep", Obj({{"x", Unknown("Blob", {0, 0, 0, 1})}})}})}}),
      Obj({{"g", GlobalObject({{"x", Unknown("indx", {0, 0, 0, 1})}})}}),
  };
  // Each case puts an undefined type code somewhere different: after a known item, inside a list,
  // two objects deep, and inside a global object. Any one of them must fail the whole read.
  for (const DescValue& c : cases) {
    ReadResult r = ReadTree(c);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("unknown descriptor value type"), std::string::npos) << r.error;
  }
}

// The other value types of the encoding, each stepped over by its own layout.
std::vector<std::pair<const char*, DescValue>> OtherTypes() {
  // Each pair holds a trace name and the value to place. The name usually matches the type code,
  // but "obj  empty" tells a reference with no parts apart from the full one.
  return {
      {"tdta", LengthBlock("tdta", {1, 2, 3, 4, 5})},
      {"alis", LengthBlock("alis", std::vector<uint8_t>(9, 7))},
      {"Pth ", LengthBlock("Pth ", {'t', 'x', 't', 'u', 0, 0, 0, 0})},
      {"comp", LargeInteger(-5)},
      {"type", ClassValue("type", u"Layer", "Lyr ")},
      {"GlbC", ClassValue("GlbC", u"", "longClassName")},
      {"UnFl", UnitFloats("#Pxl", {1, 2, 3})},
      {"GlbO", GlobalObject({{"a", Long(1)}, {"t", LengthBlock("tdta", {9})}, {"l", List({Doub(1)})}})},
      {"ObAr", ObjectArray(2, {{"Hrzn", UnitFloats("#Pxl", {1, 2})}, {"Vrtc", UnitFloats("#Pxl", {3, 4})}})},
      {"obj ", Reference({RefProperty("Lyr ", "Nm  "), RefClass("Lyr "), RefEnumerated("Lyr ", "Ordn", "Trgt"),
                          RefOffset("Lyr ", -1), RefNumber("Idnt", 7), RefNumber("indx", 2),
                          RefName("Lyr ", u"Layer 1")})},
      {"obj  empty", Reference({})},
  };
}

TEST(Descriptor, OtherValueTypesAreSteppedOverAndAnswerNoGetter) {
  for (const auto& [name, value] : OtherTypes()) {
    SCOPED_TRACE(name);
    // As an object item and as a list element, between two known values.
    const DescValue tree = Obj({{"before", Long(1)}, {"x", value}, {"l", List({value, Long(3)})}, {"after", Long(2)}});
    const std::vector<uint8_t> bytes = DescriptorBytes(tree);
    ReadResult r = ReadBytes(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bytes, bytes.size());
    // The position reaching the end shows the stream was left exactly after the descriptor.
    EXPECT_EQ(r.position, bytes.size());
    int32_t after = 0, third = 0;
    EXPECT_TRUE(r.root->GetLongAt("after", after));
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(r.root->GetLongAt("l[1]", third));
    EXPECT_EQ(third, 3);
    // Present in its place, with its type code, and absent to every getter.
    EXPECT_EQ(r.root->GetCount(), 4);
    // FindItem reaches the object item by name, and FindPath reaches the list element by index.
    for (const CLFX2Field* field : {r.root->FindItem("x"), r.root->FindPath("l[0]")}) {
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->Type(), std::string_view(value.type));
      char e[kMaxEnumIdLength + 1];
      char16_t t[8];
      int32_t length = 0, integer = 0;
      double number = 0;
      uint8_t byte = 0;
      EXPECT_FALSE(field->GetEnum(e, length));
      EXPECT_FALSE(field->GetText(t, length));
      EXPECT_FALSE(field->GetDouble(number));
      EXPECT_FALSE(field->GetLong(integer));
      EXPECT_FALSE(field->GetBool(byte));
      EXPECT_FALSE(field->GetByte(byte));
      EXPECT_FALSE(field->GetFixed(integer));
      // Even types that hold items of their own, such as global objects and object arrays, expose
      // no children.
      EXPECT_EQ(field->GetCount(), 0);
      EXPECT_EQ(field->GetItemSafe(0), nullptr);
    }
    // The path cannot descend into the stepped-over global object, even though it holds an item
    // "a".
    EXPECT_EQ(r.root->FindPath("x.a"), nullptr);
    // Cut anywhere inside, the value fails the read without reading past the end.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      // Each prefix is tried, from the empty buffer up to one byte short of the whole.
      ReadResult part = ReadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
      EXPECT_FALSE(part.ok) << "cut at " << cut;
    }
  }
}

// Values that are only stepped over must still respect bounds, depth and item limits.
TEST(Descriptor, SteppedOverValuesKeepTheirLimits) {
  struct Case {
    const char* name;
    DescValue value;
    PsdLimits limits;
    const char* error;
  };
  PsdLimits shallow;
  shallow.maxDescriptorDepth = 3;
  PsdLimits few;
  few.maxDescriptorItems = 2;
  DescValue deep = Long(1);
  // Three global objects under the root object exceed a depth limit of 3; the root counts as the
  // first level.
  for (int i = 0; i < 3; ++i) deep = GlobalObject({{"n", deep}});
  // Each case gives the value, the limits and a fragment the error must contain. The cases cover a
  // bad reference form, raw data claiming more bytes than follow, a unit-float count far beyond
  // the buffer, a reference count beyond the bytes, and three reference parts or three
  // object-array items against a limit of 2.
  const Case cases[] = {
      {"unknown reference form", Unknown("obj ", {0, 0, 0, 1, 'x', 'x', 'x', 'x', 0, 0, 0, 0}), PsdLimits(),
       "unknown reference form 'xxxx'"},
      {"raw data past the end", Unknown("tdta", {0, 0, 0, 9, 1, 2}), PsdLimits(), "runs past the end"},
      {"unit floats past the end", Unknown("UnFl", {'#', 'P', 'x', 'l', 0xFF, 0xFF, 0xFF, 0xFF}), PsdLimits(),
       "runs past the end"},
      {"reference count beyond the bytes", Unknown("obj ", {0x7F, 0xFF, 0xFF, 0xFF}), PsdLimits(), "items"},
      {"reference count beyond the limit", Reference({RefNumber("indx", 1), RefNumber("indx", 2),
                                                      RefNumber("indx", 3)}), few, "limit"},
      {"global objects nested too deep", deep, shallow, "nested deeper"},
      {"object array item count beyond the limit",
       ObjectArray(3, {{"a", Long(1)}, {"b", Long(2)}, {"c", Long(3)}}), few, "limit"},
  };
  for (const Case& c : cases) {
    ReadResult r = ReadTree(Obj({{"x", c.value}}), c.limits);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
}

// Every prefix of the full encoding must fail, and must leave a non-empty error message.
TEST(Descriptor, EveryTruncationFailsWithoutReadingPastTheEnd) {
  const std::vector<uint8_t> bytes = DescriptorBytes(EveryType());
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    ReadResult r = ReadBytes(part);
    EXPECT_FALSE(r.ok) << "cut at " << cut;
    EXPECT_FALSE(r.error.empty());
  }
}

// Counts and lengths that no buffer could hold must be rejected against the remaining bytes or the
// limits, before any allocation or read of that size.
TEST(Descriptor, HostileCountsAndNestingFailCleanly) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    PsdLimits limits;
    const char* error;
  };
  std::vector<Case> cases;
  {
    ByteWriter w;  // an object claiming 4 billion items
    // A count of 0xFFFFFFFF items is rejected with a message naming items.
    w.BE32(0).BE32(0).Text("null").BE32(0xFFFFFFFF);
    cases.push_back({"item count", w.Data(), PsdLimits(), "items"});
  }
  {
    ByteWriter w;  // a list claiming more elements than bytes
    // The list claims 1000 elements, but no bytes follow the count.
    w.BE32(0).BE32(0).Text("null").BE32(1).BE32(0).Text("list").Text("VlLs").BE32(1000);
    cases.push_back({"list count", w.Data(), PsdLimits(), "remaining"});
  }
  {
    PsdLimits few;
    few.maxDescriptorItems = 2;
    cases.push_back({"item limit", DescriptorBytes(Obj({{"a", Long(1)}, {"b", Long(2)}, {"c", Long(3)}})), few,
                     "limit"});
  }
  {
    ByteWriter w;  // a class name of 2^31 units
    // The first field is the class name's length in UTF-16 units; 2^31 units would need 4 GB.
    w.BE32(0x80000000u);
    cases.push_back({"class name", w.Data(), PsdLimits(), "runs past"});
  }
  {
    ByteWriter w;  // an identifier of 4 GB
    // Empty class name, then a class id length of 0xFFFFFFF0 bytes.
    w.BE32(0).BE32(0xFFFFFFF0u);
    cases.push_back({"identifier", w.Data(), PsdLimits(), "runs past"});
  }
  {
    DescValue nested = Long(1);
    // Seventy nested objects exceed the default depth limit.
    for (int i = 0; i < 70; ++i) nested = Obj({{"n", nested}});
    cases.push_back({"nesting", DescriptorBytes(nested), PsdLimits(), "nested deeper"});
    DescValue lists = Long(1);
    // Five nested lists inside the root object make six levels, over a limit of 4.
    for (int i = 0; i < 5; ++i) lists = List({lists});
    PsdLimits shallow;
    shallow.maxDescriptorDepth = 4;
    cases.push_back({"list nesting", DescriptorBytes(Obj({{"l", lists}})), shallow, "nested deeper"});
  }
  for (const Case& c : cases) {
    ReadResult r = ReadBytes(c.bytes, c.limits);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
  // Nesting up to the limit is fine.
  DescValue nested = Long(1);
  // The root plus three nested objects is four levels, which a limit of 4 allows, so the limit is
  // inclusive.
  for (int i = 0; i < 3; ++i) nested = Obj({{"n", nested}});
  PsdLimits exact;
  exact.maxDescriptorDepth = 4;
  EXPECT_TRUE(ReadTree(nested, exact).ok);
}

// ---- lookups ----

DescValue LookupTree() {
  // Lookup fixture: a point object with class id "Pnt ", a key with trailing spaces, a list of
  // three objects, a duplicated key "dup" at indexes 3 and 4, and "n" as the last item at index 5.
  return Obj({{"phase", Obj({{"Hrzn", Doub(3)}, {"Vrtc", Doub(4)}}, "Pnt ")},
              {"Md  ", Long(11)},
              {"Clrs", List({Obj({{"Lctn", Long(10)}}), Obj({{"Lctn", Long(20)}}), Obj({{"Lctn", Long(30)}})})},
              {"dup", Long(1)},
              {"dup", Long(2)},
              {"n", Long(5)}});
}

// Keys match only in full, spaces included, so "Md" and "Md " miss. A dot before or after an index
// is optional. A bare "[i]" indexes the root's own items. A duplicate key finds its first item.
// Paths cannot go into a long. Malformed, negative, out-of-range or overflowing indexes find
// nothing.
TEST(Descriptor, FindPathResolvesNamesIndexesAndDots) {
  ReadResult r = ReadTree(LookupTree());
  ASSERT_TRUE(r.ok) << r.error;
  struct Case {
    const char* path;
    int32_t expected;  // GetLong of the field reached, or -1: not found
  } cases[] = {
      {"Md  ", 11},        {"Md", -1},           {"Md ", -1},          {"Clrs[0].Lctn", 10},
      {"Clrs[2].Lctn", 30}, {"Clrs[2]Lctn", 30},  {"Clrs.[1].Lctn", 20}, {"Clrs[3].Lctn", -1},
      {"Clrs[-1]", -1},     {"Clrs[a]", -1},      {"Clrs[]", -1},       {"Clrs[1", -1},
      {"[1]", 11},          {"[5]", 5},           {"[6]", -1},          {"dup", 1},
      {"n.x", -1},          {"n[0]", -1},         {"missing", -1},      {"Clrs[99999999999].Lctn", -1},
  };
  for (const Case& c : cases) {
    int32_t value = -1;
    const bool found = r.root->GetLongAt(c.path, value);
    EXPECT_EQ(found, c.expected != -1) << c.path;
    if (found) {
      EXPECT_EQ(value, c.expected) << c.path;
    }
  }
  double d = 0;
  EXPECT_TRUE(r.root->GetDoubleAt("phase.Hrzn", d));
  EXPECT_EQ(d, 3);
  EXPECT_TRUE(r.root->GetDoubleAt("phase.Vrtc", d));
  EXPECT_EQ(d, 4);
}

// GetItemSafe answers null outside 0..count-1. FindIndex gives the first of duplicate keys, so
// "dup" is at 3. A long has no items, so every index or key lookup on it fails.
TEST(Descriptor, IndexLookupsStayInRangeAndAnswerOnlyForContainers) {
  ReadResult r = ReadTree(LookupTree());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.root->GetItemSafe(-1), nullptr);
  EXPECT_EQ(r.root->GetItemSafe(r.root->GetCount()), nullptr);
  EXPECT_NE(r.root->GetItemSafe(r.root->GetCount() - 1), nullptr);
  EXPECT_EQ(r.root->FindIndex("dup"), 3);
  const CLFX2Field* n = r.root->FindItem("n");
  EXPECT_EQ(n->GetCount(), 0);
  EXPECT_EQ(n->GetItemSafe(0), nullptr);
  EXPECT_EQ(n->FindIndex(""), -1);
}

TEST(Descriptor, SetKeyKeepsAtMost31Bytes) {
  // The 36-byte key is cut to 31 bytes and terminated at key[31].
  auto field = CreateField("long", "abcdefghijklmnopqrstuvwxyz0123456789", 36);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->keyLength, 31);
  EXPECT_EQ(field->key[31], 0);
  // Unknown type codes and reference form codes make CreateField answer null.
  EXPECT_EQ(CreateField("xyzw", "k", 1), nullptr);
  EXPECT_EQ(CreateField("prop", "k", 1), nullptr);  // a reference form, not a value type
}

// ---- conversions ----

TEST(Descriptor, ByteAndFixedConversions) {
  // Per the cases, floats round to the nearest byte: 127.5 gives 128 and 200.49 gives 200. Floats
  // outside 0..255, such as 255.6, -0.7, 1e300 or NaN, give 0 and are not clamped. Longs keep
  // their low 8 bits: 300 gives 44 and -1 gives 255. Bools, texts and enums do not answer.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct ByteCase {
    DescValue value;
    bool answers;
    uint8_t expected;
  } bytes[] = {
      {UntF("#Pxl", 127.5), true, 128}, {UntF("#Pxl", 254.4), true, 254}, {UntF("#Pxl", 255.6), true, 0},
      {UntF("#Pxl", -0.7), true, 0},    {Doub(200.49), true, 200},        {Doub(1e300), true, 0},
      {Doub(nan), true, 0},             {Long(300), true, 44},            {Long(-1), true, 255},
      {Bool(true), false, 0},           {Text(u"1"), false, 0},           {Enum("a", "b"), false, 0},
  };
  for (const ByteCase& c : bytes) {
    ReadResult r = ReadTree(Obj({{"v", c.value}}));
    ASSERT_TRUE(r.ok);
    uint8_t out = 77;
    EXPECT_EQ(r.root->GetByteAt("v", out), c.answers) << c.value.type << " " << c.value.number;
    // When the getter does not answer, the output keeps its prior value of 77.
    EXPECT_EQ(out, c.answers ? c.expected : 77) << c.value.type << " " << c.value.number;
  }
  // Fixed reads multiply by 65536 and drop the fraction toward zero: 1.5 gives 98304, and ±0.00001
  // (about ±0.66 units) gives 0. 32768 gives 2^31, which wraps to INT32_MIN. 1e30 and NaN give 0,
  // and longs and bools do not answer.
  struct FixedCase {
    DescValue value;
    bool answers;
    int32_t expected;
  } fixed[] = {
      {Doub(1.5), true, 98304},         {UntF("#Ang", -1.5), true, -98304},
      {Doub(120), true, 120 * 65536},   {Doub(0.00001), true, 0},
      {Doub(-0.00001), true, 0},        {Doub(32768), true, INT32_MIN},  // 2^31 keeps its low 32 bits
      {Doub(1e30), true, 0},            {Doub(nan), true, 0},
      {Long(2), false, 0},              {Bool(true), false, 0},
  };
  for (const FixedCase& c : fixed) {
    ReadResult r = ReadTree(Obj({{"v", c.value}}));
    ASSERT_TRUE(r.ok);
    int32_t out = 77;
    EXPECT_EQ(r.root->GetFixedAt("v", out), c.answers) << c.value.number;
    EXPECT_EQ(out, c.answers ? c.expected : 77) << c.value.number;
  }
}

TEST(Descriptor, ValueReaders) {
  ReadResult r = ReadTree(Obj({{"p100", Percent(100)},
                               {"p50", Percent(50)},
                               {"p75", Doub(75)},
                               {"p04", Percent(0.4)},
                               {"p501", Percent(50.1)},
                               {"p502", Percent(50.2)},
                               {"plong", Long(100)},
                               {"Clr ", Obj({{"Rd  ", Doub(255)}, {"Grn ", Doub(127.5)}, {"Bl  ", Long(0)}})},
                               {"gray", Obj({{"Gry ", Doub(10)}, {"x", Bool(true)}})},
                               {"e2", Enum("t", "In")},
                               {"eLong", Enum("BlnM", "linearBurn")},
                               {"t", Text(u"Pattern 1")},
                               {"empty", Text(u"")}}));
  ASSERT_TRUE(r.ok) << r.error;
  const CLFX2Field& d = *r.root;
  // The cases fit p × 2.55 with the fraction dropped: 50 gives 127.5 and is kept as 127, 50.1
  // gives 127.755 and is kept as 127, 50.2 gives 128.01 and is kept as 128. A plain double also
  // counts as a percent, while a long does not. A failed read leaves the output at 9.
  struct PercentCase {
    const char* path;
    bool found;
    uint8_t expected;
  } percents[] = {{"p100", true, 255}, {"p50", true, 127}, {"p75", true, 191}, {"p04", true, 1},
                  {"p501", true, 127}, {"p502", true, 128}, {"plong", false, 9}, {"none", false, 9}};
  for (const PercentCase& c : percents) {
    uint8_t out = 9;
    EXPECT_EQ(ReadPercent(d, c.path, out), c.found) << c.path;
    EXPECT_EQ(out, c.expected) << c.path;
  }

  EffectColor color{9, 9, 9, 9};
  // Components are taken from the object's items by position through the byte conversion, so
  // green's 127.5 becomes 128.
  EXPECT_TRUE(ReadColor(d, "Clr ", color));
  EXPECT_EQ(color, (EffectColor{255, 128, 0, 9}));  // item 3 absent: untouched
  color = {9, 9, 9, 9};
  EXPECT_TRUE(ReadColor(d, "gray", color));
  EXPECT_EQ(color, (EffectColor{10, 9, 9, 9}));  // a bool gives no byte
  EXPECT_TRUE(ReadColor(*d.FindItem("Clr "), "", color));  // empty path: the object itself
  EXPECT_EQ(color, (EffectColor{255, 128, 0, 9}));
  // "Clr" does not match the key "Clr ", so nothing is found.
  EXPECT_FALSE(ReadColor(d, "Clr", color));

  uint32_t code = 0;
  // ReadCode packs the first four bytes of the enum value id big-endian, padding shorter ids with
  // zeros. "linearBurn" becomes "line".
  EXPECT_TRUE(ReadCode(d, "e2", code));
  EXPECT_EQ(code, 0x496E0000u);  // "In" padded with zero bytes
  EXPECT_TRUE(ReadCode(d, "eLong", code));
  EXPECT_EQ(code, MakeCode("line"));
  EXPECT_FALSE(ReadCode(d, "t", code));
  // A failed read leaves the previous code in place.
  EXPECT_EQ(code, MakeCode("line"));

  EffectText text;
  EXPECT_TRUE(ReadTextCopy(d, "t", text));
  EXPECT_EQ(text, u"Pattern 1");
  EXPECT_TRUE(ReadTextCopy(d, "empty", text));
  // An empty text yields a present but empty value, not an absent one.
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(text->empty());
  EXPECT_FALSE(ReadTextCopy(d, "p100", text));
  EXPECT_FALSE(ReadTextCopy(d, "none", text));
  // Failed reads leave the earlier copy present.
  EXPECT_TRUE(text.has_value());
}

}  // namespace
}  // namespace tandrel
