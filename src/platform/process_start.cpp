// posix_spawn with an argument vector, detached from the caller.
#include "platform/process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>


extern char** environ;

namespace tandrel {

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string FindProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (name.empty() || name.find('/') != std::string::npos || path == nullptr) return {};
  const std::string folders = path;
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    // Only absolute folders: a relative one would depend on where we run.
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = folder + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

namespace {

// The interpreter a script's "#!" line names; empty when the file has none.
std::string ScriptInterpreter(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[256] = {};
  file.read(head, sizeof head - 1);
  const std::string_view line(head, static_cast<size_t>(file.gcount()));
  if (line.substr(0, 2) != "#!") return {};
  const size_t start = line.find_first_not_of(" \t", 2);
  if (start == std::string_view::npos) return {};
  const size_t end = line.find_first_of(" \t\r\n", start);
  return std::string(line.substr(start, end == std::string_view::npos ? line.size() - start : end - start));
}

// Why the program could not start, in the user's terms: "No such file or
// directory" for a file that is there means that what it runs with is not.
std::string StartFailure(const std::string& program, int error) {
  std::string reason = std::strerror(error);
  struct stat info;
  if (error == ENOENT && ::stat(program.c_str(), &info) == 0) {
    const std::string interpreter = ScriptInterpreter(program);
    reason = interpreter.empty() ? "a program it needs to run is missing"
                                 : "its interpreter '" + interpreter + "' is missing";
  }
  return "cannot start '" + program + "': " + reason;
}

// The argument vector posix_spawn takes: the program, its arguments, a null.
// The pointers are into the strings given.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Spawn attributes that give the child a clean signal state whatever the
// caller (a GUI toolkit, a file manager) has blocked or ignored, with
// `flags` besides.
void SetCleanSignalState(posix_spawnattr_t& attributes, short flags) {
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, short(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | flags));
}

}  // namespace

ProcessStart StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  ProcessStart result;
  std::vector<char*> argv = ArgumentVector(program, arguments);
  // A session of its own, so that the child outlives the caller's terminal.
  posix_spawnattr_t attributes;
  SetCleanSignalState(attributes, POSIX_SPAWN_SETSID);

  // Its standard input, output and error are its own (the null device), not
  // the caller's: a caller reading our output, $(tandrel-select ...) or a file
  // manager, gets its end of file when we end, not when the window closes.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  // Nor any other descriptor the caller left open (a pipe's write end among them).
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

  pid_t child = 0;
  const int error = ::posix_spawn(&child, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    result.error = StartFailure(program, error);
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

CChildProcess::~CChildProcess() {
  Terminate();
  if (waiter_.joinable()) waiter_.join();
}

bool CChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments, Done done,
                          std::string& error) {
  if (waiter_.joinable()) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (child_ > 0) {
        error = "cannot start '" + program + "': the previous one is still running";
        return false;
      }
    }
    waiter_.join();  // its child has ended; the thread is at most finishing `done`
  }
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    error = StartFailure(program, errno);
    return false;
  }
  std::vector<char*> argv = ArgumentVector(program, arguments);
  posix_spawnattr_t attributes;
  SetCleanSignalState(attributes, 0);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

  pid_t child = 0;
  const int spawnError = ::posix_spawn(&child, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeEnds[1]);
  if (spawnError != 0) {
    ::close(pipeEnds[0]);
    error = StartFailure(program, spawnError);
    return false;
  }
  child_ = child;
  const int reader = pipeEnds[0];
  waiter_ = std::thread([this, child, reader, done = std::move(done)] {
    constexpr size_t kKeptBytes = 64 * 1024;
    ChildEnd end;
    char buffer[4096];
    while (true) {
      const ssize_t got = ::read(reader, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      end.errorText.append(buffer, std::min(static_cast<size_t>(got), kKeptBytes - std::min(kKeptBytes, end.errorText.size())));
    }
    ::close(reader);
    // Waited for without reaping first, so that Terminate never signals a
    // process id that has been given to another process.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      child_ = -1;
      end.exited = WIFEXITED(status);
      end.status = end.exited ? WEXITSTATUS(status) : 0;
      end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    if (done) done(end);
  });
  return true;
}

void CChildProcess::Terminate() {
  std::lock_guard<std::mutex> guard(lock_);
  if (child_ > 0) ::kill(child_, SIGTERM);
}

}  // namespace tandrel
