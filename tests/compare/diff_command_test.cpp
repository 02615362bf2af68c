// End to end: fixture files through tandrel-diff's two-file form.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"
#include "fixtures/suite_file_pair.h"

namespace tandrel {
namespace {

using fixtures::DocumentSpec;
using fixtures::GroupEnd;
using fixtures::GroupLayer;
using fixtures::PlainLayer;
using testing::RunDiffTool;
using testing::ToolResult;

// Builds the PSD for `spec` and writes it to a per-process temporary path named after `name`, then
// returns that path. The caller removes the file when done.
std::string WriteFixture(const std::string& name, const DocumentSpec& spec) {
  const std::string path = testing::ProcessTempPath("tandrel_compare_" + name, ".psd");
  fixtures::WriteFile(path, fixtures::BuildPsd(spec));
  return path;
}


std::string WithoutWhitespace(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a character of several
// bytes counts once. For example, "é~" is three bytes but two code points.
size_t CodePoints(const std::string& line) {
  size_t n = 0;
  for (char c : line)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Left: G(A B) C. Right: G(A) C with C's pixels changed. Lists top-most first,
// files bottom-most first.
class DiffCommand : public ::testing::Test {
 protected:
  // Writes both files once for every DiffCommand test. The layers are listed bottom-most first, so
  // the GroupEnd marker comes before the group's children and GroupLayer("G") comes after them.
  // The right C passes different arguments (3, 0x81), which gives it other pixels.
  static void SetUpTestSuite() {
    const PsdRect r{0, 0, 2, 2};
    DocumentSpec left;
    left.layers = {PlainLayer("C", r), GroupEnd(), PlainLayer("B", r), PlainLayer("A", r), GroupLayer("G")};
    DocumentSpec right;
    right.layers = {PlainLayer("C", r, 3, 0x81), GroupEnd(), PlainLayer("A", r), GroupLayer("G")};
    files_.Write("tandrel_compare", left, right);
  }
  static void TearDownTestSuite() { files_.Remove(); }
  static std::vector<std::string> Pair(std::vector<std::string> options = {}) { return files_.Args(std::move(options)); }
  static testing::SuiteFilePair files_;
};
// The definition of the static member that SetUpTestSuite and TearDownTestSuite share.
testing::SuiteFilePair DiffCommand::files_;

// G is "same" but has differenceDepth 1, because B under it differs. A has no difference below it,
// so its depth is null. "differences": 2 counts the rows B and C, and the exit status is 1.
TEST_F(DiffCommand, JsonRowsSummaryAndExitStatusOne) {
  const ToolResult result = RunDiffTool(Pair({"--json"}));
  EXPECT_EQ(result.exitCode, 1) << result.out;
  const std::string compact = WithoutWhitespace(result.out);
  EXPECT_NE(compact.find(
                R"("rows":[)"
                R"({"kind":"group","depth":0,"status":"same","differenceDepth":1,"left":"G","right":"G"},)"
                R"({"kind":"layer","depth":1,"status":"same","differenceDepth":null,"left":"A","right":"A"},)"
                R"({"kind":"layer","depth":1,"status":"onlyLeft","differenceDepth":1,"left":"B","right":null},)"
                R"({"kind":"layer","depth":0,"status":"differs","differenceDepth":0,"left":"C","right":"C"}],)"
                R"("summary":{"rows":4,"differences":2},"pixels":)"),
            std::string::npos)
      << result.out;
  EXPECT_NE(compact.find(R"("left":{"path":")" + files_.left), std::string::npos) << result.out;
  EXPECT_NE(compact.find(R"("right":{"path":")" + files_.right), std::string::npos) << result.out;
}

// G is printed under both filters. It is "same" itself, but it holds B's difference one level
// down. A is printed only with "matches", and B and C only with "differences". The summary still
// counts all four rows.
TEST_F(DiffCommand, FilterChoosesThePrintedRowsOnly) {
  const ToolResult differences = RunDiffTool(Pair({"--json", "--filter", "differences"}));
  EXPECT_EQ(differences.exitCode, 1);
  const std::string d = WithoutWhitespace(differences.out);
  EXPECT_NE(d.find(R"("left":"G")"), std::string::npos);
  EXPECT_NE(d.find(R"("left":"B")"), std::string::npos);
  EXPECT_NE(d.find(R"("left":"C")"), std::string::npos);
  EXPECT_EQ(d.find(R"("left":"A")"), std::string::npos);

  const ToolResult matches = RunDiffTool(Pair({"--json", "--filter", "matches"}));
  EXPECT_EQ(matches.exitCode, 1) << "the exit status speaks for the whole comparison";
  const std::string m = WithoutWhitespace(matches.out);
  EXPECT_NE(m.find(R"("left":"G")"), std::string::npos);
  EXPECT_NE(m.find(R"("left":"A")"), std::string::npos);
  EXPECT_EQ(m.find(R"("left":"B")"), std::string::npos);
  EXPECT_EQ(m.find(R"("left":"C")"), std::string::npos);
  EXPECT_NE(m.find(R"("summary":{"rows":4,"differences":2})"), std::string::npos);
}

// The same file on both sides gives four rows with no differences and exit status 0.
TEST_F(DiffCommand, SameFileTwiceExitsZero) {
  const ToolResult result = RunDiffTool({"--json", files_.left, files_.left});
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_NE(WithoutWhitespace(result.out).find(R"("summary":{"rows":4,"differences":0})"), std::string::npos);
}

// The missing path is removed first so that it cannot exist. Both argument orders must exit with 2
// and name the path.
TEST_F(DiffCommand, UnreadableFileExitsTwo) {
  const std::string missing = testing::ProcessTempPath("tandrel_compare_missing", ".psd");
  std::remove(missing.c_str());
  for (const std::vector<std::string>& args : {std::vector<std::string>{files_.left, missing}, {missing, files_.left}}) {
    const ToolResult result = RunDiffTool(args);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find("cannot open '" + missing + "'"), std::string::npos) << result.err;
  }
}

// A ZIP plane whose stream is corrupt: the file cannot be opened, whether
// the comparison decodes the plane (a sound ZIP plane opposite) or stops
// before it (other pixels in an earlier channel opposite), with the reason
// and offset a load alone gives, and nothing is written to standard output.
TEST_F(DiffCommand, CorruptZipPlaneIsALoadFailure) {
  // In this first spec, A's planes are the sound ZIP planes named by soundZip.
  DocumentSpec spec;
  spec.layers = {PlainLayer("A", {0, 0, 3, 2}, 3, 0x40, 2), PlainLayer("B", {0, 0, 3, 2}, 3, 0x41, 1)};
  const std::string soundZip = WriteFixture("sound_zip", spec);
  spec.layers[0].channels[1].encoded = std::vector<uint8_t>{0x78, 0x9C, 0xFF, 0xFF};
  const std::string corrupt = WriteFixture("corrupt_zip", spec);
  // Gives A other pixels and the other compression argument. The comparison against the corrupt
  // file therefore takes the path the test comment describes, stopping at an earlier channel.
  spec.layers[0] = PlainLayer("A", {0, 0, 3, 2}, 3, 0x50, 1);
  const std::string otherPixels = WriteFixture("other_pixels", spec);
  // Loading the corrupt file alone gives the reference error text that both comparisons must
  // repeat.
  const ToolResult alone = RunDiffTool({"--textconv", corrupt});
  ASSERT_EQ(alone.exitCode, 2);
  const std::string reason = alone.err.substr(alone.err.find("': ") + 1);
  ASSERT_NE(reason.find("channel 0: ZIP data is corrupt"), std::string::npos) << reason;
  // Both opposite files and both sides are tried. Every run must exit with 2 and write nothing to
  // standard output.
  for (const std::string& other : {soundZip, otherPixels}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--json", other, corrupt}, {"--json", corrupt, other}}) {
      const ToolResult result = RunDiffTool(args);
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "tandrel-diff: cannot open '" + corrupt + "'" + reason) << result.err;
    }
  }
  for (const std::string& path : {soundZip, corrupt, otherPixels}) std::remove(path.c_str());
}

// Splits the output on '\n'. A last piece without a newline still counts as a line, and a trailing
// newline ends the loop without counting an empty line.
TEST_F(DiffCommand, TextFitsTheTerminalWidth) {
  for (int columns : {80, 160}) {
    const ToolResult result = RunDiffTool(Pair({"--width", std::to_string(columns)}));
    EXPECT_EQ(result.exitCode, 1);
    size_t start = 0;
    int lines = 0;
    while (start < result.out.size()) {
      const size_t end = result.out.find('\n', start);
      const std::string line = result.out.substr(start, end - start);
      EXPECT_LE(CodePoints(line), static_cast<size_t>(columns)) << line;
      start = end == std::string::npos ? result.out.size() : end + 1;
      ++lines;
    }
    EXPECT_EQ(lines, 8) << result.out;  // file names, rule, four rows, summary, pixels
    EXPECT_NE(result.out.find("onlyLeft    B"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("differs   C"), std::string::npos) << result.out;
  }
}

// Names come from the file: terminal control characters never reach the
// terminal, and long names are cut to the column with a "~".
TEST(DiffCommandText, ControlCharactersAndLongNames) {
  // The first left name starts with ESC and BEL control bytes. The long name is 100 characters on
  // both sides, so both columns must cut it.
  const PsdRect r{0, 0, 1, 1};
  DocumentSpec left;
  left.layers = {PlainLayer("\x1b[2J\x07" "Bell", r), PlainLayer(std::string(100, 'n'), r)};
  DocumentSpec right;
  right.layers = {PlainLayer(std::string(100, 'n'), r)};
  const std::string leftFile = WriteFixture("names_left", left), rightFile = WriteFixture("names_right", right);
  const ToolResult result = RunDiffTool({"--width", "80", leftFile, rightFile});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find('\x07'), std::string::npos) << result.out;
  // Each control byte is printed as '?'. At 80 columns each side keeps 32 characters and then "~".
  EXPECT_NE(result.out.find("?[2J?Bell"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(std::string(32, 'n') + "~ | " + std::string(32, 'n') + "~\n"), std::string::npos)
      << result.out;
  // JSON keeps the name exactly, escaped.
  const ToolResult json = RunDiffTool({"--json", leftFile, rightFile});
  EXPECT_NE(json.out.find(R"("left": "\u001b[2J\u0007Bell")"), std::string::npos) << json.out;
  std::remove(leftFile.c_str());
  std::remove(rightFile.c_str());
}

// A real file with effects: effect rows carry their display names.
TEST(DiffCommandCorpus, EffectRowsOfARealFile) {
  // The test is skipped when the corpus file cannot be opened for reading.
  const std::string path = std::string(TANDREL_CORPUS_DIR) + "/files/psd-tools/shape-fx.psd";
  if (FILE* probe = std::fopen(path.c_str(), "rb"))
    std::fclose(probe);
  else
    GTEST_SKIP() << "no corpus at " << path;
  const ToolResult result = RunDiffTool({"--json", path, path});
  EXPECT_EQ(result.exitCode, 0) << result.out;
  const std::string compact = WithoutWhitespace(result.out);
  EXPECT_NE(compact.find(R"({"kind":"effects","depth":2,"status":"same","differenceDepth":null,)"
                         R"("left":"Effects","right":"Effects"})"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(R"("left": "Bevel and Emboss")"), std::string::npos) << result.out;
  // The file compared with itself gives ten rows with no differences.
  EXPECT_NE(compact.find(R"("summary":{"rows":10,"differences":0})"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace tandrel
