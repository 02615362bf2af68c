// posix_spawn with an argument vector, detached from the caller.
#include "platform/process_start.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/tandrel_settings.h"

extern char** environ;

namespace tandrel {

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

ProcessStart StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  ProcessStart result;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The child gets a clean signal state whatever the caller (a GUI toolkit,
  // a file manager) has blocked or ignored, and its own session, so that it
  // outlives the caller's terminal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  pid_t child = 0;
  const int error = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    result.error = "cannot start '" + program + "': " + std::strerror(error);
    return result;
  }
  std::thread([child] {
    int status;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  result.started = true;
  return result;
}

EditorStart OpenInPhotoshop(const CSettingsStore& store, const std::string& fullName) {
  EditorStart result;
  const std::string editor = ReadPathSetting(store, kSettingPhotoshopPath);
  if (fullName.empty() || !IsExecutableFile(editor)) return result;
  const ProcessStart start = StartDetached(editor, {fullName});
  if (start.started) {
    result.outcome = EditorStart::Outcome::kStarted;
  } else {
    result.outcome = EditorStart::Outcome::kFailed;
    result.message = start.error;
  }
  return result;
}

}  // namespace tandrel
