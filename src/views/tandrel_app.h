#pragma once
// The program's start-up and the names other starts hand over, without a
// window system: what to do with the command line (print the text
// comparison, hand the names to a running window, or open a window), which
// files the new window opens, and what happens to names handed over while
// the window is busy loading or comparing (they wait, the newest winning,
// and are opened as soon as the window is free again).
#include <optional>
#include <string>

#include "platform/hand_over.h"

namespace tandrel {

// What start-up needs of the window.
class IAppFrame {
 public:
  virtual ~IAppFrame() = default;
  // Loading, comparing, or showing a failure: a new pair must wait.
  virtual bool IsBusy() const = 0;
  // Loads the sides given a name (none: the side stays), then compares once;
  // false when a file could not be opened (the window has said so).
  virtual bool OpenSides(const std::string* left, const std::string* right) = 0;
  virtual void BringToFront() = 0;
};

// What start-up needs of a running window of the same user.
class IRunningInstance {
 public:
  virtual ~IRunningInstance() = default;
  // True when a running window took the names (or, with fewer than two, was
  // asked to come to the front): this process has nothing more to do.
  virtual bool HandOver(const std::string& left, const std::string& right) = 0;
};

class CTandrelApp {
 public:
  enum class Start {
    kHelp,            // --help: print HelpText() and end
    kVersion,         // --version: print VersionText() and end
    kTextComparison,  // no display: print what tandrel-diff prints
    kHandedOver,      // a running window took the names (or came to the front)
    kWindow,          // open a window of our own
  };

  // Reads the command line and decides. "--help" and "--version"
  // are the only options; every other argument is a file name (a file
  // really named "--help" is given as "./--help"). `running` is asked only
  // where there is a display; none: no running window could be reached.
  Start InitInstance(int argc, const char* const* argv, bool hasDisplay, IRunningInstance* running);

  static const char* HelpText();
  static std::string VersionText();
  // After kHandedOver: the line the starting process prints on standard
  // error, so that a start is not silent where the desktop refuses to raise
  // a window; empty when a pair was handed over.
  std::string HandOverNote() const;

  const std::string& LeftName() const { return left_; }
  const std::string& RightName() const { return right_; }

  // The new window opens the command line's files, both before one comparison.
  void OpenStartFiles(IAppFrame& frame) const;
  // Names handed over by another start: a pair is opened now, or queued
  // while the window is busy (a newer pair replaces a queued one). Fewer
  // than two names only bring the window to the front; nothing is opened.
  void OnHandOver(const HandOverMessage& message, IAppFrame& frame);
  // The window finished its work: the queued pair, if any, is opened.
  void OnFrameIdle(IAppFrame& frame);
  bool HasQueuedPair() const { return queued_.has_value(); }

 private:
  std::string left_;
  std::string right_;
  std::optional<HandOverMessage> queued_;
};

}  // namespace tandrel
