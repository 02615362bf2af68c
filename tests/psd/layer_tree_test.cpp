// The layer tree built from the flat record list, and the layer queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "load_helpers.h"

namespace tandrel {
namespace {

using fixtures::DocumentSpec;
using fixtures::GroupEnd;
using fixtures::GroupLayer;
using fixtures::LayerSpec;
using fixtures::PlainLayer;
using testing::LoadSpec;

// Records in file order (bottom first): "end" a group end, "G..." a group, others layers.
DocumentSpec FromRecords(const std::vector<std::string>& records) {
  // The first character picks the record kind, so group names must start with 'G' and plain layer
  // names must not.
  DocumentSpec spec;
  for (const std::string& r : records) {
    if (r == "end")
      spec.layers.push_back(GroupEnd());
    else if (r[0] == 'G')
      spec.layers.push_back(GroupLayer(r));
    else
      spec.layers.push_back(PlainLayer(r, {0, 0, 1, 1}));
  }
  return spec;
}

// The tree as text: children in brackets, top-most first.
std::string Tree(const CPointerArray<CPSDLayer>& list) {
  // Recurses into every group, so "[]" marks an empty group while a plain layer prints its name
  // alone.
  std::string text;
  for (const CPSDLayer* layer : list) {
    if (!text.empty()) text += ' ';
    text += layer->name;
    if (layer->IsGroup()) text += "[" + Tree(layer->children) + "]";
  }
  return text;
}

// Records run bottom first: a group end comes before the group's contents and the group record
// after them, so {end, A, G} gives G[A]. A group without an end, or an end without a group, fails
// with an error that mentions the layer tree.
TEST(LayerTreeTest, RecordsBecomeATopMostFirstTree) {
  struct Case {
    std::vector<std::string> records;
    const char* tree;  // nullptr: the load fails
  };
  const std::vector<Case> cases = {
      {{"end", "A", "G"}, "G[A]"},
      {{"A", "end", "G"}, "G[] A"},
      {{"end", "end", "A", "G2", "G1"}, "G1[G2[A]]"},
      {{"end", "G"}, "G[]"},
      {{"A", "end", "B", "C", "G", "D"}, "D G[C B] A"},
      {{"A", "G"}, nullptr},
      {{"A", "end"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.records));
    CPSDDocument document;
    const bool loaded = LoadSpec(document, FromRecords(c.records));
    ASSERT_EQ(loaded, c.tree != nullptr) << document.LoadError().ToString();
    if (!loaded) {
      EXPECT_NE(document.LoadError().ToString().find("layer tree"), std::string::npos);
      continue;
    }
    EXPECT_EQ(Tree(document.RootLayers()), c.tree);
    // Every parent link must be mirrored in that parent's children list.
    for (const auto& layer : document.layers)
      if (layer->parent) {
        EXPECT_GE(layer->parent->children.Find(layer.get()), 0);
      }
  }
}

// A 2-byte lsct block does not make "short lsct" a group, while an lsdk block alone does. Two of
// the six records are group ends, which leaves a count of 4.
TEST(LayerTreeTest, GroupKindsAndCounts) {
  DocumentSpec spec = FromRecords({"end", "A", "G"});
  spec.layers[2] = GroupLayer("G", false);  // a closed folder is a group too
  spec.layers.insert(spec.layers.begin(), PlainLayer("short lsct", {0, 0, 1, 1}));
  spec.layers[0].Info("lsct", {0, 0});
  LayerSpec nested;
  nested.name = "lsdk group";
  nested.Info("lsdk", {0, 0, 0, 1});
  spec.layers.push_back(GroupEnd());
  spec.layers.push_back(nested);
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  EXPECT_EQ(Tree(document.RootLayers()), "lsdk group[] G[A] short lsct");
  EXPECT_EQ(document.CountLayersWithoutGroupEnds(), 4);
}

TEST(LayerTreeTest, NamesAreCutToTheBuffer) {
  CPSDDocument document;
  // GetName copies at most capacity - 1 characters plus a zero byte and returns the number of
  // characters copied.
  CPSDLayer layer(&document);
  layer.SetName("sevench", 7);
  // At most capacity - 1 characters and the zero byte, all inside the buffer:
  // the bytes after the first `capacity` stay untouched.
  char buffer[8];
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(layer.GetName(buffer, 4), 3);
  EXPECT_EQ(std::string(buffer, 5), std::string("sev\0Z", 5));
  EXPECT_EQ(layer.GetName(buffer, 1), 0);
  EXPECT_EQ(buffer[0], '\0');
  // buffer[1] still holds 'e' from the capacity-4 call, which proves that capacity 1 wrote only
  // the zero byte.
  EXPECT_EQ(buffer[1], 'e');
  EXPECT_EQ(layer.GetName(buffer, 0), 0);
  EXPECT_EQ(layer.GetName(buffer, 8), 7);
  EXPECT_STREQ(buffer, "sevench");
  // A 256-byte buffer receives every name; 129 bytes the first 128 characters.
  const std::string longest(255, 'n');
  layer.SetName(longest.c_str(), 255);
  std::vector<char> big(300, 'Z');
  EXPECT_EQ(layer.GetName(big.data(), 256), 255);
  EXPECT_EQ(std::string(big.data()), longest);
  // A 255-character name and its zero byte fill exactly 256 bytes, so the byte after them stays
  // untouched.
  EXPECT_EQ(big[256], 'Z');
  EXPECT_EQ(layer.GetName(big.data(), 129), 128);
  EXPECT_EQ(std::string(big.data()), std::string(128, 'n'));
  const std::string longName(300, 'x');
  // SetName keeps at most 255 characters of a longer name.
  layer.SetName(longName.c_str(), 300);
  EXPECT_EQ(layer.NameLength(), 255u);
}

// SetParent refuses a layer as its own parent. The same parent twice adds no duplicate child,
// moving to another group removes the layer from the old one, and nullptr detaches it.
TEST(LayerTreeTest, SetParentMovesALayerBetweenGroups) {
  CPSDDocument document;
  CPSDLayer a(&document), g1(&document), g2(&document);
  EXPECT_FALSE(a.SetParent(&a));
  EXPECT_TRUE(a.SetParent(&g1));
  EXPECT_TRUE(a.SetParent(&g1));
  EXPECT_EQ(g1.children.Count(), 1);
  EXPECT_TRUE(a.SetParent(&g2));
  EXPECT_EQ(g1.children.Count(), 0);
  EXPECT_EQ(g2.children.Get(0), &a);
  EXPECT_TRUE(a.SetParent(nullptr));
  EXPECT_EQ(a.parent, nullptr);
  EXPECT_EQ(g2.children.Count(), 0);
}

TEST(LayerTreeTest, BackgroundLayerTakesOnlyTheCompositePlanesThatExist) {
  // A multichannel document with two composite channels counts three colour channels.
  DocumentSpec spec;
  // With the layer section omitted, the loader builds a background layer from the composite
  // planes.
  spec.omitLayerAndMaskInfo = true;
  spec.colorMode = 7;
  spec.channels = 2;
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  const CPSDLayer& background = *document.layers[0];
  ASSERT_EQ(background.channels.size(), 3u);
  // The two composite planes fill the first two channels. The third colour channel has no
  // composite plane, so it stays empty.
  EXPECT_EQ(background.channels[0].data.size(), 16u);
  EXPECT_EQ(background.channels[1].data.size(), 16u);
  EXPECT_TRUE(background.channels[2].data.empty());
}

}  // namespace
}  // namespace tandrel
