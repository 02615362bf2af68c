// tandrel: compares two layered PSD files side by side in a window.
//   tandrel [LEFT [RIGHT...]] | --help | --version
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/app_path.h"
#include "platform/hand_over.h"
#include "platform/runtime_folder.h"
#include "platform/settings_store.h"
#include "text_fallback.h"
#include "ui/display_check.h"
#include "ui/main_frame.h"
#include "views/tandrel_app.h"

namespace {

// A window of this user already open, reached through the runtime folder.
class CRunningWindow : public tandrel::IRunningInstance {
 public:
  explicit CRunningWindow(std::string folder) : folder_(std::move(folder)) {}
  bool HandOver(const std::string& left, const std::string& right) override {
    if (folder_.empty()) return false;
    std::optional<tandrel::CRunningInstance> instance = tandrel::FindRunningInstance(folder_);
    return instance && tandrel::HandOver(*instance, left, right);
  }

 private:
  std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
  const tandrel::RuntimeFolder folder = tandrel::PrivateRuntimeFolder();
  CRunningWindow running(folder.path);
  tandrel::CTandrelApp app;
  switch (app.InitInstance(argc, argv, tandrel::DisplayCanBeOpened(), &running)) {
    case tandrel::CTandrelApp::Start::kHelp:
      std::fputs(tandrel::CTandrelApp::HelpText(), stdout);
      return 0;
    case tandrel::CTandrelApp::Start::kVersion:
      std::printf("%s\n", tandrel::CTandrelApp::VersionText().c_str());
      return 0;
    case tandrel::CTandrelApp::Start::kTextComparison:
      std::fprintf(stderr, "tandrel: no display available; printing the text comparison instead.\n");
      return tandrel::PrintTextComparison(app.LeftName(), app.RightName());
    case tandrel::CTandrelApp::Start::kHandedOver:
      if (const std::string note = app.HandOverNote(); !note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
      return 0;
    case tandrel::CTandrelApp::Start::kWindow:
      break;
  }

  // Every argument is a file name: Qt sees none of them as its own options.
  static int qtArgc = 1;
  QApplication qt(qtArgc, argv);
  QApplication::setApplicationName("Tandrel");
  QApplication::setOrganizationName("Quenwick");
  // Ties the window to the installed desktop entry (its icon and name).
  QGuiApplication::setDesktopFileName("tandrel");

  tandrel::CSettingsStore settings;
  // The file-manager menu starts the program named here.
  tandrel::RecordAppPath(settings, tandrel::RunningProgramPath());
  tandrel::CMainFrame frame(settings);
  frame.ShowAtSavedPlace();

  // A pair handed over while the window works waits for the end of that work.
  QObject::connect(&frame, &tandrel::CMainFrame::workEnded, &frame,
                   [&] { app.OnFrameIdle(frame); }, Qt::QueuedConnection);

  tandrel::CHandOverReceiver receiver;
  std::unique_ptr<QSocketNotifier> notifier;
  if (!folder.path.empty() && receiver.Start(folder.path)) {
    notifier = std::make_unique<QSocketNotifier>(receiver.NotifyFd(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &frame, [&] {
      for (const tandrel::HandOverMessage& message : receiver.Take()) app.OnHandOver(message, frame);
    });
  }

  app.OpenStartFiles(frame);
  return qt.exec();
}
