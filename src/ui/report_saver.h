#pragma once
// File > "Save report...": the HTML report of the two files the window
// shows, written by tandrel-diff as a child process (started with an
// argument vector, never a shell), so that the window stays responsive
// while it runs.
#include <QObject>
#include <QStringList>
#include <QString>
#include <functional>
#include <string>

class QProcess;

namespace tandrel {

class CReportSaver : public QObject {
  Q_OBJECT
 public:
  // Called once per Start: saved, or the message and the program's own words.
  using Done = std::function<void(bool saved, const QString& message, const QString& detail)>;

  explicit CReportSaver(QObject* parent = nullptr);

  // The tandrel-diff beside the running program (in a build tree, in the
  // command's own folder), else the one on $PATH.
  static QString DefaultProgram();
  // Another program in its place (for tests).
  void SetProgram(const QString& program) { program_ = program; }

  // Starts `program --html reportPath -- left right`; `done` is called when
  // it ends or cannot start. One report at a time: while one runs, done is
  // called at once with a message saying so.
  // `options` go before the report's (the window's choice of composite).
  void Start(const QString& reportPath, const std::string& left, const std::string& right, Done done,
             const QStringList& options = {});
  bool Running() const { return process_ != nullptr; }

 private:
  void Finish(bool saved, const QString& message, const QString& detail);

  QString program_;
  QProcess* process_ = nullptr;
  QString reportPath_;
  Done done_;
};

}  // namespace tandrel
