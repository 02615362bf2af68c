// tandrel-select left|right FILE: the file-manager menu for file managers
// that run commands (Nemo, Caja, Dolphin, Thunar): "left" chooses FILE as the
// left file, "right" starts the program with the chosen left file and FILE;
// "chosen" tells whether a left file is chosen.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/app_path.h"
#include "platform/hand_over.h"
#include "platform/process_start.h"
#include "platform/runtime_folder.h"
#include "platform/selected_flag.h"
#include "platform/settings_store.h"
#include "platform/shell_menu.h"

namespace {

constexpr const char* kUsage =
    "Usage: tandrel-select left FILE.psd    choose the left file\n"
    "       tandrel-select right FILE.psd   compare the chosen left file with FILE.psd\n"
    "       tandrel-select chosen           say whether a left file is chosen: prints\n"
    "                                       true (status 0) or false (status 1)\n"
    "FILE.psd may also be a large document, FILE.psb (either in any letter case).\n"
    "\n"
    "  --version  print the version\n"
    "  --help     print this help\n";

// The program installed in this command's own folder.
std::string ProgramBesideCommand() {
  const std::string self = tandrel::RunningProgramPath();
  if (self.empty()) return {};
  return self.substr(0, self.find_last_of('/') + 1) + "tandrel";
}

// File managers show no command's error output: a mistake is also said on
// screen, in a desktop notification or else in a small dialog, with
// whichever of these programs is installed.
void ReportOnScreen(const std::string& title, const std::string& text) {
  if (::isatty(STDERR_FILENO)) return;
  if (const std::string notifier = tandrel::FindProgramOnPath("notify-send"); !notifier.empty()) {
    tandrel::StartDetached(notifier, {"--app-name=Tandrel", "--icon=tandrel", title, text});
  } else if (const std::string zenity = tandrel::FindProgramOnPath("zenity"); !zenity.empty()) {
    tandrel::StartDetached(zenity, {"--warning", "--no-markup", "--title=" + title, "--text=" + text});
  } else if (const std::string kdialog = tandrel::FindProgramOnPath("kdialog"); !kdialog.empty()) {
    tandrel::StartDetached(kdialog, {"--title", title, "--sorry", text});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("tandrel-select %s\n", TANDREL_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "chosen") == 0) {
    // For file managers that show "Select right file" only when a command
    // says so: Nemo reads the status, Caja-Actions the word.
    const tandrel::RuntimeFolder folder = tandrel::PrivateRuntimeFolder();
    const bool chosen = !folder.path.empty() && tandrel::CSelectedFlag(folder.path).IsSet();
    std::puts(chosen ? "true" : "false");
    return chosen ? 0 : 1;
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
  std::fprintf(stderr, "tandrel-select: %s\n", start.error.c_str());
  if (!chosen) {
    // File managers whose actions cannot ask first show "Select right file"
    // before any left file is chosen.
    ReportOnScreen("No left file is chosen",
                   "Choose \"" + std::string(tandrel::kSelectLeftText) + "\" on the first PSD file, then \"" +
                       tandrel::kSelectRightText + "\" on the second.");
  } else {
    ReportOnScreen("Tandrel could not be started", start.error + ". The left file stays chosen.");
  }
  return 1;
}
