#pragma once
// Single-instance hand-over: a second start of the program passes its two
// file names to the instance already running, over a per-user local socket
// "TandrelFileName" in the private runtime folder.
//
// Protocol (sequenced packets, so every message arrives whole or not at all):
//   instance -> sender  greeting kHandOverGreeting
//   sender -> instance  the 520-byte block: left name in bytes 0..259, right
//                       name in bytes 260..519, each NUL-terminated
//   instance -> sender  one byte 0, sent before the instance opens anything
// A block with both slots empty asks the instance only to come to the front;
// a sender with one name sends that empty block (the name is not opened).
// Both ends check that the peer runs as the same user.
//
// Use from the program's start-up:
//   const RuntimeFolder folder = PrivateRuntimeFolder();
//   if (auto instance = FindRunningInstance(folder.path))
//     if (HandOver(*instance, left, right)) return 0;      // the instance has it
//   ...create the window...
//   CHandOverListener listener;
//   if (listener.Open(folder.path)) {
//     // e.g. a QSocketNotifier(listener.ListeningFd(), QSocketNotifier::Read)
//     // whose activation calls listener.AcceptOne() and then, when it
//     // returns a message, raises the window or opens left, then right.
//   }
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/absolute_name.h"

namespace tandrel {

inline constexpr const char* kHandOverSocketName = "TandrelFileName";
inline constexpr const char kHandOverGreeting[] = "Tandrel hand-over 1";
inline constexpr size_t kHandOverSlotSize = 260;
inline constexpr size_t kHandOverBlockSize = 2 * kHandOverSlotSize;
// How long either side waits for the other before giving up.
inline constexpr int kHandOverTimeoutMs = 5000;

struct HandOverMessage {
  std::string left;
  std::string right;
  // No name: bring the window to the front and open nothing.
  bool IsActivation() const { return left.empty() && right.empty(); }
};

// `folder`/TandrelFileName.
std::string HandOverSocketPath(const std::string& folder);

// The running instance's side.
class CHandOverListener {
 public:
  CHandOverListener() = default;
  CHandOverListener(const CHandOverListener&) = delete;
  CHandOverListener& operator=(const CHandOverListener&) = delete;
  ~CHandOverListener();

  // Listens at HandOverSocketPath(folder). A socket left behind by an
  // instance that ended is replaced. False, with Error(), when another live
  // instance already listens there or the socket cannot be made.
  bool Open(const std::string& folder);
  void Close();
  bool IsOpen() const { return listenFd_ >= 0; }
  const std::string& Error() const { return error_; }

  // Readable when a sender is waiting; -1 when not open.
  int ListeningFd() const { return listenFd_; }

  // Takes one waiting sender (returns at once when none waits): checks its
  // user, greets it, reads its block within `timeoutMs`, replies and returns
  // the names. Senders of another user, senders that give up, and blocks of
  // the wrong size or with a slot lacking its NUL give nullopt.
  std::optional<HandOverMessage> AcceptOne(int timeoutMs = kHandOverTimeoutMs);

 private:
  int listenFd_ = -1;
  int lockFd_ = -1;
  std::string error_;
};

// Takes hand-overs on a thread of its own, many senders at a time, so that a
// sender that connects and stays silent never holds the window nor the
// senders behind it. Each sender is greeted, read within
// kHandOverTimeoutMs and answered as soon as its block has arrived; the
// names then wait in a queue until the window takes them.
class CHandOverReceiver {
 public:
  CHandOverReceiver() = default;
  CHandOverReceiver(const CHandOverReceiver&) = delete;
  CHandOverReceiver& operator=(const CHandOverReceiver&) = delete;
  ~CHandOverReceiver();

  // Listens at HandOverSocketPath(folder) (see CHandOverListener::Open) and
  // starts the thread; false, with Error(), when it cannot listen.
  bool Start(const std::string& folder, int timeoutMs = kHandOverTimeoutMs);
  void Stop();
  const std::string& Error() const { return error_; }
  // Readable while received names wait to be taken; -1 when not started.
  int NotifyFd() const { return notifyFd_; }
  // The names received so far, oldest first.
  std::vector<HandOverMessage> Take();

 private:
  void Run(int timeoutMs);
  void Deliver(HandOverMessage message);

  CHandOverListener listener_;
  std::string error_;
  int notifyFd_ = -1;  // eventfd: counts deliveries
  int stopFd_ = -1;    // eventfd: ends the thread
  std::mutex mutex_;
  std::vector<HandOverMessage> received_;
  std::thread thread_;
};

// A connection to a running instance that has answered the greeting.
class CRunningInstance {
 public:
  explicit CRunningInstance(int fd) : fd_(fd) {}
  CRunningInstance(CRunningInstance&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  CRunningInstance& operator=(CRunningInstance&& other) noexcept;
  CRunningInstance(const CRunningInstance&) = delete;
  CRunningInstance& operator=(const CRunningInstance&) = delete;
  ~CRunningInstance();
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Connects to the instance listening in `folder`. Only a peer of this user
// that sends the greeting within `timeoutMs` counts.
std::optional<CRunningInstance> FindRunningInstance(const std::string& folder,
                                                    int timeoutMs = kHandOverTimeoutMs);

// True when this process is to end: the instance took the names (or, with
// fewer than two names, was asked to come to the front; the names are
// dropped). False when this process should start its own window: a name
// that, made absolute against this process's working folder, does not fit
// in a slot (it is never cut), or no reply within `timeoutMs`.
bool HandOver(CRunningInstance& instance, const std::string& left, const std::string& right,
              int timeoutMs = kHandOverTimeoutMs);

}  // namespace tandrel
