#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tandrel {
namespace {

// The file holds one value a line: NAME=TYPE:DATA, TYPE being s (string),
// d (32-bit number in hex) or n (no data). Backslash, line breaks, tabs,
// other control bytes and, in names, "=" are written as escapes, so any
// bytes survive a round trip; bytes from 0x80 up stay as they are.
constexpr char kHeader[] = "# Tandrel settings: NAME=s:TEXT, NAME=d:HEX or NAME=n:\n";
constexpr size_t kMaxFileBytes = 16u << 20;  // far above any real store

using Entries = std::vector<std::pair<std::string, CSettingsStore::Value>>;

void Escape(std::string_view in, bool isName, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  for (unsigned char c : in) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || (isName && c == '=')) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (i + 2 >= in.size()) return false;
        int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool ParseLine(std::string_view line, Entries& entries) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos || eq == 0 || line.size() < eq + 3 || line[eq + 2] != ':') return false;
  std::string name;
  if (!Unescape(line.substr(0, eq), name)) return false;
  std::string_view data = line.substr(eq + 3);
  CSettingsStore::Value value;
  switch (line[eq + 1]) {
    case 's':
      value.type = CSettingsStore::ValueType::kString;
      if (!Unescape(data, value.text)) return false;
      break;
    case 'n':
      if (!data.empty()) return false;
      value.type = CSettingsStore::ValueType::kNone;
      break;
    case 'd': {
      if (data.empty() || data.size() > 8) return false;
      uint32_t number = 0;
      for (char c : data) {
        int digit = HexDigit(c);
        if (digit < 0) return false;
        number = number * 16 + static_cast<uint32_t>(digit);
      }
      value.type = CSettingsStore::ValueType::kDWord;
      value.number = number;
      break;
    }
    default: return false;
  }
  for (auto& entry : entries) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return true;
    }
  }
  entries.emplace_back(std::move(name), std::move(value));
  return true;
}

enum class FileState { kMissing, kGood, kDamaged };

// Reads and parses the whole file; a missing or unreadable file is empty.
FileState ReadEntries(const std::string& path, Entries& entries) {
  entries.clear();
  if (path.empty()) return FileState::kMissing;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileState::kMissing;
  std::string bytes;
  char buffer[8192];
  ssize_t n;
  bool failed = false;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > kMaxFileBytes) {
      failed = true;
      break;
    }
  }
  ::close(fd);
  if (failed) return FileState::kDamaged;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (!ParseLine(line, entries)) {
      entries.clear();
      return FileState::kDamaged;
    }
  }
  return FileState::kGood;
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

std::optional<CSettingsStore::Value> CSettingsStore::Read(std::string_view name) const {
  Entries entries;
  if (ReadEntries(path_, entries) != FileState::kGood) return std::nullopt;
  for (auto& entry : entries) {
    if (entry.first == name) return std::move(entry.second);
  }
  return std::nullopt;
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
  Value value{ValueType::kString, std::string(text), 0};
  return Update(name, &value);
}

bool CSettingsStore::WriteEmpty(std::string_view name) {
  Value value;
  return Update(name, &value);
}

bool CSettingsStore::WriteDWord(std::string_view name, uint32_t number) {
  Value value{ValueType::kDWord, {}, number};
  return Update(name, &value);
}

bool CSettingsStore::Delete(std::string_view name) { return Update(name, nullptr); }

bool CSettingsStore::Update(std::string_view name, const Value* value) {
  if (path_.empty() || name.empty()) return false;
  MakeParentFolders(path_);
  WriteLock lock(path_);
  if (!lock.Held()) return false;

  Entries entries;
  if (ReadEntries(path_, entries) == FileState::kDamaged) {
    // Keep what cannot be read for the user rather than overwrite it.
    std::rename(path_.c_str(), (path_ + ".damaged").c_str());
  }
  bool found = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].first != name) continue;
    found = true;
    if (value != nullptr) {
      entries[i].second = *value;
    } else {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    break;
  }
  if (!found) {
    if (value == nullptr) return true;
    entries.emplace_back(std::string(name), *value);
  }

  std::string bytes = kHeader;
  for (const auto& [entryName, entry] : entries) {
    Escape(entryName, true, bytes);
    switch (entry.type) {
      case ValueType::kString:
        bytes += "=s:";
        Escape(entry.text, false, bytes);
        break;
      case ValueType::kDWord: {
        char hex[12];
        std::snprintf(hex, sizeof hex, "%x", entry.number);
        bytes += "=d:";
        bytes += hex;
        break;
      }
      case ValueType::kNone:
        bytes += "=n:";
        break;
    }
    bytes += '\n';
  }

  std::string temp = path_ + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace tandrel
