#pragma once
// Starting another program: directly with an argument vector, never through
// a shell, so that file names with spaces, quotes or other shell characters
// arrive exactly as given.
#include <sys/types.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>


namespace tandrel {

struct ProcessStart {
  bool started = false;
  std::string error;  // when not started: "cannot start 'PROGRAM': REASON"
};

// Starts `program` (a path; no search along $PATH) with `arguments` as
// argv[1..], in its own session, with the default signal dispositions,
// standard input, output and error on the null device, no other of our
// descriptors, and
// this process's environment. The call does not wait: the child is reaped
// by a small background thread, so it never lingers as a zombie.
ProcessStart StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// How a child run by CChildProcess ended.
struct ChildEnd {
  bool exited = false;    // ended by itself, with `status`
  int status = 0;
  int signal = 0;         // else the signal that ended it
  std::string errorText;  // what it wrote to standard error (its first 64 KB)
};

// A program run with its arguments as the bytes given (file names that are
// not UTF-8 arrive intact), standard input and output on the null device,
// standard error captured, default signal dispositions, none of our other
// descriptors.
class CChildProcess {
 public:
  using Done = std::function<void(const ChildEnd&)>;

  CChildProcess() = default;
  // Ends a child still running (SIGTERM, so that it can clean up) and waits for it.
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  // Starts `program` (a path) with `arguments` as argv[1..]; `done` is called
  // once, on a background thread, when the child has ended (it must not call
  // Start or destroy this object). One child at a time. False with
  // `error` ("cannot start 'PROGRAM': REASON") when it cannot start.
  bool Start(const std::string& program, const std::vector<std::string>& arguments, Done done, std::string& error);
  // Asks a running child to end (SIGTERM).
  void Terminate();

 private:
  std::mutex lock_;
  pid_t child_ = -1;  // until reaped
  std::thread waiter_;
};

// True when `path` names a regular file that this user may execute.
bool IsExecutableFile(const std::string& path);

// The first executable file of that name in the folders of $PATH; empty for none.
std::string FindProgramOnPath(const std::string& name);


}  // namespace tandrel
