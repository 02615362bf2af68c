// The large document format (PSB, header version 2): the same reader with
// wider lengths. The same documents built as PSD and as PSB must read alike;
// what only the large format can hold, and its broken lengths, on their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "load_helpers.h"

namespace tandrel {
namespace {

using fixtures::BuildPsd;
using fixtures::ChannelSpec;
using fixtures::DocumentSpec;
using fixtures::GroupEnd;
using fixtures::GroupLayer;
using fixtures::LayerSpec;
using fixtures::PlainLayer;
using testing::DecodedChannel;
using testing::DecodedMask;
using testing::LoadBytes;

// Everything the reader keeps of a document, as text, so that two loads can
// be compared whole.
std::string DocumentDigest(const CPSDDocument& document) {
  std::ostringstream out;
  out << document.width << 'x' << document.height << " depth " << document.depth << " mode " << document.colorMode
      << " channels " << document.channelCount << " merged alpha " << document.mergedAlphaIsTransparency << '\n';
  for (const auto& layer : document.layers) {
    out << "layer '" << layer->name << "' " << layer->rect.left << ',' << layer->rect.top << ',' << layer->rect.right
        << ',' << layer->rect.bottom << " group " << layer->IsGroup() << layer->IsGroupEnd() << '\n';
    for (size_t k = 0; k < layer->channels.size(); ++k) {
      out << "  channel " << layer->channels[k].id << " compression " << layer->channels[k].compression << ':';
      for (uint8_t b : DecodedChannel(*layer, k)) out << ' ' << int(b);
      out << '\n';
    }
    out << "  mask:";
    for (uint8_t b : DecodedMask(*layer)) out << ' ' << int(b);
    out << '\n';
    for (const CPSDInfoBlock& block : layer->infoBlocks) {
      out << "  block " << std::string(block.key, 4) << ':';
      for (uint8_t b : block.data) out << ' ' << int(b);
      out << '\n';
    }
  }
  out << "composite:";
  for (uint8_t b : document.CompositeData()) out << ' ' << int(b);
  return out.str();
}

std::vector<uint8_t> Counted(size_t n, uint8_t seed) {
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = uint8_t(seed + i * 7);
  return data;
}

TEST(LargeFormatTest, TheSameDocumentReadsAlikeAsPsdAndPsb) {
  struct Case {
    const char* what;
    std::function<void(DocumentSpec&)> build;
  };
  // Each case holds a field the large format widens; a reader that took its
  // width wrong would lose its place and fail, or read other bytes.
  const std::vector<Case> cases = {
      {"raw channels (channel lengths, layer info and section lengths)",
       [](DocumentSpec& s) { s.layers = {PlainLayer("A", {0, 0, 3, 2}, 3, 0x40), PlainLayer("B", {1, 1, 4, 4})}; }},
      {"RLE channels and composite (row counts)",
       [](DocumentSpec& s) {
         s.layers = {PlainLayer("A", {0, 0, 4, 3}, 3, 0x40, 1)};
         s.layers[0].channels[1].plane = Counted(12, 3);
         s.compositeCompression = 1;
         s.composite = Counted(3 * 16, 9);
       }},
      {"ZIP and ZIP with prediction",
       [](DocumentSpec& s) { s.layers = {PlainLayer("Z", {0, 0, 4, 4}, 3, 0x21, 2), PlainLayer("P", {0, 0, 3, 3}, 3, 0x22, 3)}; }},
      {"a group and a layer mask",
       [](DocumentSpec& s) {
         LayerSpec masked = PlainLayer("masked", {0, 0, 2, 2});
         masked.maskData = fixtures::MaskData20({0, 0, 2, 2});
         ChannelSpec& mask = masked.channels.emplace_back();
         mask.id = -2;
         mask.compression = 1;
         mask.plane = {1, 2, 3, 4};
         s.layers = {GroupEnd(), masked, GroupLayer("group")};
       }},
      {"16-bit layers in an Lr16 block",
       [](DocumentSpec& s) {
         s.depth = 16;
         s.layers = {PlainLayer("low", {0, 0, 2, 2}, 3, 0x11, 1, 16), PlainLayer("high", {1, 1, 3, 3}, 3, 0x22, 2, 16)};
         s.layersInLr16 = true;
         s.negativeLayerCount = true;
       }},
      {"32-bit layers in an Lr32 block",
       [](DocumentSpec& s) {
         s.depth = 32;
         s.layers = {PlainLayer("deep", {0, 0, 2, 2}, 3, 0x33, 0, 32)};
         s.layersInLr16 = true;
         s.layersBlockKey = "Lr32";
       }},
      {"every widened block after the global layer mask info, and one that is not",
       [](DocumentSpec& s) {
         s.layers = {PlainLayer("A", {0, 0, 2, 2})};
         s.globalMaskInfo = std::vector<uint8_t>{};
         uint8_t seed = 1;
         for (const char* key : {"LMsk", "Layr", "Mt16", "Mt32", "Mtrn", "Alph", "FMsk", "lnk2", "FEid", "FXid",
                                 "PxSD", "Patt"})
           s.taggedBlocks.push_back({key, Counted(seed % 7 + 1, seed)}), ++seed;
       }},

      {"widened blocks in a layer record, between blocks that are not",
       [](DocumentSpec& s) {
         LayerSpec layer = PlainLayer("A", {0, 0, 2, 2});
         layer.Info("luni", {0, 0, 0, 1, 0, 'A'})
             .Info("FMsk", Counted(10, 1))
             .Info("lnk2", Counted(5, 2))
             .Info("PxSD", Counted(3, 3))
             .Info("shmd", Counted(4, 4));
         s.layers = {layer};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentSpec psd;
    c.build(psd);
    DocumentSpec psb = psd;
    psb.version = 2;
    const std::vector<uint8_t> psbBytes = BuildPsd(psb);
    ASSERT_NE(psbBytes, BuildPsd(psd));
    CPSDDocument fromPsd, fromPsb;
    ASSERT_TRUE(testing::LoadSpec(fromPsd, psd)) << fromPsd.LoadError().ToString();
    ASSERT_TRUE(LoadBytes(fromPsb, psbBytes)) << fromPsb.LoadError().ToString();
    EXPECT_EQ(fromPsb.version, 2);
    EXPECT_FALSE(fromPsb.layers.empty());
    EXPECT_EQ(DocumentDigest(fromPsb), DocumentDigest(fromPsd));
  }
}

// What only the large format can hold loads; its limits and lengths that run
// past the file fail with the place named.
TEST(LargeFormatTest, SizesAndLengthsOfTheLargeFormat) {
  const auto large = [](int32_t width) {
    DocumentSpec spec;
    spec.version = 2;
    spec.width = width;
    spec.height = 1;
    spec.layers = {PlainLayer("A", {0, 0, 2, 2})};
    return spec;
  };
  // Photoshop signs the blocks of the large format "8B64".
  const auto signed8B64 = [&](uint16_t version) {
    DocumentSpec spec = large(4);
    spec.version = version;
    spec.layers[0].Info("FMsk", Counted(6, 1)).infoBlocks.back().signature = "8B64";
    spec.globalMaskInfo = std::vector<uint8_t>{};
    spec.taggedBlocks = {{"FMsk", Counted(12, 2), "8B64"}};
    return BuildPsd(spec);
  };
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> build;
    const char* reason;  // nullptr: loads
  };
  const std::vector<Case> cases = {
      {"blocks signed 8B64", [&] { return signed8B64(2); }, nullptr},
      {"blocks signed 8B64 in a PSD", [&] { return signed8B64(1); }, "additional info 'FMsk': signature is not 8BIM"},
      {"a block signed otherwise",
       [&] {
         DocumentSpec spec = large(4);
         spec.globalMaskInfo = std::vector<uint8_t>{};
         spec.taggedBlocks = {{"LMsk", Counted(10, 2), "8B32"}};
         return BuildPsd(spec);
       },
       "tagged block 'LMsk': signature is neither 8BIM nor 8B64"},
      {"width 30001", [&] { return BuildPsd(large(30001)); }, nullptr},
      {"width 300000", [&] { return BuildPsd(large(300000)); }, nullptr},
      {"width 300001", [&] { return BuildPsd(large(300001)); }, "file header: image size 300001 x 1 is outside 0 to 300000"},
      {"width 30001 in a PSD",
       [&] {
         DocumentSpec spec = large(30001);
         spec.version = 1;
         return BuildPsd(spec);
       },
       "outside 0 to 30000"},
      {"version 3",
       [&] {
         DocumentSpec spec = large(4);
         spec.version = 3;
         return BuildPsd(spec);
       },
       "file header: unsupported format version 3 (at offset 4)"},
      {"layer and mask section past the file",
       [&] {
         std::vector<uint8_t> file = BuildPsd(large(4));
         // After the header (26), the colour mode data (4) and the resources (4).
         const uint8_t length[8] = {0, 0, 1, 0, 0, 0, 0, 0};  // 2^40 bytes
         std::copy(length, length + 8, file.begin() + 34);
         return file;
       },
       "layer and mask information: length 1099511627776 runs past the end of the file (at offset 34)"},
      {"channel length past 4 GiB",
       [&] {
         DocumentSpec spec = large(4);
         spec.layers[0].channels[0].length = 5ull << 30;
         return BuildPsd(spec);
       },
       // The first channel's data follows the header (26), colour mode data
       // (4), resources (4), the section and layer info lengths (8 + 8), the
       // layer count (2) and the record of 86 bytes (rectangle 16, channel
       // count 2, four channels of 10, 16 fixed bytes, extra data 4 + 12).
       "layer info > channel data of layer 0 'A' > channel -1: length 5368709120 runs past the end of the file "
       "(at offset 138)"},
      {"widened block of a record past the file",
       [&] {
         DocumentSpec spec = large(4);
         spec.layers[0].Info("FMsk", Counted(4, 1));
         spec.layers[0].infoBlocks.back().length = 1ull << 33;
         return BuildPsd(spec);
       },
       "layer record 0 > additional info 'FMsk': length 8589934592 runs past the end of the file"},
      {"RLE row count past the file",
       [&] {
         DocumentSpec spec = large(4);
         ChannelSpec& channel = spec.layers[0].channels[0];
         channel.compression = 1;
         // Two rows: counts of 4 bytes, the first far past the file.
         channel.encoded = std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0, 2, 1, 0x80, 0x80};
         return BuildPsd(spec);
       },
       "channel -1: RLE rows run past the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPSDDocument document;
    const bool loaded = LoadBytes(document, c.build());
    if (!c.reason) {
      EXPECT_TRUE(loaded) << document.LoadError().ToString();
      EXPECT_EQ(document.CountLayersWithoutGroupEnds(), 1);
      continue;
    }
    EXPECT_FALSE(loaded);
    testing::ExpectEmpty(document);
    EXPECT_NE(document.LoadError().ToString().find(c.reason), std::string::npos) << document.LoadError().ToString();
  }
}

// A PackBits row of more than 65535 bytes needs the large format's 4-byte
// count; the row reader and the composite's bands read it whole.
TEST(LargeFormatTest, RleRowsLongerThanTwoByteCountsCanSay) {
  constexpr int32_t kWidth = 70000;
  DocumentSpec spec;
  spec.version = 2;
  spec.width = kWidth;
  spec.height = 2;
  spec.channels = 1;
  spec.colorMode = 1;
  // Literal runs all through: about 70,550 packed bytes a row.
  std::vector<uint8_t> noise(size_t(kWidth) * 2);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t((i * 2654435761u) >> 13);
  LayerSpec layer = PlainLayer("wide", {0, 0, kWidth, 2}, 1, 0, 1);
  layer.channels[1].plane = noise;
  spec.layers = {layer};
  spec.compositeCompression = 1;
  spec.composite = noise;
  CPSDDocument document;
  ASSERT_TRUE(LoadBytes(document, BuildPsd(spec))) << document.LoadError().ToString();
  EXPECT_GT(fixtures::PackBitsRow(noise.data(), kWidth).size(), 65535u);
  EXPECT_EQ(DecodedChannel(*document.layers[0], 1), noise);
  EXPECT_EQ(document.CompositeData(), noise);
  std::vector<uint8_t> pixels(size_t(document.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, nullptr)));
  ASSERT_EQ(pixels.size(), size_t(kWidth) * 2 * 4);
  document.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, pixels.data());
  EXPECT_EQ(pixels[4 * 69999], noise[69999]);  // blue of the last pixel of the first row
  EXPECT_EQ(pixels[4 * (kWidth + 5)], noise[kWidth + 5]);
}

}  // namespace
}  // namespace tandrel
