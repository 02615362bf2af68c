// tandrel-diff --png DIR: the composite and the thumbnail strip as PNG files,
// read back and checked pixel by pixel.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fixtures/drawn_pair.h"
#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::RunDiffTool;

// A decoded image: channels is 3 for RGB or 4 for RGBA, and pixels holds the rows with their
// filter bytes removed.
struct Png {
  uint32_t width = 0, height = 0;
  int channels = 0;
  std::vector<uint8_t> pixels;  // rows of width x channels bytes, filters undone
};

// Reads four bytes most significant first, as PNG stores chunk lengths and sizes; the bytes 0, 0,
// 1, 2 give 258.
uint32_t Be32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]; }

// Enough of PNG for 8-bit RGB and RGBA files without interlacing.
bool ReadPng(const std::string& path, Png& png) {
  std::ifstream in(path, std::ios::binary);
  // The whole file in memory; a file that cannot be opened gives an empty vector and fails the
  // size check below.
  const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the letters at bytes 1 to 3 of the eight-byte signature are checked; the chunks start at
  // offset 8.
  if (d.size() < 8 || d[1] != 'P' || d[2] != 'N' || d[3] != 'G') return false;
  std::vector<uint8_t> idat;
  // Each chunk is a 4-byte length, a 4-byte type, n bytes of data and a 4-byte CRC, which gives
  // the step of 12 + n; the CRC is not checked.
  for (size_t pos = 8; pos + 12 <= d.size();) {
    const uint32_t n = Be32(&d[pos]);
    const std::string type(d.begin() + long(pos) + 4, d.begin() + long(pos) + 8);
    const uint8_t* c = &d[pos + 8];
    if (type == "IHDR") {
      png.width = Be32(c);
      png.height = Be32(c + 4);
      // Byte 8 of IHDR is the bit depth and byte 12 the interlace method; anything but 8-bit,
      // non-interlaced data is refused.
      if (c[8] != 8 || c[12] != 0) return false;
      // Colour type 2 (RGB) gives 3 channels and 6 (RGBA) gives 4; every other type leaves 0,
      // which is rejected after the loop.
      png.channels = c[9] == 2 ? 3 : c[9] == 6 ? 4 : 0;
    } else if (type == "IDAT") {
      // The compressed stream may be split over several IDAT chunks, so they are joined before
      // inflating.
      idat.insert(idat.end(), c, c + n);
    }
    pos += 12 + n;
  }
  if (png.channels == 0) return false;
  const size_t stride = png.width * size_t(png.channels);
  // Each row is one filter byte followed by stride bytes; a 4 x 2 RGB image has a stride of 12 and
  // 26 raw bytes.
  std::vector<uint8_t> raw((stride + 1) * png.height);
  uLongf rawSize = raw.size();
  // The stream must inflate to exactly the expected size; any shortfall or error makes the read
  // fail.
  if (uncompress(raw.data(), &rawSize, idat.data(), idat.size()) != Z_OK || rawSize != raw.size()) return false;
  png.pixels.assign(stride * png.height, 0);
  const int bpp = png.channels;
  for (uint32_t y = 0; y < png.height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* line = &raw[y * (stride + 1) + 1];
    uint8_t* out = &png.pixels[y * stride];
    // The previous row is read from the output, where its filters are already undone; on the first
    // row it is null, so b and c count as 0.
    const uint8_t* prev = y > 0 ? out - stride : nullptr;
    for (size_t x = 0; x < stride; ++x) {
      // For 8-bit samples a pixel is channels bytes long, so a is the same channel of the pixel to
      // the left, or 0 in the first pixel.
      const int a = x >= size_t(bpp) ? out[x - size_t(bpp)] : 0;
      const int b = prev ? prev[x] : 0;
      const int c = prev && x >= size_t(bpp) ? prev[x - size_t(bpp)] : 0;
      int pred = 0;
      // Filters 1 to 4 predict from the left, from above, from their average and by Paeth; filter
      // 0 or an unknown value predicts 0.
      if (filter == 1) pred = a;
      else if (filter == 2) pred = b;
      else if (filter == 3) pred = (a + b) / 2;
      else if (filter == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        // Paeth picks the neighbour closest to a + b - c, preferring a, then b, on ties: a = 10, b
        // = 20, c = 15 gives p = 15, pa = 5, pb = 5, pc = 0, so c.
        pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      // The uint8_t cast makes the sum wrap modulo 256, as the filters require.
      out[x] = static_cast<uint8_t>(line[x] + pred);
    }
  }
  return true;
}

// Each test gets a folder of its own under the system temporary directory, removed with all its
// contents in TearDown.
class PngOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time from sharing one folder.
    folder_ = std::filesystem::temp_directory_path() / ("tandrel-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(PngOutputTest, WritesTheCompositeAndOneThumbnailLinePerLayer) {
  DocumentSpec spec;
  spec.width = 4;
  spec.height = 2;
  // Red, green and blue planes of the composite, 8 pixels each.
  spec.composite = {0, 10, 20, 30, 40, 50, 60, 70, 1, 2, 3, 4, 5, 6, 7, 8, 255, 254, 253, 252, 251, 250, 249, 248};
  // Channel id -2 names the layer mask, as the ChannelWords test shows; its plane is a single 0
  // byte covering the mask rectangle.
  LayerSpec masked = PlainLayer("Masked", {0, 0, 2, 2});
  masked.maskData = MaskData20({0, 0, 1, 1});
  ChannelSpec& mask = masked.channels.emplace_back();
  mask.id = -2;
  mask.plane = {0x00};
  spec.layers = {PlainLayer("Bottom", {0, 0, 4, 2}, 3, 0x40), masked};
  const std::string input = (folder_ / "design.psd").string();
  WriteFile(input, BuildPsd(spec));
  const std::string out = (folder_ / "pngs").string();

  // With one input file and no differences to report, the expected exit code is 0.
  const auto result = RunDiffTool({"--png", out, input});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  Png composite;
  ASSERT_TRUE(ReadPng(out + "/design.png", composite));
  EXPECT_EQ(composite.width, 4u);
  EXPECT_EQ(composite.height, 2u);
  ASSERT_EQ(composite.channels, 3);
  for (size_t i = 0; i < 8; ++i) {
    // The spec stores the composite as planes (8 red, then 8 green, then 8 blue), while the PNG
    // interleaves them, so the red of pixel i is spec.composite[i] and its blue is
    // spec.composite[16 + i].
    EXPECT_EQ(composite.pixels[3 * i], spec.composite[i]) << i;
    EXPECT_EQ(composite.pixels[3 * i + 1], spec.composite[8 + i]) << i;
    EXPECT_EQ(composite.pixels[3 * i + 2], spec.composite[16 + i]) << i;
  }

  // 4 x 2 gives 32 x 16 thumbnails; two layer rows, the top one with its mask.
  Png strip;
  ASSERT_TRUE(ReadPng(out + "/design-thumbnails.png", strip));
  // Expected size: three 32-pixel columns plus 20 pixels across, and two 16-pixel rows plus 2
  // down.
  EXPECT_EQ(strip.width, 3u * 32 + 20);
  EXPECT_EQ(strip.height, 2u * 16 + 2);
  // Gives the red byte of a pixel, reading the strip as 3-channel RGB; x from 42 is the mask cell
  // of a row, and y from 18 is the second row.
  auto at = [&](uint32_t x, uint32_t y) { return &strip.pixels[(y * strip.width + x) * 3]; };
  EXPECT_EQ(at(42 + 3, 3)[0], 0);      // the mask hides the top-left quarter of the document
  EXPECT_EQ(at(42 + 28, 12)[0], 255);  // outside the mask rectangle: revealing
  EXPECT_EQ(at(42 + 3, 18 + 3)[0], 0xF0);  // the bottom layer has no mask: background
  // The bottom layer, 0x40 with alpha 0x40, over a white cell: 255 + ((64 - 255) x 64 >> 8) = 207.
  EXPECT_EQ(at(5, 18 + 5)[0], 207);
}

TEST_F(PngOutputTest, TwoFilesGiveStripsThatCorrespondLineByLine) {
  DocumentSpec left, right;
  left.layers = {PlainLayer("Both", {0, 0, 4, 4}, 3, 0x10), PlainLayer("Left only", {0, 0, 4, 4}, 3, 0x20)};
  right.layers = {PlainLayer("Both", {0, 0, 4, 4}, 3, 0x10)};
  const std::string l = (folder_ / "l.psd").string(), r = (folder_ / "r.psd").string();
  WriteFile(l, BuildPsd(left));
  WriteFile(r, BuildPsd(right));
  const std::string out = (folder_ / "pngs").string();
  const auto result = RunDiffTool({"--png", out, l, r});
  // Exit code 1 means the two files were compared and found different.
  EXPECT_EQ(result.exitCode, 1) << result.err;  // the files differ
  Png a, b, ca, cb;
  ASSERT_TRUE(ReadPng(out + "/left-thumbnails.png", a));
  ASSERT_TRUE(ReadPng(out + "/right-thumbnails.png", b));
  ASSERT_TRUE(ReadPng(out + "/left.png", ca));
  ASSERT_TRUE(ReadPng(out + "/right.png", cb));
  // The thumbnail size follows the aspect ratio: 4 x 4 gives 24 x 24 cells, where 4 x 2 gave 32 x
  // 16.
  EXPECT_EQ(a.height, 2u * 24 + 2);  // 4 x 4 gives 24 x 24 thumbnails, two rows on each side
  EXPECT_EQ(b.height, a.height);
  // The top row: "Left only" on the left, a placeholder (background) on the right.
  EXPECT_NE(a.pixels[(5 * a.width + 5) * 3], 0xF0);
  EXPECT_EQ(b.pixels[(5 * b.width + 5) * 3], 0xF0);
}

TEST_F(PngOutputTest, DifferencePictureShowsChangesInRedAndOutlinesTheirRegion) {
  // 20 x 12 composites of one grey; the right one has a 2 x 1 change at 9, 5.
  DocumentSpec left, right;
  left.width = right.width = 20;
  left.height = right.height = 12;
  left.composite.assign(20 * 12 * 3, 0x80);
  right.composite = left.composite;
  for (size_t plane = 0; plane < 3; ++plane)
    for (size_t x : {9, 10}) right.composite[plane * 240 + 5 * 20 + x] = plane == 0 ? 0xFF : 0x00;
  const std::string l = (folder_ / "l.psd").string(), r = (folder_ / "r.psd").string();
  WriteFile(l, BuildPsd(left));
  WriteFile(r, BuildPsd(right));
  const std::string out = (folder_ / "pngs").string();
  const auto result = RunDiffTool({"--png", out, l, r});
  EXPECT_EQ(result.exitCode, 1) << result.err;  // the background layers differ

  Png picture;
  ASSERT_TRUE(ReadPng(out + "/difference.png", picture));
  ASSERT_EQ(picture.width, 20u);
  ASSERT_EQ(picture.height, 12u);
  auto at = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &picture.pixels[(y * 20 + x) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // Changed pixels are drawn in pure red and the outline of their region in this blue.
  const std::vector<int> red{255, 0, 0}, blue{0, 96, 255};
  EXPECT_EQ(at(9, 5), red);
  EXPECT_EQ(at(10, 5), red);
  // Points on the one-pixel ring around the change at 9..10, 5: the columns 8 and 11 on all three
  // rows, and one pixel above and one below.
  for (const auto& [x, y] : {std::pair{8, 4}, {11, 4}, {8, 5}, {11, 5}, {8, 6}, {11, 6}, {9, 4}, {10, 6}})
    EXPECT_EQ(at(uint32_t(x), uint32_t(y)), blue) << x << ", " << y;
  // Elsewhere the grey of 0x80: 64 + 128 x 3 / 4.
  EXPECT_EQ(at(0, 0), (std::vector<int>{160, 160, 160}));
  // 12, 5 lies two pixels right of the change, outside the outline, so it shows the lightened
  // grey: 64 + 128 x 3 / 4 = 160.
  EXPECT_EQ(at(12, 5), (std::vector<int>{160, 160, 160}));
}

TEST_F(PngOutputTest, LayersWritesEachDifferingRowByItselfBesideTheChosenComposites) {
  const std::string l = (folder_ / "l.psd").string(), r = (folder_ / "r.psd").string();
  WriteFile(l, BuildPsd(DrawnPairSide(true)));
  WriteFile(r, BuildPsd(DrawnPairSide(false)));
  const std::string out = (folder_ / "pngs").string();
  const auto result = RunDiffTool({"--png", out, "--layers", l, r});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  // Reads png.channels bytes, so the same lambda serves the RGBA layer files and the RGB
  // difference files.
  const auto rgba = [](const Png& png, uint32_t x, uint32_t y) {
    const uint8_t* p = &png.pixels[(y * png.width + x) * size_t(png.channels)];
    return std::vector<int>(p, p + png.channels);
  };
  // The composites written are the ones drawn from the layers, not the blank stored ones.
  Png composite;
  ASSERT_TRUE(ReadPng(out + "/left.png", composite));
  EXPECT_EQ(rgba(composite, 1, 1), (std::vector<int>{0x40, 0x40, 0x40}));
  // Row 1 is the hidden Mark, row 2 Ground; nothing else differs.
  struct Case {
    std::string file;
    uint32_t x, y;
    std::vector<int> pixel;
  };
  // Layer files are named by their row number in three digits and a side; left and right are RGBA,
  // so pixels outside a layer read as 0, 0, 0, 0, while the difference file is RGB.
  const Case cases[] = {
      {"001-left.png", 1, 1, {0x10, 0x10, 0x10, 255}},
      {"001-left.png", 5, 4, {0, 0, 0, 0}},  // outside the layer: transparent
      {"001-right.png", 2, 2, {0xE0, 0xE0, 0xE0, 255}},
      {"001-difference.png", 2, 2, {255, 0, 0}},
      {"002-left.png", 7, 5, {0x40, 0x40, 0x40, 255}},
      {"002-right.png", 0, 0, {0x50, 0x50, 0x50, 255}},
      {"002-difference.png", 5, 4, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    Png png;
    ASSERT_TRUE(ReadPng(out + "/layers/" + c.file, png)) << c.file;
    EXPECT_EQ(png.width, 8u);
    EXPECT_EQ(rgba(png, c.x, c.y), c.pixel) << c.file;
  }
  // Row 3 does not differ, so no file is written for it.
  EXPECT_FALSE(std::filesystem::exists(out + "/layers/003-left.png"));
}

// The examples' "Sun" only moved in the stack (and a few pixels): rows 5
// and 7 hold it opposite a gap, and each draws it on both sides.
TEST_F(PngOutputTest, LayersDrawAMovedLayerAgainstItselfAtItsOtherPlace) {
  const std::string out = (folder_ / "moved").string();
  const auto result = RunDiffTool({"--png", out, "--layers", TANDREL_SOURCE_DIR "/examples/left.psd",
                                   TANDREL_SOURCE_DIR "/examples/right.psd"});
  ASSERT_EQ(result.exitCode, 1) << result.err;
  // The tool's summary must report 9 rows, of which 5 differ, before the files are checked.
  ASSERT_NE(result.out.find("9 rows, 5 not the same"), std::string::npos) << result.out;
  for (const char* row : {"005", "007"}) {
    std::array<size_t, 2> opaque{};
    for (int side = 0; side < 2; ++side) {
      Png png;
      ASSERT_TRUE(ReadPng(out + "/layers/" + row + (side == 0 ? "-left.png" : "-right.png"), png)) << row;
      ASSERT_EQ(png.channels, 4) << row;
      // Counts the pixels with non-zero alpha on each side, that is the pixels the layer covers.
      for (size_t i = 0; i < size_t(png.width) * png.height; ++i) opaque[size_t(side)] += png.pixels[i * 4 + 3] != 0;
    }
    EXPECT_GT(opaque[0], 0u) << row;
    // The moved layer is drawn on both sides, so both sides cover the same number of pixels.
    EXPECT_EQ(opaque[1], opaque[0]) << row;
  }
}

TEST_F(PngOutputTest, LayersNeverFollowALinkPlantedWhereTheirFolderGoes) {
  const std::string l = (folder_ / "l.psd").string(), r = (folder_ / "r.psd").string();
  WriteFile(l, BuildPsd(DrawnPairSide(true)));
  WriteFile(r, BuildPsd(DrawnPairSide(false)));
  const std::filesystem::path out = folder_ / "linked", elsewhere = folder_ / "elsewhere";
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(elsewhere);
  // The layers folder the tool would create already exists as a link to another directory.
  std::filesystem::create_directory_symlink(elsewhere, out / "layers");
  const auto result = RunDiffTool({"--png", out.string(), "--layers", l, r});
  // The tool must stop with exit code 2 and name the layers folder in its error, rather than write
  // through the link.
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_NE(result.err.find("layers"), std::string::npos) << result.err;
  // Nothing may be written through the link into the other folder.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(PngOutputTest, UnwritableFolderIsReported) {
  DocumentSpec spec;
  spec.layers = {PlainLayer("Only", {0, 0, 4, 4})};
  const std::string input = (folder_ / "a.psd").string();
  WriteFile(input, BuildPsd(spec));
  // A regular file stands where the output path needs a directory, so the folder below it cannot
  // be created.
  WriteFile((folder_ / "file").string(), {1});
  const auto result = RunDiffTool({"--png", (folder_ / "file" / "sub").string(), input});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.err.find("cannot create"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tandrel
