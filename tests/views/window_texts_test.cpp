// Texts the window builds without a display: what an empty preview says and
// the command line of the saved report.
#include <gtest/gtest.h>

#include "fixtures/compare_test_support.h"
#include "views/preview_hint.h"
#include "views/report_arguments.h"

namespace tandrel {
namespace {

using testing_support::TestDocument;

// A loaded document that the previews cannot show never asks for a file.
TEST(WindowTexts, EmptyPreviewSaysWhyAndNeverAsksForALoadedFile) {
  const TestDocument eight(8), sixteen(16), thirtyTwo(32);
  const struct {
    const CPSDDocument* document;
    const char* says;
  } cases[] = {{nullptr, "Drop a PSD here or press Ctrl+L / Ctrl+R"},
               {&thirtyTwo.doc, "32 bits per channel"},
               {&sixteen.doc, "cannot be shown"},
               {&eight.doc, "cannot be shown"}};
  for (const auto& c : cases) {
    const std::string hint = EmptyPreviewHint(c.document, "Ctrl+L", "Ctrl+R");
    EXPECT_NE(hint.find(c.says), std::string::npos) << hint;
    EXPECT_EQ(hint.find("Drop") == std::string::npos, c.document != nullptr) << hint;
  }
}

TEST(WindowTexts, ReportCountsWithTheWindowsThresholdAppearanceSettingAndComposite) {
  using Args = std::vector<std::string>;
  const struct {
    ReportCounting counting;
    Args args;
  } cases[] = {
      {{0, false, ""}, {"--html", "r.html", "--", "-l.psd", "r.psd"}},
      {{9, false, ""}, {"--html", "r.html", "--threshold", "9", "--", "-l.psd", "r.psd"}},
      {{0, true, ""}, {"--html", "r.html", "--count-appearance", "--", "-l.psd", "r.psd"}},
      {{255, true, ""}, {"--html", "r.html", "--threshold", "255", "--count-appearance", "--", "-l.psd", "r.psd"}},
      {{300, false, ""}, {"--html", "r.html", "--threshold", "255", "--", "-l.psd", "r.psd"}},
      {{0, false, "layers"}, {"--html", "r.html", "--composite", "layers", "--", "-l.psd", "r.psd"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReportArguments("r.html", "-l.psd", "r.psd", c.counting), c.args) << c.counting.threshold;
}

}  // namespace
}  // namespace tandrel
