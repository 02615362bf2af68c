// The hand-over channel: listener and sender over a local sequenced-packet socket.
#include "platform/hand_over.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tandrel {
namespace {

constexpr size_t kGreetingSize = sizeof(kHandOverGreeting) - 1;

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred credentials;
  socklen_t size = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
         credentials.uid == ::getuid();
}

// Waits until `fd` is readable or the deadline passes.
bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0) return (entry.revents & POLLIN) != 0;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Receives one packet of at most `capacity` bytes; -1 for an error, and for a
// packet larger than `capacity` (it arrives cut: MSG_TRUNC).
ssize_t ReceivePacket(int fd, void* buffer, size_t capacity) {
  iovec part{buffer, capacity};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  ssize_t received;
  do {
    received = ::recvmsg(fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  } while (received < 0 && errno == EINTR);
  if (received < 0 || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) return -1;
  return received;
}

bool SendPacket(int fd, const void* data, size_t size) {
  ssize_t sent;
  do {
    sent = ::send(fd, data, size, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(size);
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::string HandOverSocketPath(const std::string& folder) { return folder + "/" + kHandOverSocketName; }

CHandOverListener::~CHandOverListener() { Close(); }

void CHandOverListener::Close() {
  CloseFd(listenFd_);
  CloseFd(lockFd_);
}

bool CHandOverListener::Open(const std::string& folder) {
  Close();
  error_.clear();
  const std::string socketPath = HandOverSocketPath(folder);
  sockaddr_un address;
  if (folder.empty() || !MakeAddress(socketPath, address)) {
    error_ = "the socket name '" + socketPath + "' is empty or too long";
    return false;
  }

  // The lock file says whether a live instance owns the socket: the lock
  // goes with its holder, so a socket found without it is a leftover.
  const std::string lockPath = socketPath + ".lock";
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd_ < 0) {
    error_ = "cannot open '" + lockPath + "': " + std::strerror(errno);
    return false;
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    error_ = "another instance listens at '" + socketPath + "'";
    CloseFd(lockFd_);
    return false;
  }

  struct stat info;
  if (::lstat(socketPath.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) {
      error_ = "'" + socketPath + "' exists and is not a socket";
      Close();
      return false;
    }
    ::unlink(socketPath.c_str());
  }

  listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 64) != 0) {
    error_ = "cannot listen at '" + socketPath + "': " + std::strerror(errno);
    Close();
    return false;
  }
  return true;
}

namespace {

// A greeted sender whose block has not arrived yet.
struct PendingSender {
  int fd = -1;
  std::chrono::steady_clock::time_point deadline;
};

// Takes one sender waiting on `listenFd` and greets it; -1 when none waits,
// or when it is not of this user or cannot be greeted.
int AcceptAndGreet(int listenFd) {
  int peer = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (peer < 0) return -1;
  if (!PeerIsThisUser(peer) || !SendPacket(peer, kHandOverGreeting, kGreetingSize)) CloseFd(peer);
  return peer;
}

// Reads a greeted sender's block; nullopt for a block of the wrong size or
// with a slot lacking its NUL.
std::optional<HandOverMessage> ReadBlock(int peer) {
  char block[kHandOverBlockSize + 1];
  if (ReceivePacket(peer, block, sizeof block) != static_cast<ssize_t>(kHandOverBlockSize)) return std::nullopt;
  const char* left = block;
  const char* right = block + kHandOverSlotSize;
  if (!std::memchr(left, 0, kHandOverSlotSize) || !std::memchr(right, 0, kHandOverSlotSize)) return std::nullopt;
  return HandOverMessage{left, right};
}

// The early reply: the names were taken and the sender may end.
void Reply(int peer) {
  const char reply = 0;
  SendPacket(peer, &reply, 1);
}

void Signal(int eventFd) {
  const uint64_t one = 1;
  while (::write(eventFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void Drain(int eventFd) {
  uint64_t count;
  while (::read(eventFd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::optional<HandOverMessage> CHandOverListener::AcceptOne(int timeoutMs) {
  if (listenFd_ < 0) return std::nullopt;
  int peer = AcceptAndGreet(listenFd_);
  if (peer < 0) return std::nullopt;
  std::optional<HandOverMessage> result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  if (WaitReadable(peer, deadline)) result = ReadBlock(peer);
  if (result) Reply(peer);
  CloseFd(peer);
  return result;
}

CHandOverReceiver::~CHandOverReceiver() { Stop(); }

bool CHandOverReceiver::Start(const std::string& folder, int timeoutMs) {
  Stop();
  if (!listener_.Open(folder)) {
    error_ = listener_.Error();
    return false;
  }
  notifyFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (notifyFd_ < 0 || stopFd_ < 0) {
    error_ = std::string("cannot make an event counter: ") + std::strerror(errno);
    Stop();
    return false;
  }
  try {
    thread_ = std::thread([this, timeoutMs] { Run(timeoutMs); });
  } catch (const std::system_error& e) {
    error_ = std::string("cannot start the receiving thread: ") + e.what();
    Stop();
    return false;
  }
  return true;
}

void CHandOverReceiver::Stop() {
  if (thread_.joinable()) {
    Signal(stopFd_);
    thread_.join();
  }
  listener_.Close();
  CloseFd(notifyFd_);
  CloseFd(stopFd_);
}

std::vector<HandOverMessage> CHandOverReceiver::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (notifyFd_ >= 0) Drain(notifyFd_);
  return std::exchange(received_, {});
}

void CHandOverReceiver::Deliver(HandOverMessage message) {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.push_back(std::move(message));
  Signal(notifyFd_);
}

void CHandOverReceiver::Run(int timeoutMs) {
  std::vector<PendingSender> pending;
  std::vector<pollfd> watched;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    // Senders past their time are dropped; they then start their own window.
    std::erase_if(pending, [&](PendingSender& sender) {
      if (sender.deadline > now) return false;
      CloseFd(sender.fd);
      return true;
    });
    int waitMs = -1;
    for (const PendingSender& sender : pending) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(sender.deadline - now).count();
      if (waitMs < 0 || left < waitMs) waitMs = static_cast<int>(left);
    }
    watched.clear();
    watched.push_back({stopFd_, POLLIN, 0});
    watched.push_back({listener_.ListeningFd(), POLLIN, 0});
    for (const PendingSender& sender : pending) watched.push_back({sender.fd, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), waitMs) < 0 && errno != EINTR) break;
    if (watched[0].revents != 0) break;
    // Answered or broken senders leave the list; the others keep waiting.
    for (size_t i = 2; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      PendingSender& sender = pending[i - 2];
      // Queued before the reply, so the names are there once the sender ends.
      if (std::optional<HandOverMessage> message = ReadBlock(sender.fd)) {
        Deliver(std::move(*message));
        Reply(sender.fd);
      }
      CloseFd(sender.fd);
    }
    std::erase_if(pending, [](const PendingSender& sender) { return sender.fd < 0; });
    if (watched[1].revents != 0) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      for (int peer; (peer = AcceptAndGreet(listener_.ListeningFd())) >= 0;) pending.push_back({peer, deadline});
    }
  }
  for (PendingSender& sender : pending) CloseFd(sender.fd);
}

CRunningInstance& CRunningInstance::operator=(CRunningInstance&& other) noexcept {
  if (this != &other) {
    CloseFd(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

CRunningInstance::~CRunningInstance() { CloseFd(fd_); }

std::optional<CRunningInstance> FindRunningInstance(const std::string& folder, int timeoutMs) {
  sockaddr_un address;
  if (folder.empty() || !MakeAddress(HandOverSocketPath(folder), address)) return std::nullopt;
  CRunningInstance instance(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  if (instance.Fd() < 0) return std::nullopt;
  // A listener whose queue is full makes connect wait; bound that wait too.
  timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(instance.Fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  if (::connect(instance.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      !PeerIsThisUser(instance.Fd()) || !WaitReadable(instance.Fd(), deadline))
    return std::nullopt;
  char greeting[kGreetingSize + 1];
  if (ReceivePacket(instance.Fd(), greeting, sizeof greeting) != static_cast<ssize_t>(kGreetingSize) ||
      std::memcmp(greeting, kHandOverGreeting, kGreetingSize) != 0)
    return std::nullopt;
  return instance;
}

bool HandOver(CRunningInstance& instance, const std::string& left, const std::string& right, int timeoutMs) {
  char block[kHandOverBlockSize] = {};
  // With fewer than two names the block stays empty: the instance only comes
  // to the front, and a lone name is dropped rather than replacing a side of
  // the comparison on screen.
  const bool pair = !left.empty() && !right.empty();
  const std::string* names[2] = {&left, &right};
  for (size_t slot = 0; pair && slot < 2; ++slot) {
    const std::string name = AbsoluteFileName(*names[slot]);
    if (name.empty() || name.size() >= kHandOverSlotSize) return false;
    std::memcpy(block + slot * kHandOverSlotSize, name.data(), name.size());
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char reply;
  return instance.Fd() >= 0 && SendPacket(instance.Fd(), block, sizeof block) &&
         WaitReadable(instance.Fd(), deadline) && ReceivePacket(instance.Fd(), &reply, 1) == 1;
}

}  // namespace tandrel
