#include "platform/settings_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/settings_file.h"

namespace tandrel {
namespace {

constexpr size_t kMaxFileBytes = 16u << 20;  // far above any real store

enum class FileState { kMissing, kGood, kDamaged, kUnreadable };

struct FileContent {
  FileState state = FileState::kMissing;
  SettingsEntries entries;
  std::string reason;  // kUnreadable: why
  std::string damagedBytes;  // kDamaged: the file as it was read
  CSettingsStore::FileIdentity identity;  // kGood, kDamaged: the file read
};

CSettingsStore::FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

// Reads and parses the whole file. A file that cannot be read is reported as
// such, never as missing: writing over it would lose it.
FileContent ReadFileContent(const std::string& path) {
  FileContent content;
  if (path.empty()) return content;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) {
      content.state = FileState::kUnreadable;
      content.reason = std::strerror(errno);
    }
    return content;
  }
  struct stat info {};
  std::string bytes;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    content.reason = "not a regular file";
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        content.reason = std::strerror(errno);
        break;
      }
      bytes.append(buffer, static_cast<size_t>(n));
      if (bytes.size() > kMaxFileBytes) {
        content.reason = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        break;
      }
    }
  }
  ::close(fd);
  if (!content.reason.empty()) {
    content.state = FileState::kUnreadable;
    return content;
  }
  ParsedSettings parsed = ParseSettingsText(bytes);
  content.entries = std::move(parsed.entries);
  content.state = parsed.badLines ? FileState::kDamaged : FileState::kGood;
  if (parsed.badLines) content.damagedBytes = std::move(bytes);
  content.identity = IdentityOf(info);
  return content;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates the folders above path, private to the user where they are new.
void MakeParentFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  }
}

bool FileHolds(const std::string& path, const std::string& bytes) {
  std::string held;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) == bytes.size()) {
    held.resize(bytes.size());
    size_t done = 0;
    while (done < held.size()) {
      const ssize_t n = ::read(fd, held.data() + done, held.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    held.resize(done);
  }
  ::close(fd);
  return held.size() == bytes.size() && held == bytes;
}

// Keeps the damaged file as "<file>.damaged", "<file>.damaged-2", ...: a name
// no earlier copy has, so no damaged file ever replaces another; a content
// already kept under one of those names is not kept again (a write that
// keeps failing would otherwise leave a copy each time). The original stays
// in place (a second link) until the new file replaces it.
bool KeepDamagedCopy(const std::string& path, const std::string& bytes) {
  for (int n = 1; n < 10000; ++n) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
    // literal added to a temporary string here.
    std::string aside = path + ".damaged";
    if (n > 1) aside.append("-").append(std::to_string(n));
    if (::link(path.c_str(), aside.c_str()) == 0) return true;
    if (errno == EEXIST) {
      if (FileHolds(aside, bytes)) return true;
      continue;
    }
    // A file system without hard links: move it, never over another file.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// The file that a write replaces: the settings file, or where it links to
// (the link stays a link). A link whose target does not exist yet names the
// file to create.
std::string WriteTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return target;
    link.resize(static_cast<size_t>(n));
    if (link[0] == '/') target = link;
    else target = target.substr(0, target.find_last_of('/') + 1) + link;
  }
  return target;
}

// Holds the advisory lock that serialises writers.
class WriteLock {
 public:
  explicit WriteLock(const std::string& path) {
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~WriteLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class AppendResult { kAppended, kWriteWhole, kFailed };

// Appends the lines of `changes` to `target`, the file as it was read or
// written last (`last`): a name given again keeps its place and takes the
// last value when the file is read, so a few changes cost a few lines instead
// of the whole file. Only values are appended (removing a name needs the file
// written whole), only to a file that ends its last line and would stay
// within `limit` bytes; otherwise kWriteWhole. A failed append is cut off
// again, leaving the file's lines as they were (kFailed, with errno set).
AppendResult AppendLines(const std::string& target, const CSettingsStore::FileIdentity& last, int64_t limit,
                         const std::vector<CSettingsStore::Change>& changes, CSettingsStore::FileIdentity& written) {
  SettingsEntries entries;
  for (const CSettingsStore::Change& change : changes) {
    if (!change.value) return AppendResult::kWriteWhole;
    entries.emplace_back(change.name, *change.value);
  }
  const std::string lines = FormatSettingsLines(entries);
  if (last.size <= 0 || last.size + int64_t(lines.size()) > limit) return AppendResult::kWriteWhole;
  const int fd = ::open(target.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return AppendResult::kWriteWhole;  // the whole write finds and says what is wrong
  struct stat info {};
  char end = 0;
  if (::fstat(fd, &info) != 0 || !(IdentityOf(info) == last) ||
      ::pread(fd, &end, 1, info.st_size - 1) != 1 || end != '\n') {
    ::close(fd);
    return AppendResult::kWriteWhole;
  }
  bool ok = WriteAll(fd, lines) && ::fsync(fd) == 0;
  const int error = errno;
  if (!ok && ::ftruncate(fd, info.st_size) != 0) {
    // The cut failed too: the next read finds the partial line and keeps the file aside.
  }
  if (ok && ::fstat(fd, &info) == 0) written = IdentityOf(info);
  else ok = false;
  ::close(fd);
  errno = error;
  return ok ? AppendResult::kAppended : AppendResult::kFailed;
}

CSettingsStore::Values ToValues(SettingsEntries entries) {
  CSettingsStore::Values values;
  for (auto& [name, value] : entries) values.insert_or_assign(std::move(name), std::move(value));
  return values;
}

}  // namespace

CSettingsStore::CSettingsStore() : path_(DefaultPath()) {}

CSettingsStore::CSettingsStore(std::string filePath) : path_(std::move(filePath)) {}

std::string CSettingsStore::DefaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    base = std::string(home) + "/.config";
  }
  return base + "/Quenwick/Tandrel.conf";
}

void CSettingsStore::NoteUnreadable(const std::string& reason) const {
  if (!memory_) memory_.emplace();
  if (problem_.empty())
    problem_ = "The settings file '" + path_ + "' cannot be read (" + reason +
               "). It is left as it is; settings changed now are kept only until the program ends.";
}

void CSettingsStore::NoteWriteFailure(const std::string& reason) const {
  if (problem_.empty())
    problem_ = "The settings could not be saved to '" + path_ + "' (" + reason +
               "). Settings changed now are kept only until the program ends, unless a later save succeeds.";
}

bool CSettingsStore::CachedValuesFresh() const {
  if (!cache_) return false;
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return cache_->missing && errno == ENOENT;
  return !cache_->missing && IdentityOf(info) == cache_->identity;
}

const CSettingsStore::Values& CSettingsStore::BaseValues() const {
  if (memory_) return *memory_;
  if (CachedValuesFresh()) return cache_->values;
  FileContent content = ReadFileContent(path_);
  if (content.state == FileState::kUnreadable) {
    NoteUnreadable(content.reason);
    return *memory_;
  }
  cache_ = CachedFile{content.identity, ToValues(std::move(content.entries)), content.state == FileState::kMissing,
                      content.state == FileState::kDamaged, content.identity.size};
  return cache_->values;
}

std::optional<CSettingsStore::Value> CSettingsStore::Read(std::string_view name) const {
  // The latest change of the name wins: an open batch's, then an unsaved write's.
  for (const std::vector<Change>* changes : {&pending_, &unsaved_})
    for (auto change = changes->rbegin(); change != changes->rend(); ++change)
      if (change->name == name) return change->value;
  const Values& values = BaseValues();
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

bool CSettingsStore::ReadString(std::string_view name, std::string& out, size_t capacity) const {
  std::optional<Value> value = Read(name);
  if (!value || value->type != ValueType::kString || value->text.size() + 1 > capacity) return false;
  out = std::move(value->text);
  return true;
}

bool CSettingsStore::ReadDWord(std::string_view name, uint32_t& out) const {
  std::optional<Value> value = Read(name);
  if (!value || value->type != ValueType::kDWord) return false;
  out = value->number;
  return true;
}

bool CSettingsStore::WriteString(std::string_view name, std::string_view text) {
  return Write(name, Value{ValueType::kString, std::string(text), 0});
}

bool CSettingsStore::WriteEmpty(std::string_view name) { return Write(name, Value{}); }

bool CSettingsStore::WriteDWord(std::string_view name, uint32_t number) {
  return Write(name, Value{ValueType::kDWord, {}, number});
}

bool CSettingsStore::Delete(std::string_view name) { return Write(name, std::nullopt); }

bool CSettingsStore::Write(std::string_view name, std::optional<Value> value) {
  return Apply({Change{std::string(name), std::move(value)}});
}

bool CSettingsStore::Apply(const std::vector<Change>& changes) {
  if (path_.empty()) return false;
  for (const Change& change : changes)
    if (change.name.empty()) return false;
  if (batchDepth_ > 0) {
    pending_.insert(pending_.end(), changes.begin(), changes.end());
    return true;
  }
  return Replace(changes);
}

bool CSettingsStore::Replace(const std::vector<Change>& newChanges) {
  if (newChanges.empty()) return true;
  if (memory_) {
    SettingsEntries entries(memory_->begin(), memory_->end());
    ApplySettingsChanges(entries, newChanges);
    *memory_ = ToValues(std::move(entries));
    return true;
  }
  // Changes an earlier write could not save go with this one.
  std::vector<Change> changes = std::move(unsaved_);
  unsaved_.clear();
  changes.insert(changes.end(), newChanges.begin(), newChanges.end());
  const auto failed = [&](const std::string& reason) {
    NoteWriteFailure(reason);
    unsaved_ = std::move(changes);
    return false;
  };

  MakeParentFolders(path_);
  WriteLock lock(path_);
  if (!lock.Held()) return failed(std::strerror(errno));

  const std::string target = WriteTarget(path_);
  std::string bytes;
  // The values read last are changed where they are (a large file's values
  // are neither copied nor indexed again); a write that fails drops them.
  const bool fromCache = CachedValuesFresh() && !cache_->damaged;
  FileContent content;
  if (fromCache && !cache_->missing) {
    CSettingsStore::FileIdentity written;
    const int64_t limit = 2 * std::max<int64_t>(cache_->wholeSize, 4096);
    switch (AppendLines(target, cache_->identity, limit, changes, written)) {
      case AppendResult::kAppended:
        ApplySettingsChanges(cache_->values, changes);
        cache_->identity = written;
        return true;
      case AppendResult::kFailed: {
        const int error = errno;
        cache_.reset();
        return failed(std::strerror(error));
      }
      case AppendResult::kWriteWhole:
        break;
    }
  }
  if (fromCache) {
    ApplySettingsChanges(cache_->values, changes);
    bytes = FormatSettingsText(cache_->values, size_t(std::max<int64_t>(cache_->identity.size, 0)) + 4096);
  } else {
    // A damaged file is read again for its bytes, to keep them aside.
    content = ReadFileContent(path_);
    if (content.state == FileState::kUnreadable) {
      NoteUnreadable(content.reason);
      return Replace(changes);  // into memory
    }
    // Keep what could not be read for the user rather than drop it.
    if (content.state == FileState::kDamaged && !KeepDamagedCopy(target, content.damagedBytes))
      return failed("the damaged file could not be kept aside: " + std::string(std::strerror(errno)));
    ApplySettingsChanges(content.entries, changes);
    bytes = FormatSettingsText(content.entries);
  }

  std::string temp = target + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failed(std::strerror(errno));
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    cache_.reset();
    return failed(std::strerror(error));
  }
  // Writers hold the lock, so the file found now is the one just written.
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) {
    cache_.reset();
  } else if (fromCache) {
    cache_->identity = IdentityOf(info);
    cache_->missing = false;
    cache_->wholeSize = int64_t(bytes.size());
  } else {
    cache_ = CachedFile{IdentityOf(info), ToValues(std::move(content.entries)), false, false, int64_t(bytes.size())};
  }
  return true;
}

CSettingsStore::Batch::Batch(CSettingsStore& store) : store_(store) { ++store_.batchDepth_; }

CSettingsStore::Batch::~Batch() {
  if (--store_.batchDepth_ > 0) return;
  std::vector<Change> changes = std::move(store_.pending_);
  store_.pending_.clear();
  store_.Replace(changes);
}

std::string CSettingsStore::TakeProblem() {
  if (problemTaken_ || problem_.empty()) return {};
  problemTaken_ = true;
  return problem_;
}

}  // namespace tandrel
