#pragma once
// Starting another program: directly with an argument vector, never through
// a shell, so that file names with spaces, quotes or other shell characters
// arrive exactly as given.
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace tandrel {

struct ProcessStart {
  bool started = false;
  std::string error;  // when not started: "cannot start 'PROGRAM': REASON"
};

// Starts `program` (a path; no search along $PATH) with `arguments` as
// argv[1..], in its own session, with the default signal dispositions and
// this process's environment. The call does not wait: the child is reaped
// by a small background thread, so it never lingers as a zombie.
ProcessStart StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// True when `path` names a regular file that this user may execute.
bool IsExecutableFile(const std::string& path);

// "Open file in Photoshop": starts the editor named by the setting
// "PhotoshopPath" with `fullName` as its only argument.
struct EditorStart {
  enum class Outcome {
    kNothing,  // no "PhotoshopPath", or it names no executable file: nothing happens
    kStarted,
    kFailed,  // `message` is for an error box; the window stays as it is
  };
  Outcome outcome = Outcome::kNothing;
  std::string message;
};
EditorStart OpenInPhotoshop(const CSettingsStore& store, const std::string& fullName);

}  // namespace tandrel
