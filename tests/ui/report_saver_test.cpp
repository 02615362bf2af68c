// File > Save report...: tandrel-diff started as a child process writes the
// report while the window keeps running; failures come back with the
// program's own words.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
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
                                   const std::string& right) {
  std::optional<SaveOutcome> outcome;
  saver.Start(QString::fromStdString(report), left, right, [&](bool saved, const QString& message, const QString& detail) {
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

TEST_F(ReportSaverTest, ClosingWhileAReportIsWrittenKeepsThePreviousReport) {
  const std::string previous = "<p>the report of yesterday</p>\n";
  std::ofstream(report_, std::ios::binary) << previous;
  {
    CReportSaver saver;
    saver.SetProgram(TANDREL_DIFF_EXE);
    saver.Start(QString::fromStdString(report_), files_.left, files_.right,
                [](bool, const QString&, const QString&) { ADD_FAILURE() << "no word after the window closed"; });
    ASSERT_TRUE(saver.Running());
  }  // the window closes: the program is asked to end and waited for
  QCoreApplication::processEvents();
  std::ifstream in(report_, std::ios::binary);
  const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Ended early, the old report stays; ended late, the new one is whole.
  EXPECT_TRUE(now == previous || now.find("</html>") != std::string::npos) << now.substr(0, 200);
  const std::string folder = std::filesystem::path(report_).parent_path().string();
  const std::string stem = std::filesystem::path(report_).filename().string();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().rfind("." + stem, 0), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace tandrel
