// tandrel-diff --html: the report opened in a real browser (headless
// Chromium, network off), with and without its script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/drawn_pair.h"
#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"
#include "fixtures/suite_file_pair.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::RunDiffTool;
namespace fs = std::filesystem;

std::string ReadReport(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

LayerSpec MaskedLayer(const std::string& name, PsdRect rect) {
  LayerSpec layer = PlainLayer(name, rect);
  layer.maskData = MaskData20({0, 0, 2, 2});
  ChannelSpec mask;
  mask.id = -2;
  mask.plane.assign(4, 0xFF);
  layer.channels.push_back(mask);
  return layer;
}

// A group with children (one changed, one only on the right), a masked
// layer, a layer named like markup, and a top layer that only moved.
DocumentSpec ReportDocument(bool right) {
  DocumentSpec spec;
  spec.width = 8;
  spec.height = 6;
  spec.layers = {PlainLayer("Background", {0, 0, 8, 6}), MaskedLayer("Masked", {1, 1, 5, 5}), GroupEnd()};
  if (right) spec.layers.push_back(PlainLayer("Added", {0, 0, 2, 2}));
  spec.layers.push_back(PlainLayer("Inner", {0, 0, 3, 3}, 3, right ? 0x90 : 0x80));
  spec.layers.push_back(PlainLayer("Kept", {0, 0, 3, 3}));
  spec.layers.push_back(GroupLayer("Group"));
  spec.layers.push_back(PlainLayer("<script>alert(1)</script> & \"Co\"", {2, 2, 4, 4}));
  spec.layers.push_back(PlainLayer("Top", right ? PsdRect{1, 0, 3, 2} : PsdRect{0, 0, 2, 2}));
  spec.composite.assign(8 * 6 * 3, 0x60);
  if (right) spec.composite[5] = 0x10;
  return spec;
}

// JSON as a script's text: "</" would end the script element early.
std::string ScriptSafe(std::string json) {
  for (size_t at = json.find("</"); at != std::string::npos; at = json.find("</", at + 3)) json.insert(at + 1, "\\");
  return json;
}

// Headless Chromium as the tests run it: no network, no sandbox (tests run
// as root in containers), a profile of its own, removed afterwards, and a
// time limit so that a page that never settles fails the test.
class Browser {
 public:
  Browser() : profile_(testing::ProcessTempPath("tandrel-chromium-profile", "")) {}
  ~Browser() { fs::remove_all(profile_); }

  static bool Installed() { return testing::RunShell("command -v chromium >/dev/null 2>&1").exitCode == 0; }

  // The page's DOM once it has loaded and its scripts settled.
  testing::ToolResult DumpDom(const std::string& file) const {
    std::string command =
        "timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking "
        "--disable-component-update --disable-sync --disable-extensions --proxy-server=127.0.0.1:9 "
        "--virtual-time-budget=5000 --user-data-dir=" +
        testing::ShellQuote(profile_);
    command += " --dump-dom " + testing::ShellQuote("file://" + file) + " 2>/dev/null";
    return testing::RunShell(command);
  }

 private:
  std::string profile_;
};

class HtmlReportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { files_.Write("html_report", ReportDocument(false), ReportDocument(true)); }
  static void TearDownTestSuite() { files_.Remove(); }
  void SetUp() override { report_ = testing::ProcessTempPath("tandrel-report", ".html"); }
  void TearDown() override {
    std::remove(report_.c_str());
    std::remove(page_.c_str());
  }

  void WriteReport() {
    const auto result = RunDiffTool(files_.Args({"--html", report_}));
    ASSERT_EQ(result.exitCode, 1) << result.err;
    ASSERT_TRUE(fs::exists(report_));
  }

  // A copy of the report with the check script and what it compares with.
  void WriteCheckedPage() {
    const auto all = RunDiffTool(files_.Args({"--json"}));
    const auto differences = RunDiffTool(files_.Args({"--json", "--filter", "differences"}));
    ASSERT_EQ(all.exitCode, 1) << all.err;
    page_ = testing::ProcessTempPath("tandrel-report-checked", ".html");
    std::ofstream page(page_, std::ios::binary);
    page << ReadReport(report_) << "<script>var expected = " << ScriptSafe(all.out)
         << ";\nvar expectedDifferences = " << ScriptSafe(differences.out) << ";\n"
         << ReadReport(std::string(TANDREL_SOURCE_DIR) + "/tests/cli/report_check.js") << "</script>\n";
  }

  static testing::SuiteFilePair files_;
  std::string report_, page_;
};

testing::SuiteFilePair HtmlReportTest::files_;

TEST_F(HtmlReportTest, BrowserShowsEveryRowFoldsGroupsAndFiltersAsTheCommandDoes) {
  ASSERT_TRUE(Browser::Installed()) << "chromium is not installed: the report is checked in headless Chromium "
                                       "(Debian package chromium; scripts/install-deps.sh installs it)";
  WriteReport();
  WriteCheckedPage();
  const auto dom = Browser().DumpDom(page_);
  const size_t start = dom.out.rfind("<pre id=\"check-result\">");
  ASSERT_NE(start, std::string::npos) << "the check did not finish:\n" << dom.out.substr(0, 2000);
  const std::string verdict = dom.out.substr(start + 23, dom.out.find("</pre>", start) - start - 23);
  // The composites, the difference picture and the two thumbnail strips.
  EXPECT_EQ(verdict, "ok\nimages: 5");
}

TEST_F(HtmlReportTest, WithoutScriptEveryRowAndChangeShowsAndFiltersAreAbsent) {
  ASSERT_TRUE(Browser::Installed()) << "chromium is not installed (Debian package chromium)";
  WriteReport();
  // What a browser with JavaScript off builds: the page without its script
  // (Chromium's DOM dump itself needs scripts on).
  std::string html = ReadReport(report_);
  const size_t script = html.find("<script>");
  ASSERT_NE(script, std::string::npos);
  html.erase(script, html.find("</script>", script) + 9 - script);
  page_ = testing::ProcessTempPath("tandrel-report-noscript", ".html");
  std::ofstream(page_, std::ios::binary) << html;
  const auto dom = Browser().DumpDom(page_);
  const auto json = RunDiffTool(files_.Args({"--json"}));
  const size_t rows = Occurrences(json.out, "\"differenceDepth\"");
  ASSERT_GT(rows, 5u);
  EXPECT_EQ(Occurrences(dom.out, "<tr class=\"row\""), rows) << dom.out.substr(0, 2000);
  EXPECT_EQ(Occurrences(dom.out, "<tr class=\"row\" hidden"), 0u);
  EXPECT_NE(dom.out.find("<div id=\"filters\" hidden=\"\">"), std::string::npos);
  EXPECT_EQ(Occurrences(dom.out, "<button class=\"fold\" hidden=\"\""), Occurrences(dom.out, "<button class=\"fold\""));
  EXPECT_GT(Occurrences(dom.out, "<details class=\"changes\" open=\"\">"), 0u);
  EXPECT_EQ(Occurrences(dom.out, "<details class=\"changes\">"), 0u) << "a row's changes folded without the script";
}

// Names are text: a layer named like a script neither runs nor disappears.
TEST_F(HtmlReportTest, NamesAreEscaped) {
  WriteReport();
  const std::string html = ReadReport(report_);
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Co&quot;"), std::string::npos);
  // Nothing is fetched from anywhere.
  EXPECT_EQ(html.find("src=\"http"), std::string::npos);
  EXPECT_EQ(html.find("url(http"), std::string::npos);
}

// Files without a real composite are shown drawn from their layers, and
// with --layers each differing row holds its layer drawn by itself on both
// sides and their difference.
// The width in the header of the PNG image whose data address starts at `at`.
uint32_t PngWidthAt(const std::string& html, size_t at) {
  const std::string prefix = "data:image/png;base64,";
  if (html.compare(at, prefix.size(), prefix) != 0) return 0;
  static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (size_t k = at + prefix.size(); bytes.size() < 20 && k < html.size(); ++k) {
    bits = (bits << 6) | uint32_t(kDigits.find(html[k]));
    if ((count += 6) >= 8) bytes.push_back(uint8_t(bits >> (count -= 8)));
  }
  // Signature (8), chunk length and type (8), then the width.
  return bytes.size() < 20 ? 0 : uint32_t(bytes[16]) << 24 | uint32_t(bytes[17]) << 16 | bytes[18] << 8 | bytes[19];
}

TEST(HtmlReportPictures, DrawnCompositesAreNamedAndDifferingRowsShowTheirLayers) {
  testing::SuiteFilePair files;
  // A canvas wider than a row's pictures may be.
  DocumentSpec left = DrawnPairSide(true), right = DrawnPairSide(false);
  left.width = right.width = 600;
  files.Write("html_drawn", left, right);
  const std::string report = testing::ProcessTempPath("tandrel-report-drawn", ".html");
  for (const bool layers : {false, true}) {
    std::vector<std::string> options{"--html", report};
    if (layers) options.push_back("--layers");
    const auto result = RunDiffTool(files.Args(options));
    ASSERT_EQ(result.exitCode, 1) << result.err;
    const std::string html = ReadReport(report);
    EXPECT_EQ(Occurrences(html, "<figcaption>" + fs::path(files.left).filename().string() +
                                    " \u2014 drawn from layers</figcaption>"),
              1u);
    // Mark (hidden, changed) and Ground (changed) are rows 1 and 2.
    for (const std::string row : {"1", "2"})
      for (const std::string side : {"left", "right", "difference"})
        EXPECT_EQ(Occurrences(html, "alt=\"row " + row + " " + side + "\""), layers ? 1u : 0u) << row << side;
    EXPECT_EQ(Occurrences(html, "<div class=\"lp\">"), layers ? 2u : 0u);
    if (layers) {
      const size_t picture = html.find("alt=\"row 1 left\"");
      ASSERT_NE(picture, std::string::npos);
      EXPECT_EQ(PngWidthAt(html, html.find("src=\"", picture) + 5), 256u) << "fitted to 256 pixels";
    }
  }
  std::remove(report.c_str());
  files.Remove();
}

// Each picture is in the file once: two composites and one thumbnail strip
// per side, whatever the number of layers.
TEST(HtmlReportSize, ManyLayersShareOneStripPerSide) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 48;
  for (int k = 0; k < 200; ++k)
    spec.layers.push_back(PlainLayer("Layer " + std::to_string(k), {k % 40, k % 30, k % 40 + 8, k % 30 + 6}, 3,
                                     static_cast<uint8_t>(k)));
  testing::SuiteFilePair files;
  DocumentSpec right = spec;
  right.layers[7].name = "Renamed";
  files.Write("html_report_size", spec, right);
  const std::string report = testing::ProcessTempPath("tandrel-report-size", ".html");
  const auto result = RunDiffTool(files.Args({"--html", report}));
  files.Remove();
  ASSERT_EQ(result.exitCode, 1) << result.err;
  const std::string html = ReadReport(report);
  std::remove(report.c_str());
  // Two composites, the difference picture and one thumbnail strip per side.
  EXPECT_EQ(Occurrences(html, "data:image/png;base64,"), 5u);
  EXPECT_NE(html.find("id=\"difference-image\""), std::string::npos);
  EXPECT_EQ(Occurrences(html, "<tr class=\"row\""), 201u);  // both Layer 7 and Renamed, each on one side
  EXPECT_LT(html.size(), 400'000u);
}

// Documents of other shapes have thumbnails of other sizes: each side's
// thumbnails keep their own.
TEST(HtmlReportSize, EachSideKeepsItsThumbnailSize) {
  DocumentSpec wide, tall;
  wide.width = 64;
  wide.height = 48;
  tall.width = 48;
  tall.height = 64;
  wide.layers = tall.layers = {PlainLayer("Layer", {0, 0, 8, 8})};
  testing::SuiteFilePair files;
  files.Write("html_report_shapes", wide, tall);
  const std::string report = testing::ProcessTempPath("tandrel-report-shapes", ".html");
  const auto result = RunDiffTool(files.Args({"--html", report}));
  files.Remove();
  EXPECT_NE(result.exitCode, 2) << result.err;
  const std::string html = ReadReport(report);
  std::remove(report.c_str());
  EXPECT_NE(html.find(".tl{width:32px;height:24px;"), std::string::npos);
  EXPECT_NE(html.find(".tr{width:18px;height:24px;"), std::string::npos);
}

TEST(HtmlReportFailures, ReportOverAnInputIsRefusedAndUnwritableReportsFail) {
  testing::SuiteFilePair files;
  files.Write("html_report_fail", ReportDocument(false), ReportDocument(true));
  const std::string before = ReadReport(files.left);
  const auto overInput = RunDiffTool(files.Args({"--html", files.left}));
  EXPECT_EQ(overInput.exitCode, 2);
  EXPECT_NE(overInput.err.find("over the input file"), std::string::npos) << overInput.err;
  EXPECT_EQ(ReadReport(files.left), before);
  // Standard input is the file it reads: a report named as that file is refused too.
  const auto overStandardInput =
      RunDiffTool({"--html", files.left, "-", files.right}, {}, testing::ToolRedirects{files.left, ""});
  EXPECT_EQ(overStandardInput.exitCode, 2);
  EXPECT_NE(overStandardInput.err.find("over the input file"), std::string::npos) << overStandardInput.err;
  EXPECT_EQ(ReadReport(files.left), before);
  const auto noFolder = RunDiffTool(files.Args({"--html", "/nonexistent-folder/report.html"}));
  EXPECT_EQ(noFolder.exitCode, 2);
  EXPECT_NE(noFolder.err.find("cannot write '/nonexistent-folder/report.html'"), std::string::npos) << noFolder.err;
  files.Remove();
}

}  // namespace
}  // namespace tandrel
