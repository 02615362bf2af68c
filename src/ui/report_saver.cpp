/*
 * Runs the command-line differ as a child process that writes an HTML report, one run at a time.
 * The program is chosen once, at construction, and can be replaced with SetProgram before a run.
 * Start builds the argument vector and connects two handlers. The finished handler judges the exit
 * status. The error handler reacts only to a failed start, which sends no finished. Either handler
 * calls Finish, which drops the process and the callback before calling it, so the callback always
 * runs at most once per Start.
 */
#include "ui/report_saver.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/app_path.h"
#include "platform/process_start.h"

namespace tandrel {

namespace {

// tandrel-diff's statuses: 0 the files are the same, 1 they differ; both
// mean the report was written.
constexpr int kLastSuccessStatus = 1;

}  // namespace

// program_ is looked up here, once per saver, not at each Start.
CReportSaver::CReportSaver(QObject* parent) : QObject(parent), program_(DefaultProgram()) {}

QString CReportSaver::DefaultProgram() {
  const std::string running = RunningProgramPath();
  if (!running.empty()) {
    const QString dir = QFileInfo(QString::fromStdString(running)).absolutePath();
    // Installed, both programs share a folder; in a build tree each has its own.
    for (const QString& candidate : {dir + "/tandrel-diff", dir + "/../cli/tandrel-diff"})
      if (IsExecutableFile(candidate.toStdString())) return QFileInfo(candidate).absoluteFilePath();
  }
  // findExecutable returns an empty string when nothing is found; the bare name is then the last
  // resort, and if it cannot be started the errorOccurred handler below reports it.
  const QString onPath = QStandardPaths::findExecutable("tandrel-diff");
  return onPath.isEmpty() ? QString("tandrel-diff") : onPath;
}

void CReportSaver::Start(const QString& reportPath, const std::string& left, const std::string& right, Done done,
                         const QStringList& options) {
  // A second Start while one runs is answered at once through its own callback, and the running
  // report's done_ and reportPath_ are left as they are.
  if (process_) {
    done(false, "A report is still being written.", reportPath_);
    return;
  }
  reportPath_ = reportPath;
  done_ = std::move(done);
  process_ = new QProcess(this);
  process_->setProgram(program_);
  // The "--" ends the options, so a file name starting with a dash is still taken as a file; the
  // std::string names are turned back into QStrings with the local file-name encoding.
  process_->setArguments(options + QStringList{"--html", reportPath, "--",
                                              QFile::decodeName(QByteArray::fromStdString(left)),
                                              QFile::decodeName(QByteArray::fromStdString(right))});
  // The side-by-side text is not wanted here; the messages are.
  process_->setStandardOutputFile(QProcess::nullDevice());
  connect(process_, &QProcess::finished, this, [this](int status, QProcess::ExitStatus how) {
    const QString words = QString::fromUtf8(process_->readAllStandardError()).trimmed();
    // Exit statuses 0 and 1 both count as saved; a crash or a status of 2 or more is a failure,
    // with the program's standard error as the detail.
    if (how == QProcess::NormalExit && status <= kLastSuccessStatus)
      Finish(true, "Report saved to " + reportPath_, QString());
    else
      Finish(false, "The report could not be saved:\n" + reportPath_, words);
  });
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;  // the others end in finished()
    Finish(false, "The report could not be saved: " + program_ + " cannot be started.", process_->errorString());
  });
  process_->start();
}

void CReportSaver::Finish(bool saved, const QString& message, const QString& detail) {
  // The members are cleared before done is called, so that inside the callback Running() is false
  // and a new Start is accepted; deleteLater is used because this runs from the process's own
  // signal.
  QProcess* process = process_;
  process_ = nullptr;
  if (process) process->deleteLater();
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(saved, message, detail);
}

}  // namespace tandrel
