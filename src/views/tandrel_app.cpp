/*
 * Decides at start-up how the program runs: help, version, a text comparison without a display,
 * handing the names to a running instance, or opening its own window. It keeps the parsed names
 * for OpenStartFiles. Pairs handed over from later starts are queued and opened one at a time when
 * the frame is idle.
 */
#include "views/tandrel_app.h"

#include <string_view>
#include <utility>

#include "platform/tandrel_cmd_line.h"

namespace tandrel {

const char* CTandrelApp::HelpText() {
  return "Usage: tandrel [LEFT.psd [RIGHT.psd]]\n"
         "Compares the layers of two Photoshop documents side by side in a window.\n"
         "\n"
         "  LEFT.psd RIGHT.psd  open the pair; with a Tandrel window already open, the\n"
         "                      pair is opened in that window and this start ends\n"
         "  LEFT.psd            open LEFT.psd on the left (an open window only comes\n"
         "                      to the front)\n"
         "  --version           print the version\n"
         "  --help              print this help\n"
         "\n"
         "Every other argument is a file name: a file named --help is given as ./--help.\n"
         "Without a display the text comparison of tandrel-diff is printed instead.\n";
}

std::string CTandrelApp::VersionText() { return std::string("tandrel ") + TANDREL_VERSION; }

std::string CTandrelApp::HandOverNote() const {
  // The note is empty for a full pair, since only then did the running window open the files.
  if (!left_.empty() && !right_.empty()) return {};
  return "tandrel: the open Tandrel window was brought to the front; start tandrel with two file names to "
         "compare a pair in it";
}

CTandrelApp::Start CTandrelApp::InitInstance(int argc, const char* const* argv, bool hasDisplay,
                                             IRunningInstance* running) {
  // Both flags are scanned before parsing and in separate loops, so --help wins over --version
  // whatever their order.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help") return Start::kHelp;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--version") return Start::kVersion;
  CTandrelCmdLine cmd;
  cmd.ParseCommandLine(argc, argv);
  left_ = cmd.LeftName();
  right_ = cmd.RightName();
  // Chosen before any running instance is asked; the names are still kept for the text comparison.
  if (!hasDisplay) return Start::kTextComparison;
  // A running window takes a pair; with fewer names it only comes to the
  // front, and the name is not opened anywhere.
  const bool pair = !left_.empty() && !right_.empty();
  // With fewer than two names, empty strings are handed over. A failed hand-over falls back to a
  // window of this start's own.
  if (running != nullptr && running->HandOver(pair ? left_ : std::string(), pair ? right_ : std::string()))
    return Start::kHandedOver;
  return Start::kWindow;
}

void CTandrelApp::OpenStartFiles(IAppFrame& frame) const {
  if (left_.empty() && right_.empty()) return;
  // A missing side is passed as null. The names are members, so the pointers stay valid through
  // the call.
  frame.OpenSides(left_.empty() ? nullptr : &left_, right_.empty() ? nullptr : &right_);
}

void CTandrelApp::OnHandOver(const HandOverMessage& message, IAppFrame& frame) {
  // A message missing either side only raises the window.
  if (message.left.empty() || message.right.empty()) {
    frame.BringToFront();
    return;
  }
  // queued_ holds only the latest pair: a newer arrival replaces one not yet opened.
  queued_ = message;
  OnFrameIdle(frame);
}

void CTandrelApp::OnFrameIdle(IAppFrame& frame) {
  // While the frame is busy, the pair stays queued for a later idle call.
  if (!queued_ || frame.IsBusy()) return;
  // Taken off the queue first: opening may hand control to the event loop,
  // where a newer pair can arrive and queue itself.
  const HandOverMessage pair = std::move(*queued_);
  queued_.reset();
  frame.OpenSides(pair.left.empty() ? nullptr : &pair.left, pair.right.empty() ? nullptr : &pair.right);
}

}  // namespace tandrel
