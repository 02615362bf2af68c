// The left-file flag: a small file in the private runtime folder, locked by its holder.
#include "platform/selected_flag.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>

namespace tandrel {
namespace {

constexpr std::string_view kHeldLine = "held\n";
constexpr std::string_view kPlainLine = "plain\n";
constexpr size_t kLongestName = PATH_MAX - 1;

// The locks this process holds, by flag path. Only these are ever released here.
std::mutex holdsMutex;
std::map<std::string, int>& OwnHolds() {
  static std::map<std::string, int> holds;
  return holds;
}

void ReleaseOwnHold(const std::string& path) {
  std::lock_guard<std::mutex> guard(holdsMutex);
  auto& holds = OwnHolds();
  if (auto found = holds.find(path); found != holds.end()) {
    ::close(found->second);
    holds.erase(found);
  }
}

void KeepOwnHold(const std::string& path, int fd) {
  std::lock_guard<std::mutex> guard(holdsMutex);
  auto& holds = OwnHolds();
  if (auto found = holds.find(path); found != holds.end()) ::close(found->second);
  holds[path] = fd;
}

// A name for a file of this process that no other call uses.
std::string PrivateName(const std::string& folder, const char* purpose) {
  static std::atomic<unsigned> counter{0};
  return folder + "/." + kSelectedFlagName + "." + purpose + "." + std::to_string(::getpid()) + "." +
         std::to_string(counter++);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The left name in the flag file at `path`, when the file is well-formed and
// still in force: plain, or held by a live process.
std::optional<std::string> ReadFlagFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string content(kPlainLine.size() + kLongestName + 1, '\0');
  size_t size = 0;
  for (;;) {
    const ssize_t got = ::read(fd, content.data() + size, content.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    size += static_cast<size_t>(got);
    if (size == content.size()) break;
  }
  content.resize(size);

  std::optional<std::string> name;
  const bool held = content.starts_with(kHeldLine);
  if (held || content.starts_with(kPlainLine)) {
    name = content.substr(held ? kHeldLine.size() : kPlainLine.size());
    if (name->empty() || name->size() > kLongestName || name->find('\0') != std::string::npos) name.reset();
  }
  // A held flag whose lock can be had has lost its holder.
  if (name && held) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) name.reset();
  }
  ::close(fd);
  return name;
}

}  // namespace

CSelectedFlag::CSelectedFlag(std::string folder) : folder_(std::move(folder)), path_(folder_ + "/" + kSelectedFlagName) {}

bool CSelectedFlag::IsSet() const { return Peek().has_value(); }

std::optional<std::string> CSelectedFlag::Peek() const { return ReadFlagFile(path_); }

bool CSelectedFlag::Store(const std::string& fullName, FlagHold hold) {
  if (fullName.empty() || fullName.size() > kLongestName || fullName.find('\0') != std::string::npos) return false;
  const std::string temporary = PrivateName(folder_, "new");
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool held = hold == FlagHold::kHeld;
  const bool written = (!held || ::flock(fd, LOCK_EX | LOCK_NB) == 0) &&
                       WriteAll(fd, held ? kHeldLine : kPlainLine) && WriteAll(fd, fullName) &&
                       ::rename(temporary.c_str(), path_.c_str()) == 0;
  if (!written) {
    ::unlink(temporary.c_str());
    ::close(fd);
    return false;
  }
  if (held) {
    KeepOwnHold(path_, fd);
  } else {
    ::close(fd);
    ReleaseOwnHold(path_);
  }
  return true;
}

std::optional<std::string> CSelectedFlag::Take() {
  // Renaming the file away first makes the taking atomic between processes.
  const std::string taken = PrivateName(folder_, "taken");
  if (::rename(path_.c_str(), taken.c_str()) != 0) return std::nullopt;
  std::optional<std::string> name = ReadFlagFile(taken);
  ::unlink(taken.c_str());
  ReleaseOwnHold(path_);
  return name;
}

}  // namespace tandrel
