// tandrel-select left|right FILE: the file-manager menu for file managers
// that run commands (Thunar, Nemo, Dolphin): "left" chooses FILE as the left
// file, "right" starts the program with the chosen left file and FILE.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/app_path.h"
#include "platform/hand_over.h"
#include "platform/process_start.h"
#include "platform/runtime_folder.h"
#include "platform/settings_store.h"
#include "platform/shell_menu.h"

namespace {

constexpr const char* kUsage =
    "usage: tandrel-select left FILE.psd    choose the left file\n"
    "       tandrel-select right FILE.psd   compare the chosen left file with FILE.psd\n"
    "FILE.psd may also be a large document, FILE.psb (either in any letter case).\n";

// The program installed in this command's own folder.
std::string ProgramBesideCommand() {
  const std::string self = tandrel::RunningProgramPath();
  if (self.empty()) return {};
  return self.substr(0, self.find_last_of('/') + 1) + "tandrel";
}

// File managers show no command's error output: a failed start is also
// said in a desktop notification, where the desktop has a way to send one.
void ReportFailedStart(const std::string& reason) {
  std::fprintf(stderr, "tandrel-select: %s\n", reason.c_str());
  if (::isatty(STDERR_FILENO)) return;
  const std::string notifier = tandrel::FindProgramOnPath("notify-send");
  if (!notifier.empty())
    tandrel::StartDetached(notifier, {"--app-name=Tandrel", "Tandrel could not be started",
                                      reason + ". The left file stays chosen."});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool left = argc == 3 && std::strcmp(argv[1], "left") == 0;
  const bool right = argc == 3 && std::strcmp(argv[1], "right") == 0;
  if (!left && !right) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string file = tandrel::AbsoluteFileName(argv[2]);
  const tandrel::RuntimeFolder folder = tandrel::PrivateRuntimeFolder();
  if (folder.path.empty()) {
    std::fprintf(stderr, "tandrel-select: no private folder for the left file: %s\n", folder.error.c_str());
    return 2;
  }

  tandrel::CSettingsStore store;
  tandrel::CShellMenu menu({&store, folder.path, tandrel::FlagHold::kPlain, ProgramBesideCommand()});
  if (file.empty() || !menu.Initialize({file})) {
    std::fprintf(stderr, "tandrel-select: '%s' is not a PSD or PSB file\n", argv[2]);
    return 2;
  }
  if (left) {
    if (menu.StoreLeft(file)) return 0;
    std::fprintf(stderr, "tandrel-select: cannot keep the left file in '%s'\n", folder.path.c_str());
    return 2;
  }
  const bool chosen = tandrel::CSelectedFlag(folder.path).IsSet();
  const tandrel::ProcessStart start = menu.CompareWithLeft(file);
  if (start.started) return 0;
  if (!chosen) {
    std::fprintf(stderr, "tandrel-select: %s\n", start.error.c_str());
  } else {
    ReportFailedStart(start.error);
  }
  return 1;
}
