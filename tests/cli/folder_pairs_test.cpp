// tandrel-diff LEFT_DIR RIGHT_DIR: every document of two folder trees, one
// line (or JSON object) each, in a stable order, with diff's exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/html_text.h"
#include "fixtures/broken_planes.h"
#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"
#include "json_check.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::RunDiffTool;
namespace fs = std::filesystem;

// Only the top layer's name varies, so two documents built with different names differ; the
// expected output below reports such a pair as 2 rows differ.
DocumentSpec FolderDocument(const std::string& topName) {
  DocumentSpec spec;
  spec.layers = {PlainLayer("Bottom", {0, 0, 4, 4}), PlainLayer(topName, {0, 0, 2, 2})};
  return spec;
}

// The lone byte 0xE9 is not valid UTF-8, and the output shows it as the replacement character EF
// BF BD.
const std::string kLatin1Name = "lat\xE9n.psd";  // not UTF-8

// Two trees under a folder of this process; removed afterwards.
class FolderPairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Any tree left at that path is removed first, so only this test's documents are listed.
    root_ = testing::ProcessTempPath("tandrel-folders", "");
    fs::remove_all(root_);
    left_ = root_ + "/left";
    right_ = root_ + "/right";
    fs::create_directories(left_);
    fs::create_directories(right_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The same relative name on both sides, which is how the tool pairs documents.
  void Both(const std::string& name, const DocumentSpec& leftSpec, const DocumentSpec& rightSpec) {
    Put(left_, name, BuildPsd(leftSpec));
    Put(right_, name, BuildPsd(rightSpec));
  }
  static void Put(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = fs::path(dir) / name;
    fs::create_directories(path.parent_path());
    WriteFile(path.string(), bytes);
  }

  std::string root_, left_, right_;
};

TEST_F(FolderPairsTest, EveryKindOfDocumentHasItsLineInPathOrder) {
  Both("same.psd", FolderDocument("Top"), FolderDocument("Top"));
  Both("changed.psd", FolderDocument("Top"), FolderDocument("Renamed"));
  Both("deep/er/nested.PSD", FolderDocument("Top"), FolderDocument("Renamed"));
  Both("with space.psd", FolderDocument("Top"), FolderDocument("Top"));
  Both(kLatin1Name, FolderDocument("Top"), FolderDocument("Top"));
  Put(left_, "gone.psd", BuildPsd(FolderDocument("Top")));
  Put(right_, "new/added.psd", BuildPsd(FolderDocument("Top")));
  // The right copy is cut to 60 bytes so that it cannot be opened, while the left copy stays
  // whole; the line therefore names the right side.
  std::vector<uint8_t> damaged = BuildPsd(FolderDocument("Top"));
  damaged.resize(60);
  Put(left_, "damaged.psd", BuildPsd(FolderDocument("Top")));
  Put(right_, "damaged.psd", damaged);
  Put(left_, "notes.txt", {'x'});  // not a PSD file: not listed
  Put(right_, "notes.txt", {'y'});

  const auto result = RunDiffTool({left_, right_});
  EXPECT_EQ(result.exitCode, 2) << "a document that cannot be opened wins over differences";
  const std::string expected =
      "differs     changed.psd: 2 rows differ\n"
      "cannot open damaged.psd: right: ";
  // The first two lines are checked only by prefix, because the damaged file's reason is not fixed
  // here; changed.psd sorts before damaged.psd.
  ASSERT_EQ(result.out.substr(0, expected.size()), expected) << result.out;
  std::istringstream lines(result.out);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  const std::vector<std::string> want = {
      "",  // damaged.psd, checked above
      "differs     deep/er/nested.PSD: 2 rows differ",
      "onlyLeft    gone.psd",
      "same        lat\xEF\xBF\xBDn.psd",
      "onlyRight   new/added.psd",
      "same        same.psd",
      "same        with space.psd",
      "8 documents: 3 same, 2 differ, 1 only left, 1 only right, 1 cannot be opened",
  };
  // want[0] stands for the damaged line, and got[0] is changed.psd, so got has one line more and
  // want[k] is compared with got[k + 1]. The summary counts 3 + 2 + 1 + 1 + 1 = 8.
  ASSERT_EQ(got.size(), want.size() + 1) << result.out;
  for (size_t k = 1; k < want.size(); ++k) EXPECT_EQ(got[k + 1], want[k]);

  const auto json = RunDiffTool({"--json", left_, right_});
  EXPECT_EQ(json.exitCode, 2);
  EXPECT_EQ(testing::JsonProblem(json.out), "") << json.out;
  EXPECT_NE(json.out.find("\"path\": \"lat\xEF\xBF\xBDn.psd\",\n      \"status\": \"same\""), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"path\": \"changed.psd\",\n      \"status\": \"differs\",\n      \"differences\": 2"),
            std::string::npos);
  EXPECT_NE(json.out.find("\"cannotOpen\": 1"), std::string::npos);
}

TEST_F(FolderPairsTest, ExitStatusFollowsTheWorstDocument) {
  struct Case {
    const char* what;
    bool changed, onlyOneSide;
    int status;
  };
  // Each case rebuilds empty trees. A document on one side only gives status 1, as a changed one
  // does.
  for (const Case& c : {Case{"all the same", false, false, 0}, Case{"one differs", true, false, 1},
                        Case{"one on one side only", false, true, 1}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    SetUp();
    Both("a.psd", FolderDocument("Top"), FolderDocument(c.changed ? "Other" : "Top"));
    if (c.onlyOneSide) Put(right_, "b.psd", BuildPsd(FolderDocument("Top")));
    EXPECT_EQ(RunDiffTool({left_, right_}).exitCode, c.status);
  }
  fs::remove_all(root_);
  SetUp();
  // Two empty trees still print the summary line, with every count at zero.
  EXPECT_EQ(RunDiffTool({left_, right_}).out, "0 documents: 0 same, 0 differ, 0 only left, 0 only right, 0 cannot be opened\n");
  // --explain is refused for folders with status 2.
  const auto refused = RunDiffTool({"--explain", left_, right_});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--explain works with two files, not with two folders"), std::string::npos);
}

// A plane broken where only a full check finds it fails its document with the
// reason a load that checks every plane gives, on either side and for either
// compression, though the pairs leave the checks to the comparison; the other
// documents are compared as ever.
TEST_F(FolderPairsTest, ABrokenPlaneFailsItsDocumentWithTheReasonOfAFullCheck) {
  struct Case {
    const char* what;
    bool rle, left;
  };
  for (const Case& c : {Case{"zip, left", false, true}, Case{"packbits, right", true, false}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    SetUp();
    DocumentSpec sound, broken;
    // The two sides differ only in the extra last argument given to the layer builder for the
    // broken side.
    sound.width = broken.width = 48;
    sound.height = broken.height = 40;
    sound.layers = {c.rle ? RleLayer("Art", {0, 0, 48, 40}, 3) : ZipLayer("Art", {0, 0, 48, 40}, 3)};
    broken.layers = {c.rle ? RleLayer("Art", {0, 0, 48, 40}, 3, 1) : ZipLayer("Art", {0, 0, 48, 40}, 3, 1)};
    Both("art.psd", c.left ? broken : sound, c.left ? sound : broken);
    Both("fine.psd", FolderDocument("Top"), FolderDocument("Other"));
    const std::string brokenPath = (c.left ? left_ : right_) + "/art.psd";
    // The one-file form checks every plane as it loads.
    const std::string fullCheck = RunDiffTool({brokenPath}).err;
    const std::string prefix = "tandrel-diff: cannot open '" + brokenPath + "': ";
    ASSERT_EQ(fullCheck.rfind(prefix, 0), 0u) << fullCheck;
    // The reason is the text after the prefix, without its final newline.
    const std::string reason = fullCheck.substr(prefix.size(), fullCheck.size() - prefix.size() - 1);
    const auto result = RunDiffTool({left_, right_});
    EXPECT_EQ(result.exitCode, 2);
    // The folder form must repeat that reason after the side's name, as in "cannot open art.psd:
    // left: " followed by the reason.
    EXPECT_NE(result.out.find("cannot open art.psd: " + std::string(c.left ? "left: " : "right: ") + reason + "\n"),
              std::string::npos)
        << result.out;
    // The other document is still compared and reported as differing.
    EXPECT_NE(result.out.find("differs     fine.psd: "), std::string::npos) << result.out;
    // The two-file form says the same.
    const auto pair = RunDiffTool({left_ + "/art.psd", right_ + "/art.psd"});
    EXPECT_EQ(pair.exitCode, 2);
    // The two-file run prints exactly the error of the one-file run.
    EXPECT_EQ(pair.err, fullCheck);
  }
}

// The index links one report per document that differs, by file names of
// any bytes; the reports are the two-file reports.
TEST_F(FolderPairsTest, HtmlFolderHasAnIndexAndOneReportPerDifferingDocument) {
  // A subfolder, a space, a hash and the non-UTF-8 byte 0xE9 in one name test how links are
  // encoded.
  const std::string changedName = "sub dir/chan#ged \xE9.psd";
  Both(changedName, FolderDocument("Top"), FolderDocument("Renamed"));
  Both("same.psd", FolderDocument("Top"), FolderDocument("Top"));
  Put(left_, "gone.psd", BuildPsd(FolderDocument("Top")));
  const std::string html = root_ + "/html";
  const auto result = RunDiffTool({"--html", html, left_, right_});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  // Each report mirrors the document's relative path plus .html; documents that are the same, or
  // on one side only, get no report.
  EXPECT_TRUE(fs::exists(html + "/" + changedName + ".html"));
  EXPECT_FALSE(fs::exists(html + "/same.psd.html"));
  EXPECT_FALSE(fs::exists(html + "/gone.psd.html"));
  std::ifstream in(html + "/index.html");
  std::stringstream index;
  index << in.rdbuf();
  // The link writes the space as %20, the hash as %23 and the raw byte 0xE9 as %E9, and keeps the
  // slash.
  EXPECT_NE(index.str().find("<a href=\"sub%20dir/chan%23ged%20%E9.psd.html\">"), std::string::npos) << index.str();
  EXPECT_EQ(index.str().find("<a href=\"same"), std::string::npos);
  // A document on one side only still has an index row of its status, with its plain name.
  EXPECT_NE(index.str().find("<tr class=\"onlyLeft\"><td>onlyLeft</td><td>gone.psd</td>"), std::string::npos);
}

TEST(HtmlText, EscapesMarkupAndKeepsBytesOfLinks) {
  struct Case {
    std::string in, html, link;
  };
  // Markup characters become entities in text and percent escapes in links. A control byte or a
  // non-UTF-8 byte becomes the replacement character in text but keeps its byte value in links.
  const Case cases[] = {
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;", "%3Cb%3E%26%22%27"},
      {"a\x01z", "a\xEF\xBF\xBDz", "a%01z"},
      {"d/\xE9 x.psd", "d/\xEF\xBF\xBD x.psd", "d/%E9%20x.psd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HtmlText(c.in), c.html);
    EXPECT_EQ(PathLink(c.in), c.link);
  }
  // Base64 pads to groups of four: 1 byte gives two characters and ==, 2 bytes give three and =,
  // and the fourth byte 0xFF starts a new group as /w==.
  EXPECT_EQ(PngDataAddress({'a'}), "data:image/png;base64,YQ==");
  EXPECT_EQ(PngDataAddress({'a', 'b'}), "data:image/png;base64,YWI=");
  EXPECT_EQ(PngDataAddress({'a', 'b', 'c', 0xFF}), "data:image/png;base64,YWJj/w==");
}

}  // namespace
}  // namespace tandrel
