#pragma once
// File > "Save report...": the HTML report of the two files the window
// shows, written by tandrel-diff as a child process (started with an
// argument vector of bytes, never a shell, so that any file name arrives
// intact), so that the window stays responsive while it runs.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "views/report_arguments.h"

namespace tandrel {
class CChildProcess;
struct ChildEnd;
}  // namespace tandrel

namespace tandrel {

class CReportSaver : public QObject {
  Q_OBJECT
 public:
  // Called once per Start: saved, or the message and the program's own words.
  using Done = std::function<void(bool saved, const QString& message, const QString& detail)>;

  explicit CReportSaver(QObject* parent = nullptr);
  // A report still being written is stopped; the file it would replace stays as it was.
  ~CReportSaver() override;

  // The tandrel-diff beside the running program (in a build tree, in the
  // command's own folder), else the one on $PATH.
  static QString DefaultProgram();
  // Another program in its place (for tests).
  void SetProgram(const QString& program) { program_ = program; }

  // Starts `program --html reportPath [counting options] -- left right`;
  // `done` is called when it ends or cannot start. One report at a time:
  // while one runs, done is called at once with a message saying so.
  void Start(const QString& reportPath, const std::string& left, const std::string& right,
             const ReportCounting& counting, Done done);
  bool Running() const { return running_; }

 private:
  void Ended(const ChildEnd& end);
  void Finish(bool saved, const QString& message, const QString& detail);

  QString program_;
  std::unique_ptr<CChildProcess> process_;
  bool running_ = false;
  QString reportPath_;
  Done done_;
};

}  // namespace tandrel
