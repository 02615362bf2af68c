// The writers' cost grows with the document, not with its nesting: a file of
// 10,000 nested groups gives a few MB of text or JSON in well under a second.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include <functional>

#include "cli/compare_output.h"
#include "cli/document_output.h"
#include "views/row_filter.h"
#include "deep_files.h"
#include "json_check.h"

namespace tandrel {
namespace {

constexpr size_t kMaxBytes = size_t{4} << 20;

TEST(OutputCost, TenThousandLevelsStaySmallAndQuick) {
  const std::vector<uint8_t> bytes = fixtures::BuildPsd(testing::NestedGroups(10000));
  CPSDDocument document;
  ASSERT_TRUE(document.LoadFromMemory(bytes.data(), bytes.size())) << document.LoadError().ToString();
  DocumentComparison comparison;
  ASSERT_TRUE(CompareDocuments(document, document, comparison));
  const std::string path = "deep.psd";

  struct Form {
    const char* name;
    std::function<void(OutputSink&)> write;
    bool json;
  };
  const std::vector<Form> forms = {
      {"one-file text", [&](OutputSink& out) { WriteDocumentText(out, document, &path); }, false},
      {"one-file JSON", [&](OutputSink& out) { WriteDocumentJson(out, document, &path); }, true},
      {"side by side, no width limit",
       [&](OutputSink& out) { WriteComparisonText(out, comparison, path, path, kFilterAll, 0); }, false},
      {"side by side, 80 columns",
       [&](OutputSink& out) { WriteComparisonText(out, comparison, path, path, kFilterAll, 80); }, false},
      {"two-file JSON",
       [&](OutputSink& out) { WriteComparisonJson(out, comparison, document, path, document, path, kFilterAll); },
       true},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    OutputSink out;
    // Processor time, which other work on the machine does not stretch.
    const std::clock_t start = std::clock();
    form.write(out);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(out.Text().size(), kMaxBytes);
    EXPECT_LT(seconds, 0.5);
    std::printf("%s: %zu bytes in %.3f s\n", form.name, out.Text().size(), seconds);
    // Every level is there, the deepest with its depth as a number.
    EXPECT_NE(out.Text().find("G9999"), std::string::npos);
    if (form.json)
      EXPECT_EQ(testing::JsonProblem(out.Text()), "");
    else
      EXPECT_NE(out.Text().find("(depth 10000) "), std::string::npos);
  }
}

}  // namespace
}  // namespace tandrel
