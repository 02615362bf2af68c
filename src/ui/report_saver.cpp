#include "ui/report_saver.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <vector>

#include "platform/app_path.h"
#include "platform/process_start.h"
#include "views/report_arguments.h"

namespace tandrel {

namespace {

// tandrel-diff's statuses: 0 the files are the same, 1 they differ; both
// mean the report was written.
constexpr int kLastSuccessStatus = 1;

}  // namespace

CReportSaver::CReportSaver(QObject* parent) : QObject(parent), program_(DefaultProgram()) {}

QString CReportSaver::DefaultProgram() {
  const std::string running = RunningProgramPath();
  if (!running.empty()) {
    const QString dir = QFileInfo(QString::fromStdString(running)).absolutePath();
    // Installed, both programs share a folder; in a build tree each has its own.
    for (const QString& candidate : {dir + "/tandrel-diff", dir + "/../cli/tandrel-diff"})
      if (IsExecutableFile(candidate.toStdString())) return QFileInfo(candidate).absoluteFilePath();
  }
  const QString onPath = QStandardPaths::findExecutable("tandrel-diff");
  return onPath.isEmpty() ? QString("tandrel-diff") : onPath;
}

CReportSaver::~CReportSaver() = default;  // the child process ends and is waited for

void CReportSaver::Start(const QString& reportPath, const std::string& left, const std::string& right,
                         const ReportCounting& counting, Done done) {
  if (running_) {
    done(false, "A report is still being written.", reportPath_);
    return;
  }
  reportPath_ = reportPath;
  done_ = std::move(done);
  if (!process_) process_ = std::make_unique<CChildProcess>();
  // File names go over as bytes: one that is not valid UTF-8 reaches tandrel-diff as the file system has it.
  const std::vector<std::string> arguments =
      ReportArguments(QFile::encodeName(reportPath).toStdString(), left, right, counting);
  std::string error;
  running_ = process_->Start(
      QFile::encodeName(program_).toStdString(), arguments,
      [this](const ChildEnd& end) {
        // Back on the window's thread; dropped when the saver is gone by then.
        QMetaObject::invokeMethod(this, [this, end] { Ended(end); }, Qt::QueuedConnection);
      },
      error);
  if (!running_)
    Finish(false, "The report could not be saved: " + program_ + " cannot be started.", QString::fromStdString(error));
}

void CReportSaver::Ended(const ChildEnd& end) {
  running_ = false;
  if (end.exited && end.status <= kLastSuccessStatus) {
    Finish(true, "Report saved to " + reportPath_, QString());
    return;
  }
  QString words = QString::fromUtf8(end.errorText).trimmed();
  if (words.isEmpty() && !end.exited) words = QString("tandrel-diff ended by signal %1").arg(end.signal);
  Finish(false, "The report could not be saved:\n" + reportPath_, words);
}

void CReportSaver::Finish(bool saved, const QString& message, const QString& detail) {
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(saved, message, detail);
}

}  // namespace tandrel
