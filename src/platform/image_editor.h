#pragma once
// Which image editor "Open file in Photoshop" starts: the program named by
// the setting "PhotoshopPath" when it is an executable file, else the
// desktop's default application for PSD files (image/vnd.adobe.photoshop)
// other than this program, found the way desktops find it: the
// mimeapps.list files of the user and of the system, then the installed
// applications that declare the type, each described by its .desktop file.
// Nothing here runs a shell or another program.
#include <optional>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace tandrel {

inline constexpr const char* kPsdMimeType = "image/vnd.adobe.photoshop";
// This program's own desktop entry, never chosen as the editor.
inline constexpr const char* kOwnDesktopId = "tandrel.desktop";

struct ImageEditor {
  std::string name;     // for the user: the application's name, or the program's file name
  std::string program;  // full name of the executable
  // The command line's arguments after the program, with the desktop
  // entry's field codes (%f, %u, ...) still in them.
  std::vector<std::string> arguments;
  // The arguments that start it on `file`: field codes replaced, the file
  // appended when the command line has no place for it.
  std::vector<std::string> ArgumentsFor(const std::string& file) const;
};

// Where the desktop keeps its lists and entries; FromEnvironment() reads
// $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, $XDG_DATA_HOME, $XDG_DATA_DIRS and
// $XDG_CURRENT_DESKTOP with their documented defaults.
struct DesktopFolders {
  std::vector<std::string> config;  // most important first
  std::vector<std::string> data;    // most important first
  std::vector<std::string> desktops;  // lower-case names from $XDG_CURRENT_DESKTOP
  static DesktopFolders FromEnvironment();
};

// The desktop's default application for `mimeType`, skipping `skipId`;
// nullopt when there is none that can be started.
std::optional<ImageEditor> DefaultApplication(const DesktopFolders& folders, const std::string& mimeType,
                                              const std::string& skipId);

// "PhotoshopPath" when it names an executable file, else the default
// application for PSD files other than this program; nullopt for none.
std::optional<ImageEditor> ChooseImageEditor(const CSettingsStore& store, const DesktopFolders& folders);

// The tooltip of the "Open file in Photoshop" buttons: the editor they
// start, or, with none, how to choose one (`settingsPath`: the settings file).
std::string EditorButtonTip(const std::optional<ImageEditor>& editor, const std::string& settingsPath);

// "Open file in Photoshop": starts the chosen editor on `fullName`.
struct EditorStart {
  enum class Outcome {
    kNothing,  // no editor to start: nothing happens
    kStarted,
    kFailed,  // `message` is for an error box; the window stays as it is
  };
  Outcome outcome = Outcome::kNothing;
  std::string message;
};
EditorStart OpenInPhotoshop(const CSettingsStore& store, const DesktopFolders& folders, const std::string& fullName);

// Splits an Exec value of a desktop entry into its arguments (quoting and
// escapes as the desktop's launcher reads them); nullopt when a quote is not
// closed. Field codes stay in the arguments; one written inside quotes is
// marked with kQuotedFieldCode before its letter, so that ArgumentsFor gives
// the file there as a shell word.
inline constexpr const char* kQuotedFieldCode = "%!";
std::optional<std::vector<std::string>> SplitExecLine(const std::string& exec);

}  // namespace tandrel
