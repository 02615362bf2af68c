#pragma once
// The per-user private folder for the program's sockets and flag files.
#include <string>

namespace tandrel {

struct RuntimeFolder {
  std::string path;   // empty when no private folder could be had
  std::string error;  // why, when path is empty
};

// $XDG_RUNTIME_DIR when it is set, absolute, a directory owned by this user
// and closed to everyone else; otherwise "tandrel-UID" under $TMPDIR (else
// /tmp), created with mode 0700. A folder of that name that is a link, is
// owned by someone else or cannot be closed to others is refused, since
// whoever controls it could read or plant what this program puts there.
RuntimeFolder PrivateRuntimeFolder();

}  // namespace tandrel
