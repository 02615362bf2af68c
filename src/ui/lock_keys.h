#pragma once
// Which of the keyboard's lock keys are on. Qt has no portable question for
// this, so a reader per windowing system answers it; where none can, the
// answer is "unknown" and the indicators stay off rather than guess (Num
// Lock is usually on when a session starts, so a guessed start state would
// be wrong more often than not).
#include <memory>
#include <optional>

namespace tandrel {

struct LockKeyStates {
  bool caps = false;
  bool num = false;
  bool scroll = false;
  bool operator==(const LockKeyStates&) const = default;
};

class ILockKeyReader {
 public:
  virtual ~ILockKeyReader() = default;
  // Asks the windowing system now; nullopt when it cannot tell.
  virtual std::optional<LockKeyStates> Read() = 0;
};

// The reader for the platform the application runs on: the X server's
// keyboard indicators under X11 (when built with Xlib), otherwise one that
// never knows.
std::unique_ptr<ILockKeyReader> MakeLockKeyReader();

}  // namespace tandrel
