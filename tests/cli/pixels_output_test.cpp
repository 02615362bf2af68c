// tandrel-diff on the composites of two files: the "pixels" object, the text
// line and --threshold.
#include <gtest/gtest.h>

#include "cli/pixel_output.h"
#include "fixtures/suite_file_pair.h"
#include "json_check.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::JsonProblem;
using testing::RunDiffTool;

// 30 x 20 composites of one grey; the right one is a little lighter at 2, 1
// (by 5) and much lighter at 25, 15 (by 60).
class PixelsOutputTest : public ::testing::Test {
 protected:
  // Checks the pixel comparison of two composites through tandrel-diff: the JSON pixels object,
  // the closing text line, --threshold and its usage errors, and PixelsLine called directly. The
  // suite writes its two file pairs once, into the static SuiteFilePair members, and removes them
  // in TearDownTestSuite. Each test only runs the tool on them through Args.
  static void SetUpTestSuite() {
    DocumentSpec left;
    left.width = 30;
    left.height = 20;
    // Planar layout: three planes of 30 x 20 = 600 bytes, one per channel.
    left.composite.assign(30 * 20 * 3, 100);
    DocumentSpec right = left;
    for (size_t plane = 0; plane < 3; ++plane) {
      // Index plane * 600 + y * 30 + x, so this sets x = 2, y = 1 to 105 in every plane.
      right.composite[plane * 600 + 1 * 30 + 2] = 105;
      right.composite[plane * 600 + 15 * 30 + 25] = 160;
    }
    // same_ pairs the left document with itself.
    pair_.Write("pixels", left, right);
    same_.Write("pixels_same", left, left);
  }
  static void TearDownTestSuite() {
    pair_.Remove();
    same_.Remove();
  }
  static testing::SuiteFilePair pair_, same_;
};
testing::SuiteFilePair PixelsOutputTest::pair_, PixelsOutputTest::same_;

TEST_F(PixelsOutputTest, JsonHoldsCountShareThresholdAndRegions) {
  const auto result = RunDiffTool(pair_.Args({"--json"}));
  EXPECT_EQ(JsonProblem(result.out), "");
  // Two of 600 pixels changed: 2 / 600 = 0.003333.
  EXPECT_NE(result.out.find("\"pixels\": {\n    \"changed\": 2,\n    \"share\": 0.003333"), std::string::npos)
      << result.out;
  // Each changed pixel is its own 1 x 1 region at its x and y.
  EXPECT_NE(result.out.find("\"threshold\": 0,\n    \"regions\": [\n      [2, 1, 1, 1],\n      [25, 15, 1, 1]\n    ]"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.exitCode, 1);  // the background layers, made from the composites, differ
}

TEST_F(PixelsOutputTest, ThresholdLeavesOutSmallerDifferences) {
  struct Case {
    std::vector<std::string> options;
    std::string line;
  };
  // A pixel counts only when it differs by more than the threshold: 4 keeps both (5 and 60), 5
  // drops the 5, and 60 drops the 60 as well; 1 / 600 shows as 0.17 %.
  const Case cases[] = {
      {{}, "pixels: 2 changed (0.33 %), 2 regions\n"},
      {{"--threshold", "4"}, "pixels: 2 changed (0.33 %), 2 regions, threshold 4\n"},
      {{"--threshold", "5"}, "pixels: 1 changed (0.17 %), 1 region, threshold 5\n"},
      {{"--threshold", "60"}, "pixels: identical, threshold 60\n"},
  };
  for (const Case& c : cases) {
    const auto result = RunDiffTool(pair_.Args(c.options));
    // Status stays 1 whatever the threshold, as the background layers still differ.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    ASSERT_GE(result.out.size(), c.line.size());
    // The pixels line is the last line of the output.
    EXPECT_EQ(result.out.substr(result.out.size() - c.line.size()), c.line) << result.out;
  }
  const auto json = RunDiffTool(pair_.Args({"--json", "--threshold", "5"}));
  EXPECT_NE(json.out.find("\"changed\": 1,"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"threshold\": 5,"), std::string::npos) << json.out;
}

TEST_F(PixelsOutputTest, IdenticalCompositesSaySo) {
  const auto text = RunDiffTool(same_.Args());
  // Identical composites give no regions and a share of 0.
  EXPECT_NE(text.out.find("\npixels: identical\n"), std::string::npos) << text.out;
  const auto json = RunDiffTool(same_.Args({"--json"}));
  EXPECT_NE(json.out.find("\"changed\": 0,\n    \"share\": 0,\n    \"threshold\": 0,\n    \"regions\": []"),
            std::string::npos)
      << json.out;
}

TEST_F(PixelsOutputTest, WrongThresholdsAreUsageErrors) {
  // 256 is above a byte, -1 below zero and x no number; --threshold with only one file, or with no
  // value after it, is refused too.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           pair_.Args({"--threshold", "256"}), pair_.Args({"--threshold", "-1"}), pair_.Args({"--threshold", "x"}),
           {"--threshold", "3", pair_.left}, {pair_.left, pair_.right, "--threshold"}}) {
    const auto result = RunDiffTool(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--threshold"), std::string::npos) << result.err;
  }
}

TEST(PixelsLine, MissingCompositesAreNamed) {
  // Default PixelFindings hold no composite, the case where a file has none.
  EXPECT_EQ(PixelsLine(PixelFindings{}), "pixels: not compared (a file has no composite image)\n");
}

TEST(PixelsLine, ThirtyTwoBitDocumentsAreNotCompared) {
  DocumentSpec deep;
  deep.depth = 32;
  // 4 x 4 pixels, three channels of four bytes each.
  deep.composite.assign(4 * 4 * 3 * 4, 0);
  testing::SuiteFilePair files;
  files.Write("pixels_deep", deep, deep);
  const auto json = RunDiffTool(files.Args({"--json"}));
  const auto text = RunDiffTool(files.Args());
  files.Remove();
  // Status 0 for the equal pair, with pixels left out as null.
  EXPECT_EQ(json.exitCode, 0) << json.err;
  EXPECT_NE(json.out.find("\"pixels\": null"), std::string::npos) << json.out;
  EXPECT_NE(text.out.find("pixels: not compared"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace tandrel
