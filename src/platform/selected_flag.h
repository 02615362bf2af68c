#pragma once
// The flag "TandrelFileSelectedFlag": the left file chosen from a file
// manager's menu, kept between "Select left file" and "Select right file".
//
// It is a file of that name in the private runtime folder holding a mode
// line and the left file's full name:
//   "held\n" NAME   written by a long-running process (the file manager's
//                   extension) that keeps the file locked (flock) for as
//                   long as it holds the flag; once that process ends, the
//                   lock goes with it and the flag counts as cleared;
//   "plain\n" NAME  written by a short command (tandrel-select) that ends at
//                   once; the flag stays set until the next "right" takes it.
// Every new file is written and locked under a temporary name and then
// renamed into place, so no one ever sees it half-written or unlocked.
// A process only ever releases the locks it took itself.
#include <optional>
#include <string>

namespace tandrel {

inline constexpr const char* kSelectedFlagName = "TandrelFileSelectedFlag";

enum class FlagHold {
  kHeld,   // this process keeps the flag locked until it is taken, replaced or the process ends
  kPlain,  // no holder: the file alone is the flag
};

class CSelectedFlag {
 public:
  // The flag in `folder` (see PrivateRuntimeFolder()).
  explicit CSelectedFlag(std::string folder);

  const std::string& Path() const { return path_; }

  // Whether a left file is chosen: the file exists, is well-formed, and is
  // either plain or locked by a live holder.
  bool IsSet() const;
  // The chosen left name, without taking it.
  std::optional<std::string> Peek() const;

  // Chooses `fullName` as the left file, replacing any earlier choice (a
  // previous hold of this process is released; another process's is left
  // alone). False when the file cannot be written.
  bool Store(const std::string& fullName, FlagHold hold);

  // Takes the left name and clears the flag; nullopt when none is set. Of two
  // processes taking at once, only one gets the name.
  std::optional<std::string> Take();

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace tandrel
