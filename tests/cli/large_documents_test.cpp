// tandrel-diff on documents in the large format (PSB): one file, a PSD against
// the PSB of the same document, folder pairs, and a canvas wider than a PSD
// can be, written as PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::RunDiffTool;
namespace fs = std::filesystem;

// Runs tandrel-diff on PSB documents built by the fixture writer and checks what it prints, its
// exit status and the PNG files it writes. Poster builds one small two-layer document for either
// version, so a PSD (version 1) and a PSB (version 2) can hold the same content. Put writes a spec
// under root_, making any subfolders, and returns its path. SetUp empties root_ before each test
// and TearDown removes it, so files never carry over from one test to the next.
DocumentSpec Poster(const std::string& topName, uint16_t version) {
  DocumentSpec spec;
  spec.version = version;
  spec.width = 6;
  spec.height = 5;
  spec.layers = {PlainLayer("Bottom", {0, 0, 6, 5}, 3, 0x30, 1), PlainLayer(topName, {1, 1, 4, 3}, 3, 0x90, 2)};
  spec.compositeCompression = 1;
  // Three planes of 6 x 5 = 30 bytes each, one per channel of the composite.
  spec.composite.resize(3 * 30);
  // Values run i * 5 and wrap in the uint8_t cast: i = 60 gives 300, stored as 44, so the planes
  // are not uniform.
  for (size_t i = 0; i < spec.composite.size(); ++i) spec.composite[i] = uint8_t(i * 5);
  return spec;
}

// Width and height from a PNG file's header; 0 x 0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uint8_t head[24] = {};
  // Byte 1 of the PNG signature is 'P' and the first chunk type starts at byte 12 with the 'I' of
  // IHDR; a short file or other bytes give 0 x 0, which never equals an expected size.
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[12] != 'I') return {0, 0};
  // Reads four bytes big-endian; IHDR holds the width at bytes 16 to 19 and the height at 20 to
  // 23.
  const auto be = [&](int at) { return uint32_t(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  return {be(16), be(20)};
}

class LargeDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::ProcessTempPath("tandrel-psb", "");
    // Removes whatever an earlier run left at this path, so each test starts from an empty folder.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Put(const std::string& name, const DocumentSpec& spec) {
    const fs::path path = fs::path(root_) / name;
    // Makes subfolders such as left/art on demand.
    fs::create_directories(path.parent_path());
    WriteFile(path.string(), BuildPsd(spec));
    return path.string();
  }
  std::string root_;
};

TEST_F(LargeDocumentsTest, APsdAndThePsbOfTheSameDocumentAreTheSame) {
  const std::string psd = Put("poster.psd", Poster("Top", 1));
  const std::string psb = Put("poster.psb", Poster("Top", 2));
  // A single PSB is listed on its own; the JSON must show its top layer's name.
  const auto one = RunDiffTool({"--json", psb});
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_NE(one.out.find("\"name\": \"Top\""), std::string::npos) << one.out;

  // The two versions of one document compare as equal: status 0 and identical composites.
  const auto same = RunDiffTool({psd, psb});
  EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
  EXPECT_NE(same.out.find("pixels: identical"), std::string::npos) << same.out;

  // An upper-case extension still opens as a PSB; the renamed top layer makes the pair differ,
  // status 1.
  const std::string changed = Put("changed.PSB", Poster("Renamed", 2));
  const auto differs = RunDiffTool({psd, changed});
  EXPECT_EQ(differs.exitCode, 1) << differs.err;
}

TEST_F(LargeDocumentsTest, FolderPairsTakePsbFilesInAnyLetterCase) {
  // Lower-, upper- and mixed-case .psb extensions are all paired; new.Psb exists only on the
  // right.
  Put("left/same.psb", Poster("Top", 2));
  Put("right/same.psb", Poster("Top", 2));
  Put("left/art/CHANGED.PSB", Poster("Top", 2));
  Put("right/art/CHANGED.PSB", Poster("Renamed", 2));
  Put("left/plain.psd", Poster("Top", 1));
  Put("right/plain.psd", Poster("Top", 1));
  Put("right/new.Psb", Poster("Top", 2));
  const auto result = RunDiffTool({root_ + "/left", root_ + "/right"});
  // Status 1 because one pair differs; the lines come in path order, with the totals last.
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.out,
            "differs     art/CHANGED.PSB: 2 rows differ\n"
            "onlyRight   new.Psb\n"
            "same        plain.psd\n"
            "same        same.psb\n"
            "4 documents: 2 same, 1 differ, 0 only left, 1 only right, 0 cannot be opened\n");
}

// A canvas wider than a PSD allows loads, compares and is written as PNG.
TEST_F(LargeDocumentsTest, ACanvasWiderThanAPsdAllowsIsComparedAndWritten) {
  constexpr int32_t kWidth = 40000, kHeight = 600;
  DocumentSpec spec;
  spec.version = 2;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.layers = {PlainLayer("Band", {0, 100, kWidth, 200}, 3, 0x70, 1)};
  spec.compositeCompression = 1;
  // 3 x 40000 x 600 = 72,000,000 bytes, all 0xC0.
  spec.composite.assign(size_t(3) * kWidth * kHeight, 0xC0);
  const std::string left = Put("wide.psb", spec);
  // Offset 40000 * 300 + 39000 = 12,039,000 lies in the first plane of 24,000,000 bytes, at row
  // 300, columns 39000 to 39049.
  for (size_t i = 0; i < 50; ++i) spec.composite[size_t(kWidth) * 300 + 39000 + i] = 0;  // 50 red pixels change
  const std::string right = Put("wide-changed.psb", spec);

  const std::string png = root_ + "/png";
  // With one file, --png writes its composite as wide.png in the given folder, at the full canvas
  // size.
  const auto one = RunDiffTool({"--png", png, left});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(PngSize(png + "/wide.png"), std::make_pair(uint32_t(kWidth), uint32_t(kHeight)));

  // With two files the same folder also gets difference.png, again at canvas size.
  const auto pair = RunDiffTool({"--png", png, left, right});
  EXPECT_EQ(pair.exitCode, 0) << pair.err;  // the composites take no part in the status
  EXPECT_NE(pair.out.find("pixels: 50 changed"), std::string::npos) << pair.out;
  EXPECT_EQ(PngSize(png + "/difference.png"), std::make_pair(uint32_t(kWidth), uint32_t(kHeight)));
}

}  // namespace
}  // namespace tandrel
