#include "views/tandrel_app.h"

#include <utility>

#include "platform/tandrel_cmd_line.h"

namespace tandrel {

CTandrelApp::Start CTandrelApp::InitInstance(int argc, const char* const* argv, bool hasDisplay,
                                             IRunningInstance* running) {
  CTandrelCmdLine cmd;
  cmd.ParseCommandLine(argc, argv);
  left_ = cmd.LeftName();
  right_ = cmd.RightName();
  if (!hasDisplay) return Start::kTextComparison;
  if (running != nullptr && running->HandOver(left_, right_)) return Start::kHandedOver;
  return Start::kWindow;
}

void CTandrelApp::OpenStartFiles(IAppFrame& frame) const {
  if (left_.empty() && right_.empty()) return;
  frame.OpenSides(left_.empty() ? nullptr : &left_, right_.empty() ? nullptr : &right_);
}

void CTandrelApp::OnHandOver(const HandOverMessage& message, IAppFrame& frame) {
  if (message.IsActivation() || message.left.empty() || message.right.empty()) frame.BringToFront();
  if (message.IsActivation()) return;
  queued_ = message;
  OnFrameIdle(frame);
}

void CTandrelApp::OnFrameIdle(IAppFrame& frame) {
  if (!queued_ || frame.IsBusy()) return;
  // Taken off the queue first: opening may hand control to the event loop,
  // where a newer pair can arrive and queue itself.
  const HandOverMessage pair = std::move(*queued_);
  queued_.reset();
  frame.OpenSides(pair.left.empty() ? nullptr : &pair.left, pair.right.empty() ? nullptr : &pair.right);
}

}  // namespace tandrel
