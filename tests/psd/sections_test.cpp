// Section framing of whole files: header, colour mode data, image resources,
// layer and mask information, tagged blocks and the composite image.
#include <gtest/gtest.h>

#include <functional>

#include "load_helpers.h"

namespace tandrel {
namespace {

using testing::DecodedChannel;
using testing::DecodedMask;
using fixtures::BuildPsd;
using fixtures::DocumentSpec;
using fixtures::PlainLayer;
using testing::ExpectEmpty;
using testing::LoadBytes;
using testing::LoadSpec;
using testing::Names;

// Base spec for most tests: one plain layer named A at 0,0 to 2,2 with other fields at their
// defaults, which the checks below show give a 4 by 4 image of three channels.
DocumentSpec OneLayer() {
  DocumentSpec spec;
  spec.layers = {PlainLayer("A", {0, 0, 2, 2})};
  return spec;
}

// Fills every optional section at once, so the composite check at the end passes only if no
// section shifted where the image data begins.
TEST(SectionsTest, WellFormedFileLoadsEverySection) {
  DocumentSpec spec = OneLayer();
  spec.colorModeData = {1, 2, 3};
  // Resource 1005 has an empty name and three data bytes; 1036 has the one-character name x and no
  // data, so both padding paths are read.
  spec.resources = {{1005, "", {9, 9, 9}}, {1036, "x", {}}};
  spec.globalMaskInfo = std::vector<uint8_t>(13, 0);
  spec.taggedBlocks = {{"Patt", {1, 2, 3, 4, 5}}};
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  EXPECT_EQ(document.width, 4);
  EXPECT_EQ(document.colorModeData, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_EQ(document.ResourceCount(), 2u);
  EXPECT_EQ(document.resources[0].id, 1005);
  EXPECT_EQ(document.resources[0].data, (std::vector<uint8_t>{9, 9, 9}));
  EXPECT_EQ(document.resources[1].name, "x");
  EXPECT_EQ(Names(document.RootLayers()), (std::vector<std::string>{"A"}));
  // Three channels times width 4 times height 4 gives 48.
  EXPECT_EQ(document.CompositeData().size(), 3u * 4 * 4);
}

// Each case bends one byte range of a good file; the load must fail and leave
// the document empty, with a reason that names the place.
struct BrokenFile {
  const char* what;
  // Called inside the loop, so each case makes its own file from a fresh spec.
  std::function<std::vector<uint8_t>()> build;
  // Substring that must appear in LoadError().ToString(), not the whole message.
  const char* reasonPart;
};

// Builds a sound file, then overwrites bytes from offset onward in place; std::copy never grows
// the vector, so the patch must end inside the file. Callers give multi-byte values big-endian, so
// 0, 0, 0x75, 0x31 is width 30001.
std::vector<uint8_t> Patched(DocumentSpec spec, size_t offset, std::vector<uint8_t> bytes) {
  std::vector<uint8_t> file = BuildPsd(spec);
  std::copy(bytes.begin(), bytes.end(), file.begin() + long(offset));
  return file;
}

TEST(SectionsTest, MalformedFilesFailAndLeaveTheDocumentEmpty) {
  // Offsets follow the 26-byte header: signature at 0, version at 4, width at 18. With empty
  // colour mode data the resource section length sits at 30; with no resources as well, the layer
  // and mask section length spans 34 to 37 and the layer info length 38 to 41, so 37 and 41 are
  // their low bytes.
  const std::vector<BrokenFile> cases = {
      {"signature", [] { return Patched(OneLayer(), 0, {'8', 'B', 'P', 'B'}); }, "not a PSD file"},
      {"version 3", [] { return Patched(OneLayer(), 4, {0, 3}); }, "unsupported format version 3 (at offset 4)"},
      {"width above 30000", [] { return Patched(OneLayer(), 18, {0, 0, 0x75, 0x31}); }, "outside 0 to 30000"},
      {"composite compression 4",
       [] {
         DocumentSpec spec = OneLayer();
         spec.compositeCompression = 4;
         spec.compositeEncoded = std::vector<uint8_t>{};
         return BuildPsd(spec);
       },
       "image data: unknown compression 4"},
      {"global mask info of 12 bytes",
       [] {
         DocumentSpec spec = OneLayer();
         // One byte short of the 13 that other tests load, so a 12-byte global mask info must be
         // rejected.
         spec.globalMaskInfo = std::vector<uint8_t>(12, 0);
         return BuildPsd(spec);
       },
       "global layer mask info"},
      {"tagged block without 8BIM",
       [] {
         DocumentSpec spec = OneLayer();
         spec.globalMaskInfo = std::vector<uint8_t>{};
         spec.taggedBlocks = {{"Patt", {1, 2, 3, 4}, "8BXM"}};
         return BuildPsd(spec);
       },
       "tagged block 'Patt': signature"},
      {"resource longer than its section",
       [] {
         DocumentSpec spec = OneLayer();
         spec.resources = {{1000, "", {1, 2, 3, 4}}};
         return Patched(spec, 30, {0, 0, 0, 8});  // section length 8 < block of 16
       },
       "image resources"},
      {"tagged block running past the section",
       [] {
         DocumentSpec spec = OneLayer();
         spec.taggedBlocks = {{"Patt", std::vector<uint8_t>(8, 0)}};
         std::vector<uint8_t> file = BuildPsd(spec);
         file[37] -= 4;  // the section now ends inside the block
         return file;
       },
       "tagged block 'Patt': block runs past the end"},
      {"layer records and channel data longer than the layer info",
       [] {
         std::vector<uint8_t> file = BuildPsd(OneLayer());
         file[41] -= 1;  // layer info length, low byte
         // The section shrinks by the same byte, so only the layer info's own length is too small
         // for the records and channel data it holds.
         file[37] -= 1;
         return file;
       },
       "more than the length"},
      {"layer info longer than the section",
       [] {
         DocumentSpec spec = OneLayer();
         std::vector<uint8_t> file = BuildPsd(spec);
         // Only the outer length is cut, so the untouched layer info length now exceeds it by 4.
         file[37] -= 4;  // layer and mask section length, low byte
         return file;
       },
       "layer info is longer than the section"},
  };
  // Every case must fail, leave the document as ExpectEmpty checks, and report a reason containing
  // reasonPart; the full message is printed when the substring is missing.
  for (const BrokenFile& c : cases) {
    SCOPED_TRACE(c.what);
    CPSDDocument document;
    EXPECT_FALSE(LoadBytes(document, c.build()));
    ExpectEmpty(document);
    EXPECT_NE(document.LoadError().ToString().find(c.reasonPart), std::string::npos) << document.LoadError().ToString();
  }
}

// Every proper prefix of a complete file, from zero bytes up to one short of the whole, must fail
// and leave the document empty.
TEST(SectionsTest, FileEndingInsideAnySectionFails) {
  DocumentSpec spec = OneLayer();
  spec.resources = {{1000, "name", {1, 2, 3}}};
  spec.globalMaskInfo = std::vector<uint8_t>(13, 0);
  spec.taggedBlocks = {{"Patt", {1, 2, 3, 4}}};
  const std::vector<uint8_t> file = BuildPsd(spec);
  for (size_t size = 0; size < file.size(); ++size) {
    CPSDDocument document;
    ASSERT_FALSE(document.LoadFromMemory(file.data(), size)) << "cut at " << size;
    ExpectEmpty(document);
  }
}

TEST(SectionsTest, ResourceNamesAndDataArePaddedToEvenLengths) {
  // Empty name: length byte plus one pad byte. One-character name: no pad.
  // Odd data: one pad byte that is not part of the data.
  DocumentSpec spec = OneLayer();
  spec.resources = {{1, "", {7}}, {2, "a", {8, 9}}, {3, "ab", {}}};
  const std::vector<uint8_t> file = BuildPsd(spec);
  // 4 + 2 + 2 + 4 + 1 + 1, then 4 + 2 + 2 + 4 + 2, then 4 + 2 + 4 + 4.
  EXPECT_EQ(file[26 + 4 + 3], 42u);  // section length: 14 + 14 + 14
  CPSDDocument document;
  ASSERT_TRUE(LoadBytes(document, file)) << document.LoadError().ToString();
  ASSERT_EQ(document.ResourceCount(), 3u);
  EXPECT_EQ(document.resources[0].data, std::vector<uint8_t>{7});
  EXPECT_EQ(document.resources[1].name, "a");
  EXPECT_EQ(document.resources[2].name, "ab");
  EXPECT_TRUE(document.resources[2].data.empty());
}

TEST(SectionsTest, LayerAndMaskSectionVariants) {
  // bend edits the base spec; loads is the expected result of loading it.
  struct Case {
    const char* what;
    std::function<void(DocumentSpec&)> bend;
    bool loads;
  };
  const std::vector<Case> cases = {
      {"only the layer info", [](DocumentSpec&) {}, true},
      {"global mask info of 13 bytes", [](DocumentSpec& s) { s.globalMaskInfo = std::vector<uint8_t>(13, 0); }, true},
      {"global mask info of length 0 then blocks",
       [](DocumentSpec& s) {
         s.globalMaskInfo = std::vector<uint8_t>{};
         s.taggedBlocks = {{"Patt", {1, 2, 3, 4, 5}}, {"FMsk", {1, 2, 3, 4}}};
       },
       true},
      {"fewer than 12 bytes after the blocks are skipped",
       [](DocumentSpec& s) {
         s.globalMaskInfo = std::vector<uint8_t>{};
         s.taggedBlocks = {{"Patt", {1, 2, 3, 4}}};
         // Eleven trailing bytes, one short of a tagged block's 4-byte signature, 4-byte key and
         // 4-byte length, must be skipped rather than parsed.
         s.sectionPadding = 11;
       },
       true},
      {"two pad bytes after the layer info", [](DocumentSpec& s) { s.sectionPadding = 2; }, true},
      {"layer info padded inside its own length", [](DocumentSpec& s) { s.layerInfoPadding = 3; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentSpec spec = OneLayer();
    c.bend(spec);
    CPSDDocument document;
    EXPECT_EQ(LoadSpec(document, spec), c.loads) << document.LoadError().ToString();
    if (c.loads) {
      EXPECT_EQ(Names(document.RootLayers()), std::vector<std::string>{"A"});
      EXPECT_EQ(document.CompositeData().size(), 48u);  // the image data was found where it starts
    }
  }
}

TEST(SectionsTest, TaggedBlockContentIsPaddedToFourBytes) {
  // A block of content length 5 (4 length bytes + 1) is followed by 3 fill bytes.
  DocumentSpec spec = OneLayer();
  spec.globalMaskInfo = std::vector<uint8_t>{};
  spec.taggedBlocks = {{"abcd", {1}}, {"efgh", {1, 2, 3, 4}}};
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  // The 48-byte composite is found only if the reader skipped the fill bytes after abcd and read
  // efgh at the right place.
  EXPECT_EQ(document.CompositeData().size(), 48u);
}

TEST(SectionsTest, EmptyLayerAndMaskSectionGivesTheBackgroundLayer) {
  DocumentSpec spec;
  spec.omitLayerAndMaskInfo = true;
  spec.composite.resize(3 * 16);
  // Byte i holds i, so each 16-byte plane is distinct and a plane taken from the wrong offset
  // would show.
  for (size_t i = 0; i < spec.composite.size(); ++i) spec.composite[i] = uint8_t(i);
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  ASSERT_EQ(document.layers.size(), 1u);
  const CPSDLayer& background = *document.layers[0];
  EXPECT_EQ(background.name, "BackGround");
  EXPECT_EQ(background.rect, (PsdRect{0, 0, 4, 4}));
  EXPECT_TRUE(background.IsVisible());
  EXPECT_EQ(background.opacity, 255);
  ASSERT_EQ(background.channels.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(background.channels[c].id, c);
    // Channel c holds composite bytes c*16 up to (c+1)*16, so channel 1 holds the values 16
    // through 31.
    EXPECT_EQ(background.channels[c].data,
              std::vector<uint8_t>(spec.composite.begin() + c * 16, spec.composite.begin() + (c + 1) * 16));
  }
  // The root list points at the very layer stored in layers, not at a copy.
  EXPECT_EQ(document.RootLayers().Get(0), &background);
}

TEST(SectionsTest, EmptyLayerInfoGivesTheBackgroundLayer) {
  DocumentSpec spec;
  spec.globalMaskInfo = std::vector<uint8_t>(13, 0);
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  EXPECT_EQ(Names(document.RootLayers()), std::vector<std::string>{"BackGround"});
  // Unlike the Lr16 test below, where the same flag is true.
  EXPECT_FALSE(document.mergedAlphaIsTransparency);
}

// Photoshop's 16-bit files: an empty main layer info, the layers in "Lr16".
TEST(SectionsTest, LayersStoredInAnLr16BlockAreRead) {
  DocumentSpec spec;
  spec.depth = 16;
  spec.layers = {PlainLayer("low", {0, 0, 2, 2}, 3, 0x11, 1, 16), PlainLayer("high", {1, 1, 3, 3}, 3, 0x22, 2, 16)};
  spec.layersInLr16 = true;
  spec.negativeLayerCount = true;
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  // RootLayers lists the later layer first while layers keeps spec order, so layers[1] below is
  // high.
  EXPECT_EQ(Names(document.RootLayers()), (std::vector<std::string>{"high", "low"}));
  EXPECT_TRUE(document.mergedAlphaIsTransparency);
  EXPECT_EQ(DecodedChannel(*document.layers[1], 1), std::vector<uint8_t>(8, 0x22));  // 2 rows of 2 x 2 bytes
}

// Photoshop's 32-bit files keep their layers in "Lr32", in the layout of
// "Lr16"; the layers are read (and compared) though their pixels have no
// conversion.
TEST(SectionsTest, LayersStoredInAnLr32BlockAreRead) {
  DocumentSpec spec;
  spec.depth = 32;
  spec.layers = {PlainLayer("low", {0, 0, 2, 2}, 3, 0x11, 1, 32), PlainLayer("high", {1, 1, 3, 3}, 3, 0x22, 0, 32)};
  spec.layersInLr16 = true;
  // layersInLr16 still selects the block layout; only the block key changes to Lr32.
  spec.layersBlockKey = "Lr32";
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  EXPECT_EQ(Names(document.RootLayers()), (std::vector<std::string>{"high", "low"}));
  EXPECT_EQ(DecodedChannel(*document.layers[0], 1), std::vector<uint8_t>(16, 0x11));  // 2 rows of 2 x 4 bytes
  // With no 32-bit conversion, GetPixels and GetCompositePixels both give 0 for the 32-bit format.
  EXPECT_EQ(document.layers[1]->GetPixels(CPSDDocument::kPixelFormat32, 32, nullptr), 0);
  EXPECT_EQ(document.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, nullptr), 0);
}

TEST(SectionsTest, CompositeInEveryCompression) {
  // Compression 0 stores planes raw and 1 run-length encodes them; both must give back the exact
  // plane bytes.
  for (uint16_t compression : {0, 1}) {
    SCOPED_TRACE(compression);
    DocumentSpec spec = OneLayer();
    spec.compositeCompression = compression;
    spec.composite.resize(48);
    // i / 5 makes runs of five equal bytes, so bytes 0 to 4 are 0 and 5 to 9 are 1, giving the
    // run-length coder repeats to pack.
    for (size_t i = 0; i < 48; ++i) spec.composite[i] = uint8_t(i / 5);
    CPSDDocument document;
    ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
    EXPECT_EQ(document.CompositeData(), spec.composite);
  }
  // ZIP composites carry no length: accepted, planes left zero.
  DocumentSpec spec = OneLayer();
  spec.compositeCompression = 2;
  spec.compositeEncoded = std::vector<uint8_t>(16, 0xAB);
  CPSDDocument document;
  ASSERT_TRUE(LoadSpec(document, spec)) << document.LoadError().ToString();
  EXPECT_EQ(document.CompositeData(), std::vector<uint8_t>(48, 0));
}

}  // namespace
}  // namespace tandrel
