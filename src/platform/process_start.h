#pragma once
// Starting another program: directly with an argument vector, never through
// a shell, so that file names with spaces, quotes or other shell characters
// arrive exactly as given.
#include <string>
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

// True when `path` names a regular file that this user may execute.
bool IsExecutableFile(const std::string& path);

// The first executable file of that name in the folders of $PATH; empty for none.
std::string FindProgramOnPath(const std::string& name);


}  // namespace tandrel
