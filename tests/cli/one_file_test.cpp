// tandrel-diff with one file: the layer tree as text and JSON, and failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::RunDiffTool;

// Builds one small PSD with a layer mask, a hidden group and unusual names, runs tandrel-diff on
// it alone, and checks the JSON tree, the text tree and the help text. OneFileTest keeps each
// test's files in a temporary folder named after the process id, made in SetUp and removed with
// everything in it in TearDown; Write puts bytes there and returns the path.
class OneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test processes running at once from sharing a folder.
    folder_ = std::filesystem::temp_directory_path() / ("tandrel-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (folder_ / name).string();
    WriteFile(path, bytes);
    return path;
  }

  std::filesystem::path folder_;
};

DocumentSpec SmallDesign() {
  DocumentSpec spec;
  LayerSpec masked = PlainLayer("Masked", {0, 0, 2, 2});
  masked.maskData = MaskData20({0, 0, 1, 1});
  ChannelSpec& mask = masked.channels.emplace_back();
  // Channel id -2 is the user layer mask channel in the PSD format; its single byte is the plane
  // of the 1 x 1 mask.
  mask.id = -2;
  mask.plane = {0xFF};
  LayerSpec group = GroupLayer("Gr\xF3ppe \xC0");  // Windows-1251 bytes
  group.Hidden();
  // Records run bottom to top: Bottom, the end marker, then Masked and the group opener above it,
  // so Masked is the group's only member.
  spec.layers = {PlainLayer("Bottom\x1b[2J", {0, 0, 4, 4}, 3, 1, 1), GroupEnd(), masked, group};
  // A negative layer count in the file, which the JSON reports as mergedAlphaIsTransparency: true.
  spec.negativeLayerCount = true;
  return spec;
}

TEST_F(OneFileTest, JsonShowsTheHeaderAndTheTree) {
  const std::string path = Write("small.psd", BuildPsd(SmallDesign()));
  const auto result = RunDiffTool({"--json", path});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string& json = result.out;
  // Four layer records, since the end marker counts as one; both a mask object and null appear
  // because only Masked has a mask.
  for (const char* expected : {
           "\"width\": 4", "\"height\": 4", "\"depth\": 8", "\"colorMode\": 3", "\"channels\": 3",
           "\"compositeCompression\": 0", "\"layerRecords\": 4", "\"mergedAlphaIsTransparency\": true",
           "\"name\": \"Grуppe А\"", "\"kind\": \"group\"", "\"visible\": false", "\"children\": [",
           "\"rect\": [0, 0, 2, 2]", "\"layerMask\": {", "\"layerMask\": null", "\"vectorMask\": false",
           "\"blendMode\": \"norm\"", "\"compression\": 1", "\"decoded\": true"}) {
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
  }
  // Top-most first: the group (with its member) comes before the bottom layer.
  EXPECT_LT(json.find("Masked"), json.find("Bottom"));
}

TEST_F(OneFileTest, TextIndentsGroupMembers) {
  const std::string path = Write("small.psd", BuildPsd(SmallDesign()));
  const auto result = RunDiffTool({path});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Two spaces of indent for a top-level row and four for a group member.
  EXPECT_NE(result.out.find("  [group] Grуppe А  (hidden)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("    [layer] Masked"), std::string::npos) << result.out;
  // Control characters in a name never reach the terminal.
  EXPECT_NE(result.out.find("  [layer] Bottom?[2J"), std::string::npos) << result.out;
}

// --help exits 0 and names the JSON option.
TEST_F(OneFileTest, HelpDescribesTheCommandLine) {
  const auto result = RunDiffTool({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("Usage: tandrel-diff"), std::string::npos);
  EXPECT_NE(result.out.find("--json"), std::string::npos);
}

}  // namespace
}  // namespace tandrel
