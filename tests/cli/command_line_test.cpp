// tandrel-diff as scripts, pipes and people call it: one table of command
// lines with their exit status and the words they must (and must not) print.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "deep_files.h"
#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"
#include "json_check.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::RunDiffTool;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("tandrel-cmd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    WriteFile(Path(name), bytes);
    return Path(name);
  }

  std::filesystem::path folder_;
};

DocumentSpec SmallCommandLineDesign() {
  DocumentSpec spec;
  spec.layers = {PlainLayer("Bottom", {0, 0, 4, 4}), PlainLayer("Top", {0, 0, 2, 2})};
  return spec;
}

TEST_F(CommandLineTest, ExitStatusAndMessages) {
  const std::vector<uint8_t> good = BuildPsd(SmallCommandLineDesign());
  std::vector<uint8_t> badSignature = good;
  badSignature[0] = 'X';
  const std::string goodPath = Write("good.psd", good);
  const std::string deep = Write("deep.psd", BuildPsd(testing::NestedGroups(10000)));
  const std::string latin = Write("lat\xe9n.psd", good);
  const std::string escape = Write("esc\x1b[31m.psd", good);
  const std::string overwritten = Write("ow/pic.png", good);
  const std::string leftPng = Write("two/left.png", good);
  const std::string broken = Write("broken.psd", badSignature);
  const std::string tenBytes = Write("ten.psd", {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r'});
  const std::string shortPsd = Write("short.psd", {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0});
  const std::string empty = Write("empty.psd", {});
  std::filesystem::create_directories(Path("folder.psd"));

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> words;   // in standard output or standard error
    std::vector<std::string> absent = {};  // in neither
    std::string input = {};           // standard input
    std::string output = {};          // standard output goes here instead of a pipe
    bool json = false;                // standard output is valid JSON
  };
  const std::vector<Case> cases = {
      // Deep nesting: no crash, the depth shown as a number past the indentation.
      {{deep}, 0, {"(depth 10000) [layer] Core", "(depth 9999) [group] G9999"}},
      {{"--json", deep}, 0, {"\"name\": \"G9999\""}, {}, "", "", true},
      {{deep, deep}, 0, {"(depth 10000) Core  ", "(depth 10000) Core\n", "10001 rows, 0 not the same"}},
      {{"--json", deep, deep}, 0, {"\"differences\": 0"}, {}, "", "", true},
      // File names that are not UTF-8 or hold control characters.
      {{"--json", latin}, 0, {"lat\xEF\xBF\xBDn.psd"}, {"lat\xe9n"}, "", "", true},
      {{"--json", latin, latin}, 0, {"lat\xEF\xBF\xBDn.psd"}, {"lat\xe9n"}, "", "", true},
      {{"--width", "80", latin, escape}, 0, {"lat\xEF\xBF\xBDn.psd", "esc?[31m.psd"}, {"\x1b", "lat\xe9n"}},
      {{Path("missing\x1b[2J.psd")}, 2, {"cannot open '", "missing?[2J.psd", "No such file"}, {"\x1b"}},
      // Every write is checked.
      {{goodPath}, 2, {"cannot write to standard output: No space left on device"}, {}, "", "/dev/full"},
      {{"--json", goodPath, goodPath}, 2, {"cannot write to standard output"}, {}, "", "/dev/full"},
      {{"--help"}, 2, {"cannot write to standard output"}, {}, "", "/dev/full"},
      // --png never writes over an input.
      {{"--png", Path("ow"), overwritten}, 2, {"--png would write '", "ow/pic.png' over the input file '"}},
      {{"--png", Path("two"), leftPng, goodPath}, 2, {"two/left.png' over the input file '"}},
      // ... nor over the file standard input reads.
      {{"--png", Path("two"), "-", goodPath}, 2, {"two/left.png' over the input file '-'"}, {}, leftPng},
      {{"--png", "", goodPath}, 2, {"--png needs a folder name"}},
      // Files that are not PSD files.
      {{Path("folder.psd")}, 2, {"cannot open '", "folder.psd': is a folder"}, {"at offset"}},
      {{tenBytes}, 2, {"file header: not a PSD file (signature \"hell\", not \"8BPS\") (at offset 0)"}},
      {{broken}, 2, {"file header: not a PSD file (signature \"XBPS\", not \"8BPS\") (at offset 0)"}},
      {{shortPsd}, 2, {"the file is 10 bytes, shorter than the 26-byte header"}},
      {{empty}, 2, {"not a PSD file (the file is empty)"}},
      {{Path("missing.psd")}, 2, {"No such file"}},
      // Standard input.
      {{"-", goodPath}, 0, {"2 rows, 0 not the same"}, {}, goodPath},
      {{"--json", "-"}, 0, {"\"path\": \"-\"", "\"name\": \"Top\""}, {}, goodPath, "", true},
      {{"-"}, 2, {"cannot open '-': file header: not a PSD file"}, {}, tenBytes},
      {{"-", "-"}, 2, {"standard input (-) can be only one of the files"}},
      // The textconv text holds no path.
      {{"--textconv", goodPath}, 0, {"  4 x 4 pixels", "[layer] Top"}, {"good.psd"}},
      // Usage errors.
      {{"--textconv", goodPath, goodPath}, 2, {"--textconv takes one file"}},
      {{"--textconv", "--json", goodPath}, 2, {"--textconv takes one file and prints text"}},
      {{"--filter", "differences", goodPath}, 2, {"--filter needs two files"}},
      {{"--filter", "some", goodPath, goodPath}, 2, {"--filter takes all, differences or matches"}},
      {{"--width", "wide", goodPath, goodPath}, 2, {"--width takes a number of columns"}},
      {{"--bogus", goodPath}, 2, {"unknown option '--bogus'"}},
      {{}, 2, {"expected one or two PSD files"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE("tandrel-diff" + line);
    const auto result = RunDiffTool(c.args, {}, {c.input, c.output});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    const std::string both = result.out + result.err;
    for (const std::string& word : c.words) EXPECT_NE(both.find(word), std::string::npos) << word << "\n" << both;
    for (const std::string& word : c.absent) EXPECT_EQ(both.find(word), std::string::npos) << word << "\n" << both;
    if (c.json) {
      EXPECT_EQ(testing::JsonProblem(result.out), "");
    }
    // A message says what failed, and a failure prints nothing on standard output.
    if (c.exitCode == 2) {
      EXPECT_EQ(result.err.rfind("tandrel-diff: ", 0), 0u) << result.err;
      if (c.output.empty()) {
        EXPECT_EQ(result.out, "");
      }
    }
  }
  EXPECT_EQ(ReadBytes(overwritten), good) << "the input is left as it was";
  EXPECT_EQ(ReadBytes(leftPng), good);
  EXPECT_FALSE(std::filesystem::exists(Path("two/right.png"))) << "nothing is written when one output is refused";
}

// When the output is not a terminal every name shows in full, whatever
// $COLUMNS says; --width fits the lines and cuts only between characters.
TEST_F(CommandLineTest, FullNamesUnlessAWidthIsAsked) {
  const std::string tail = "\xD0\x96";  // 'Ж' in the file's single-byte encoding is 0xC6
  DocumentSpec left, right;
  left.layers = {PlainLayer(std::string(90, 'n') + "-left\xC6", {0, 0, 1, 1})};
  right.layers = {PlainLayer(std::string(90, 'n') + "-right\xC6", {0, 0, 1, 1})};
  const std::string l = Write("\xE6\x97\xA5\xE6\x9C\xAC-left.psd", BuildPsd(left));
  const std::string r = Write("right.psd", BuildPsd(right));

  const auto full = RunDiffTool({l, r}, {"COLUMNS=80"});
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.out.find(std::string(90, 'n') + "-left" + tail), std::string::npos) << full.out;
  EXPECT_NE(full.out.find(std::string(90, 'n') + "-right" + tail), std::string::npos) << full.out;

  for (const char* width : {"40", "80", "81"}) {
    const auto fitted = RunDiffTool({"--width", width, l, r});
    EXPECT_TRUE(testing::IsValidUtf8(fitted.out)) << fitted.out;
    size_t start = 0;
    while (start < fitted.out.size()) {
      const size_t end = fitted.out.find('\n', start);
      const std::string text = fitted.out.substr(start, end - start);
      // Every character here is one column wide but for the path's two wide ones.
      size_t columns = 0;
      for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) columns += static_cast<unsigned char>(text[i]) == 0xE6 ? 2 : 1;
      EXPECT_LE(columns, static_cast<size_t>(std::stoi(width))) << text;
      start = end + 1;
    }
  }
  // The header keeps the end of a long path: its file name.
  const auto narrow = RunDiffTool({"--width", "40", l, r});
  EXPECT_NE(narrow.out.find("~\xE6\x9C\xAC-left.psd "), std::string::npos) << narrow.out;
}

}  // namespace
}  // namespace tandrel
