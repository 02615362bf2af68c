// tandrel: compares two layered PSD files side by side in a window.
//   tandrel [LEFT [RIGHT...]]
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/settings_store.h"
#include "platform/tandrel_settings.h"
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

  QApplication app(argc, argv);
  QApplication::setApplicationName("Tandrel");
  QApplication::setOrganizationName("Quenwick");

  tandrel::CSettingsStore settings;
  // The file-manager extension starts the program named here.
  settings.WriteString(tandrel::kSettingAppPath, QCoreApplication::applicationFilePath().toStdString());
  tandrel::CMainFrame frame(settings);
  frame.resize(1100, 760);
  frame.show();
  const std::string left = cmd.LeftName();
  const std::string right = cmd.RightName();
  if (!left.empty()) frame.OpenSide(0, &left);
  if (!right.empty()) frame.OpenSide(1, &right);
  return app.exec();
}
