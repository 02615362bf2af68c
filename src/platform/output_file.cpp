#include "platform/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tandrel {

namespace {

// The temporary files being written, for the signal handler: a slot is
// taken (1), filled, then armed (2); the handler reads armed slots only.
struct PendingOutput {
  std::atomic<int> state{0};
  int folder = -1;
  char name[NAME_MAX + 1] = {};
};
constexpr int kPendingSlots = 64;
PendingOutput g_pending[kPendingSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

int ArmPending(int folder, const std::string& name) {
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    int expected = 0;
    if (!g_pending[slot].state.compare_exchange_strong(expected, 1)) continue;
    g_pending[slot].folder = folder;
    std::memcpy(g_pending[slot].name, name.c_str(), name.size() + 1);
    g_pending[slot].state.store(2, std::memory_order_release);
    return slot;
  }
  return -1;  // every slot in use: this file is only not removed on a signal
}

void DisarmPending(int slot) {
  if (slot >= 0) g_pending[slot].state.store(0, std::memory_order_release);
}

extern "C" void RemovePendingAndEnd(int signal) {
  const int saved = errno;
  for (PendingOutput& pending : g_pending)
    if (pending.state.load(std::memory_order_acquire) == 2) ::unlinkat(pending.folder, pending.name, 0);
  ::signal(signal, SIG_DFL);
  errno = saved;
  ::raise(signal);  // delivered with the default action once this handler returns
}

// Another user who owns a folder everybody may write into can swap what is
// written there; root's sticky folders protect each user's entries.
bool TrustedFolder(const struct stat& info) {
  if (info.st_uid == ::geteuid() || (info.st_mode & S_IWOTH) == 0) return true;
  return info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0;
}

// Said after the folder's name.
const char kForeignFolder[] = "belongs to another user and everybody may write into it; choose a folder of your own";

// Enters (making it when `create` and missing) the folder `name` below the
// open folder `at`; follows a link only when `followLinks`.
int EnterFolder(int at, const std::string& name, bool create, bool followLinks) {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
  int folder = ::openat(at, name.c_str(), flags);
  if (folder < 0 && errno == ENOENT && create) {
    if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
    folder = ::openat(at, name.c_str(), flags | O_NOFOLLOW);
  }
  return folder;
}

// Walks `relative` down from the open folder `start` (taken over), checking
// every folder entered. Returns the last one, or -1 with `reason`/`refused`.
int WalkDown(int start, const std::string& startPath, const std::string& relative, bool create, bool followLinks,
             std::string& reason, std::string& refused) {
  int folder = start;
  std::string shown = startPath;
  size_t begin = 0;
  while (true) {
    struct stat info;
    if (::fstat(folder, &info) != 0) {
      reason = std::strerror(errno);
      ::close(folder);
      return -1;
    }
    if (!TrustedFolder(info)) {
      reason = kForeignFolder;
      refused = shown;
      ::close(folder);
      return -1;
    }
    while (begin < relative.size() && relative[begin] == '/') ++begin;
    if (begin >= relative.size()) return folder;
    size_t end = relative.find('/', begin);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(begin, end - begin);
    begin = end;
    if (name == ".") continue;
    const int next = EnterFolder(folder, name, create, followLinks);
    const int error = errno;
    struct stat entry;
    const bool link = next < 0 && !followLinks && (error == ELOOP || error == ENOTDIR) &&
                      ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode);
    ::close(folder);
    if (next < 0) {
      reason = link ? "a link stands where a folder goes, and links are not followed here" : std::strerror(error);
      return -1;
    }
    folder = next;
    shown += (shown.empty() || shown.back() == '/' ? "" : "/") + name;
  }
}

// A name no other writer picks: the process, a counter and the clock.
std::string TemporaryName(const std::string& name, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%x.%x.%lx.part", static_cast<unsigned>(::getpid()),
                counter.fetch_add(1) + attempt, static_cast<unsigned long>(now.tv_nsec));
  // Room for the suffix within one name's length.
  const size_t keep = std::min(name.size(), size_t{NAME_MAX} - 1 - std::strlen(suffix));
  std::string temporary(1, '.');
  temporary.append(name, 0, keep).append(suffix);
  return temporary;
}

}  // namespace

COutputFolder::~COutputFolder() { Close(); }

void COutputFolder::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

bool COutputFolder::Open(const std::string& path, bool create, std::string& reason, std::string& refused) {
  Close();
  path_ = path;
  if (path.empty()) {
    reason = std::strerror(ENOENT);
    return false;
  }
  const bool absolute = path.front() == '/';
  const int start = ::open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (start < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // The path as given may pass links the user chose; the folders it enters are checked.
  descriptor_ = WalkDown(start, absolute ? "/" : ".", path, create, true, reason, refused);
  return descriptor_ >= 0;
}

bool COutputFolder::OpenBelow(const COutputFolder& parent, const std::string& relative, std::string& reason,
                              std::string& refused) {
  Close();
  path_ = parent.Path() + "/" + relative;
  const int start = ::fcntl(parent.Descriptor(), F_DUPFD_CLOEXEC, 0);
  if (start < 0) {
    reason = std::strerror(errno);
    return false;
  }
  descriptor_ = WalkDown(start, parent.Path(), relative, true, false, reason, refused);
  return descriptor_ >= 0;
}

COutputFile::~COutputFile() { Discard(); }

bool COutputFile::Create(const std::string& path, std::string& reason, std::string& refused) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!ownFolder_.Open(folder, false, reason, refused)) return false;
  return Create(ownFolder_, name, reason);
}

bool COutputFile::Create(const COutputFolder& folder, const std::string& name, std::string& reason) {
  Discard();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos || name.size() > NAME_MAX) {
    reason = name.empty() || name == "." || name == ".." ? std::strerror(EISDIR) : std::strerror(ENAMETOOLONG);
    return false;
  }
  folder_ = &folder;
  name_ = name;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryName(name, attempt);
    // Armed first, so that a signal arriving just after the file appears finds it.
    slot_ = ArmPending(folder.Descriptor(), temporary_);
    const int fd = ::openat(folder.Descriptor(), temporary_.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      stream_ = ::fdopen(fd, "wb");
      if (stream_) return true;
      reason = std::strerror(errno);
      ::close(fd);
      Discard();
      return false;
    }
    const int error = errno;
    DisarmPending(slot_);
    slot_ = -1;
    if (error != EEXIST) {
      reason = std::strerror(error);
      temporary_.clear();
      return false;
    }
  }
  reason = std::strerror(EEXIST);
  temporary_.clear();
  return false;
}

bool COutputFile::Commit(std::string& reason) {
  if (!stream_) {
    reason = std::strerror(EBADF);
    return false;
  }
  errno = 0;
  int error = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) error = errno != 0 ? errno : EIO;
  errno = 0;
  if (std::fclose(stream_) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  stream_ = nullptr;
  if (error == 0 && ::renameat(folder_->Descriptor(), temporary_.c_str(), folder_->Descriptor(), name_.c_str()) != 0)
    error = errno;
  if (error != 0) {
    reason = std::strerror(error);
    Discard();
    return false;
  }
  DisarmPending(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void COutputFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty() && folder_) ::unlinkat(folder_->Descriptor(), temporary_.c_str(), 0);
  DisarmPending(slot_);
  slot_ = -1;
  temporary_.clear();
}

void RemoveUnfinishedOutputsOnSignal() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    // A signal the caller ignores (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemovePendingAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace tandrel
