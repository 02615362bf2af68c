// End to end: tandrel-diff --explain on a fixture pair with a change of each
// sort (moved layer, changed pixel, effect value, opacity) and a layer on
// one side only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "fixtures/descriptor_builder.h"
#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"
#include "fixtures/suite_file_pair.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::RunDiffTool;
using testing::ToolResult;

LayerSpec Badge(PsdRect rect, double distance) {
  LayerSpec layer = PlainLayer("Badge", rect, 3, 0x40);
  layer.Info("lfx2", Lfx2Block(EffectsRoot({{"DrSh", Obj({{"enab", Bool(true)}, {"Dstn", Pixels(distance)}})}})));
  return layer;
}

// A JSON text without its "changes" members, as the pretty writer puts them:
// a comma, the key on a line of its own and the list up to its closing bracket.
std::string WithoutChanges(const std::string& json) {
  std::string out;
  size_t at = 0;
  while (true) {
    const size_t key = json.find("\"changes\": [", at);
    if (key == std::string::npos) break;
    const size_t comma = json.rfind(',', key);
    out.append(json, at, comma - at);
    // Skip to the bracket that closes the list, past any strings.
    size_t i = key + 12;
    int depth = 1;
    bool inString = false;
    for (; i < json.size() && depth > 0; ++i) {
      const char c = json[i];
      if (inString) {
        if (c == '\\')
          ++i;
        else if (c == '"')
          inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      }
    }
    at = i;
  }
  out.append(json, at, std::string::npos);
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ExplainCommand : public ::testing::Test {
 protected:
  // Files list bottom-most first. Right: Badge moved by one pixel with a
  // longer shadow, the background's bottom-right pixel changed, the title at
  // half opacity, a new layer Logo.
  static void SetUpTestSuite() {
    DocumentSpec left;
    left.layers = {PlainLayer("Background", {0, 0, 4, 4}), Badge({1, 1, 3, 3}, 3), PlainLayer("Title", {0, 0, 4, 1})};
    DocumentSpec right;
    right.layers = {PlainLayer("Background", {0, 0, 4, 4}), Badge({2, 1, 4, 3}, 5), PlainLayer("Title", {0, 0, 4, 1}),
                    PlainLayer("Logo", {0, 0, 1, 1})};
    right.layers[0].channels[1].plane[15] = 0x00;
    right.layers[2].opacity = 128;
    files_.Write("tandrel_explain", left, right);
  }
  static void TearDownTestSuite() { files_.Remove(); }
  static std::vector<std::string> Pair(std::vector<std::string> options = {}) { return files_.Args(std::move(options)); }
  static testing::SuiteFilePair files_;
};
testing::SuiteFilePair ExplainCommand::files_;

TEST_F(ExplainCommand, TextListsEachChangeUnderItsRow) {
  const ToolResult result = RunDiffTool(Pair({"--explain", "--width", "80"}));
  EXPECT_EQ(result.exitCode, 1) << result.err;
  for (const char* line : {
           "onlyRight                                   | Logo\n"
           "            presence: only in the right file\n",
           "          Title                             | Title\n"
           "            opacity: 100% \u2192 50% (not counted)\n",
           "differs   Badge                             | Badge\n"
           "            rect: moved +1, 0\n",
           "            Effects                         |   Effects\n"
           "differs       Drop Shadow                   |     Drop Shadow\n"
           "                Drop Shadow distance: 3 px \u2192 5 px\n",
           "differs   Background                        | Background\n"
           "            red: 1 pixel differs in 3, 3, 4, 4\n",
       })
    EXPECT_NE(result.out.find(line), std::string::npos) << line << "\nin\n" << result.out;
}

// The changes are an addition: rows, statuses, summary and exit status are
// those of the same comparison without --explain.
TEST_F(ExplainCommand, JsonGainsChangesAndNothingElse) {
  const ToolResult plain = RunDiffTool(Pair({"--json"}));
  const ToolResult explained = RunDiffTool(Pair({"--json", "--explain"}));
  EXPECT_EQ(explained.exitCode, plain.exitCode);
  EXPECT_EQ(WithoutChanges(explained.out), plain.out);
  EXPECT_EQ(Count(explained.out, "\"changes\": ["), Count(plain.out, "\"kind\": ")) << "every row has its list";
  EXPECT_NE(explained.out.find(R"("changes": [])"), std::string::npos) << "rows without changes: an empty list";
  EXPECT_NE(explained.out.find("{\n"
                               "          \"property\": \"Drop Shadow distance\",\n"
                               "          \"left\": \"3 px\",\n"
                               "          \"right\": \"5 px\",\n"
                               "          \"counts\": true,\n"
                               "          \"detail\": null\n"
                               "        }"),
            std::string::npos)
      << explained.out;
  EXPECT_NE(explained.out.find("\"property\": \"channel 0\","), std::string::npos)
      << "the window's words (\"red\") stay out of the stable names";
  EXPECT_NE(explained.out.find("\"property\": \"opacity\",\n"
                               "          \"left\": \"100%\",\n"
                               "          \"right\": \"50%\",\n"
                               "          \"counts\": false,"),
            std::string::npos)
      << explained.out;
}

TEST_F(ExplainCommand, FilteredRowsOnly) {
  const ToolResult result = RunDiffTool(Pair({"--explain", "--filter", "matches", "--width", "80"}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("opacity: 100%"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("rect:"), std::string::npos) << result.out;
}

// Change lines follow the names' width rule: fitted (and never wider than
// the text) with --width, in full when the output is not a terminal.
TEST_F(ExplainCommand, ChangeLinesFitTheWidthLikeNames) {
  const ToolResult narrow = RunDiffTool(Pair({"--explain", "--width", "40"}));
  EXPECT_EQ(narrow.exitCode, 1) << narrow.err;
  size_t start = 0;
  for (size_t end = narrow.out.find('\n'); end != std::string::npos; end = narrow.out.find('\n', start)) {
    int columns = 0;  // ASCII and the arrow: one column per character
    for (size_t i = start; i < end; ++i) columns += (static_cast<unsigned char>(narrow.out[i]) & 0xC0) != 0x80;
    EXPECT_LE(columns, 40) << narrow.out.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_NE(narrow.out.find("Drop Shadow dist"), std::string::npos) << narrow.out;
  EXPECT_EQ(narrow.out.find("Drop Shadow distance: 3 px \u2192 5 px"), std::string::npos) << narrow.out;

  const ToolResult piped = RunDiffTool(Pair({"--explain"}));
  EXPECT_NE(piped.out.find("Drop Shadow distance: 3 px \u2192 5 px\n"), std::string::npos) << piped.out;
}

TEST_F(ExplainCommand, NeedsTwoFiles) {
  const ToolResult result = RunDiffTool({"--explain", files_.left});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("--explain needs two files"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tandrel
