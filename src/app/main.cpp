// tandrel: compares two layered PSD files side by side in a window.
//   tandrel [LEFT [RIGHT...]]
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/app_path.h"
#include "platform/hand_over.h"
#include "platform/runtime_folder.h"
#include "platform/settings_store.h"
#include "platform/tandrel_cmd_line.h"
#include "text_fallback.h"
#include "ui/main_frame.h"

namespace {

// Qt would abort without a display; the program says so and prints text instead.
bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return true;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  tandrel::CTandrelCmdLine cmd;
  cmd.ParseCommandLine(argc, argv);
  if (!HasDisplay()) {
    std::fprintf(stderr, "tandrel: no display available; printing the text comparison instead.\n");
    return tandrel::PrintTextComparison(cmd.LeftName(), cmd.RightName());
  }

  const std::string left = cmd.LeftName();
  const std::string right = cmd.RightName();
  // A window of this user that is already open takes the names and this
  // process ends; with fewer than two names that window only comes forward.
  const tandrel::RuntimeFolder folder = tandrel::PrivateRuntimeFolder();
  if (!folder.path.empty()) {
    if (auto instance = tandrel::FindRunningInstance(folder.path))
      if (tandrel::HandOver(*instance, left, right)) return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Tandrel");
  QApplication::setOrganizationName("Quenwick");

  tandrel::CSettingsStore settings;
  // The file-manager menu starts the program named here.
  tandrel::RecordAppPath(settings, tandrel::RunningProgramPath());
  tandrel::CMainFrame frame(settings);
  frame.resize(1100, 760);
  frame.show();

  tandrel::CHandOverListener listener;
  std::unique_ptr<QSocketNotifier> notifier;
  if (!folder.path.empty() && listener.Open(folder.path)) {
    notifier = std::make_unique<QSocketNotifier>(listener.ListeningFd(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &frame, [&] {
      const std::optional<tandrel::HandOverMessage> message = listener.AcceptOne();
      if (!message) return;
      if (message->IsActivation()) {
        frame.raise();
        frame.activateWindow();
        return;
      }
      // The sender was released before this long work; the window is not raised.
      frame.OpenSides(&message->left, &message->right);
    });
  }

  // Both files before one comparison: the left file alone is never compared.
  if (!left.empty() || !right.empty()) frame.OpenSides(left.empty() ? nullptr : &left, right.empty() ? nullptr : &right);
  return app.exec();
}
