// The golden pairs: tandrel-diff's JSON, text and difference picture of each
// pair in tests/golden are exactly the kept ones. A change meant to alter an
// output is made again with tests/golden/make_golden.sh and reviewed as a diff.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures/run_tool.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path kGolden = fs::path(TANDREL_SOURCE_DIR) / "tests" / "golden";

// Runs tandrel-diff in tests/golden, where the kept outputs name the files
// by their paths from there.
testing::ToolResult RunInGolden(const std::string& arguments) {
  return testing::RunShell("cd " + testing::ShellQuote(kGolden.string()) + " && " +
                           testing::ShellQuote(TANDREL_DIFF_EXE) + " " + arguments + " 2>/dev/null");
}

TEST(GoldenPairs, OutputsAreTheKeptOnes) {
  const fs::path scratch = testing::ProcessTempPath("tandrel-golden", "");
  for (const char* pair : {"design", "sizes", "control-names"}) {
    SCOPED_TRACE(pair);
    const std::string files = std::string(pair) + "/left.psd " + pair + "/right.psd";
    ASSERT_TRUE(fs::exists(kGolden / pair / "expected.json"));
    const testing::ToolResult json = RunInGolden("--json --explain " + files);
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out, ReadAll(kGolden / pair / "expected.json")) << "run tests/golden/make_golden.sh and review";
    const testing::ToolResult text = RunInGolden("--explain --width 100 " + files);
    EXPECT_EQ(text.out, ReadAll(kGolden / pair / "expected.txt")) << "run tests/golden/make_golden.sh and review";
    const fs::path pngs = scratch / pair;
    RunInGolden("--png " + testing::ShellQuote(pngs.string()) + " " + files);
    const std::string picture = ReadAll(pngs / "difference.png");
    EXPECT_FALSE(picture.empty());
    EXPECT_TRUE(picture == ReadAll(kGolden / pair / "difference.png")) << "run tests/golden/make_golden.sh and review";
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
}

// Small pictures are kept once converted; larger ones are converted again
// from the files, a band at a time, as they are written. Both ways write the
// same bytes (a budget of 0 forces the second way here).
TEST(GoldenPairs, PicturesAreTheSameKeptOrConvertedAgain) {
  const fs::path scratch = testing::ProcessTempPath("tandrel-golden-again", "");
  for (const char* pair : {"design", "sizes", "control-names"}) {
    SCOPED_TRACE(pair);
    const std::string files = std::string(pair) + "/left.psd " + pair + "/right.psd";
    const fs::path kept = scratch / pair / "kept", again = scratch / pair / "again";
    for (const fs::path& out : {kept, again}) {
      fs::create_directories(out);
      const std::string budget = out == again ? "TANDREL_KEPT_PICTURES_MB=0 " : "";
      testing::RunShell("cd " + testing::ShellQuote(kGolden.string()) + " && " + budget +
                        testing::ShellQuote(TANDREL_DIFF_EXE) + " --png " + testing::ShellQuote(out.string()) +
                        " --html " + testing::ShellQuote((out / "report.html").string()) + " " + files +
                        " 2>/dev/null");
    }
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(kept)) {
      EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(again / entry.path().filename())) << entry.path().filename();
      ++compared;
    }
    EXPECT_GE(compared, 6u);  // left, right, difference, two strips and the report
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
}

}  // namespace
}  // namespace tandrel
