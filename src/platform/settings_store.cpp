#include "platform/settings_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
};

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

// Keeps the damaged file as "<file>.damaged", "<file>.damaged-2", ...: a name
// no earlier copy has, so no damaged file ever replaces another. The original
// stays in place (a second link) until the new file replaces it.
bool KeepDamagedCopy(const std::string& path) {
  for (int n = 1; n < 10000; ++n) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
    // literal added to a temporary string here.
    std::string aside = path + ".damaged";
    if (n > 1) aside.append("-").append(std::to_string(n));
    if (::link(path.c_str(), aside.c_str()) == 0) return true;
    if (errno == EEXIST) continue;
    // A file system without hard links: move it, never over another file.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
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

CSettingsStore::Values CSettingsStore::ReadAll() const {
  Values values;
  if (memory_) {
    values = *memory_;
  } else {
    FileContent content = ReadFileContent(path_);
    if (content.state == FileState::kUnreadable) {
      NoteUnreadable(content.reason);
    } else {
      values = ToValues(std::move(content.entries));
    }
  }
  for (const Change& change : pending_) {
    if (change.value) {
      values.insert_or_assign(change.name, *change.value);
    } else if (auto it = values.find(change.name); it != values.end()) {
      values.erase(it);
    }
  }
  return values;
}

std::optional<CSettingsStore::Value> CSettingsStore::Read(std::string_view name) const {
  Values values = ReadAll();
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return std::move(it->second);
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

bool CSettingsStore::Replace(const std::vector<Change>& changes) {
  if (changes.empty()) return true;
  if (memory_) {
    SettingsEntries entries(memory_->begin(), memory_->end());
    ApplySettingsChanges(entries, changes);
    *memory_ = ToValues(std::move(entries));
    return true;
  }
  MakeParentFolders(path_);
  WriteLock lock(path_);
  if (!lock.Held()) return false;

  FileContent content = ReadFileContent(path_);
  if (content.state == FileState::kUnreadable) {
    NoteUnreadable(content.reason);
    return Replace(changes);  // into memory
  }
  // Keep what could not be read for the user rather than drop it.
  if (content.state == FileState::kDamaged && !KeepDamagedCopy(path_)) return false;
  ApplySettingsChanges(content.entries, changes);
  const std::string bytes = FormatSettingsText(content.entries);

  std::string temp = path_ + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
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
