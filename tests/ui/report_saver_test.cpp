// File > Save report...: tandrel-diff started as a child process writes the
// report while the window keeps running; failures come back with the
// program's own words.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"
#include "fixtures/suite_file_pair.h"
#include "ui/report_saver.h"

namespace tandrel {
namespace {

using namespace fixtures;

struct SaveOutcome {
  bool saved = false;
  QString message, detail;
};

// Starts a report and runs the event loop until it is done (at most 60 s).
std::optional<SaveOutcome> SaveAndWait(CReportSaver& saver, const std::string& report, const std::string& left,
                                       const std::string& right, const ReportCounting& counting = {}) {
  std::optional<SaveOutcome> outcome;
  saver.Start(QString::fromStdString(report), left, right, counting,
              [&](bool saved, const QString& message, const QString& detail) {
    outcome = SaveOutcome{saved, message, detail};
  });
  // Start returns at once: the window is not held while the report is written.
  EXPECT_TRUE(saver.Running() || outcome);
  const QDeadlineTimer deadline(60000);
  while (!outcome && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return outcome;
}

DocumentSpec SaverDocument(const std::string& top) {
  DocumentSpec spec;
  spec.layers = {PlainLayer("Bottom", {0, 0, 4, 4}), PlainLayer(top, {0, 0, 2, 2})};
  return spec;
}

class ReportSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.Write("report_saver", SaverDocument("Top"), SaverDocument("Changed"));
    report_ = testing::ProcessTempPath("tandrel-saved-report", ".html");
    saver_.SetProgram(TANDREL_DIFF_EXE);
  }
  void TearDown() override {
    files_.Remove();
    std::filesystem::remove(report_);
  }
  testing::SuiteFilePair files_;
  std::string report_;
  CReportSaver saver_;
};

TEST_F(ReportSaverTest, WritesTheReportOfBothFiles) {
  const auto outcome = SaveAndWait(saver_, report_, files_.left, files_.right);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->saved) << outcome->message.toStdString() << outcome->detail.toStdString();
  EXPECT_GT(std::filesystem::file_size(report_), 1000u);
  EXPECT_FALSE(saver_.Running());
}

// The report counts as the window does: a layer whose opacity alone changed
// differs only where appearance changes count, and the threshold is named.
TEST_F(ReportSaverTest, TheReportCountsWithTheWindowsThresholdAndAppearanceSetting) {
  DocumentSpec left = SaverDocument("Top"), right = SaverDocument("Top");
  right.layers[1].opacity = 128;
  files_.Remove();
  files_.Write("report_saver_counting", left, right);
  const struct {
    ReportCounting counting;
    bool differs;
    const char* thresholdText;
  } cases[] = {{{0, false, ""}, false, nullptr}, {{9, true, ""}, true, "threshold 9"}, {{40, false, ""}, false, "threshold 40"}};
  for (const auto& c : cases) {
    const auto outcome = SaveAndWait(saver_, report_, files_.left, files_.right, c.counting);
    ASSERT_TRUE(outcome && outcome->saved) << c.counting.threshold;
    std::ifstream in(report_);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(html.find("data-status=\"differs\"") != std::string::npos, c.differs) << c.counting.threshold;
    EXPECT_EQ(html.find("threshold ") != std::string::npos, c.thresholdText != nullptr) << c.counting.threshold;
    if (c.thresholdText) {
      EXPECT_NE(html.find(c.thresholdText), std::string::npos);
    }
  }
}

TEST_F(ReportSaverTest, FailuresComeBackWithTheReason) {
  const auto unreadable = SaveAndWait(saver_, report_, files_.left, files_.left + ".missing");
  ASSERT_TRUE(unreadable);
  EXPECT_FALSE(unreadable->saved);
  EXPECT_TRUE(unreadable->detail.contains("cannot open")) << unreadable->detail.toStdString();
  EXPECT_FALSE(std::filesystem::exists(report_));

  saver_.SetProgram("/nonexistent/tandrel-diff");
  const auto noProgram = SaveAndWait(saver_, report_, files_.left, files_.right);
  ASSERT_TRUE(noProgram);
  EXPECT_FALSE(noProgram->saved);
  EXPECT_TRUE(noProgram->message.contains("cannot be started")) << noProgram->message.toStdString();
}

TEST_F(ReportSaverTest, NamesThatAreNotUtf8ReachTheCommandAsTheirBytes) {
  const std::string dir = testing::ProcessTempPath("tandrel-saver-latin", "");
  std::filesystem::create_directories(dir);
  const std::string left = dir + "/lat\xE9n_l.psd", right = dir + "/lat\xE9n_r.psd";
  std::filesystem::copy_file(files_.left, left);
  std::filesystem::copy_file(files_.right, right);
  const std::string report = dir + "/report.html";
  const auto outcome = SaveAndWait(saver_, report, left, right);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->saved) << outcome->message.toStdString() << outcome->detail.toStdString();
  EXPECT_TRUE(std::filesystem::exists(report));
  std::filesystem::remove_all(dir);
}

// Closed while tandrel-diff writes the report (its new file is there, not
// yet in place): the program is stopped, the previous report stays and the
// unfinished one goes.
TEST_F(ReportSaverTest, ClosingWhileAReportIsWrittenKeepsThePreviousReport) {
  // A composite large enough that making the report's images takes a while.
  DocumentSpec big = SaverDocument("Top");
  big.width = big.height = 3000;
  big.composite.assign(size_t{3000} * 3000 * 3, 0x80);
  testing::SuiteFilePair large;
  large.Write("report_saver_large", big, big);
  const std::string folder = testing::ProcessTempPath("tandrel-saver-closing", "");
  std::filesystem::create_directories(folder);
  const std::string report = folder + "/report.html";
  const std::string previous = "<p>the report of yesterday</p>\n";
  std::ofstream(report, std::ios::binary) << previous;
  const auto unfinished = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename() != "report.html") return true;
    return false;
  };
  bool seen = false;
  {
    CReportSaver saver;
    saver.SetProgram(TANDREL_DIFF_EXE);
    saver.Start(QString::fromStdString(report), large.left, large.right, ReportCounting{},
                [](bool, const QString&, const QString&) { ADD_FAILURE() << "no word after the window closed"; });
    ASSERT_TRUE(saver.Running());
    const QDeadlineTimer deadline(60000);
    while (!(seen = unfinished()) && saver.Running() && !deadline.hasExpired()) QThread::usleep(500);
  }  // the window closes: the program is asked to end and waited for
  QCoreApplication::processEvents();
  EXPECT_TRUE(seen) << "the report was not caught being written";
  std::ifstream in(report, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), previous);
  EXPECT_FALSE(unfinished());
  large.Remove();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandrel
