#pragma once
// The per-user settings store: named values in the registry's model (a
// string, a 32-bit number, or a value with no data) kept in one file,
// $XDG_CONFIG_HOME/Quenwick/Tandrel.conf (default ~/.config/...).
//
// A read parses the file only when it changed since the store last read or
// wrote it (its inode, size and times say so); otherwise the values come from
// memory. Writes go to a temporary file that replaces the old one (or, where
// the settings file is a link, its target), under an advisory lock, so
// concurrent processes never see half a file. A Batch gathers the writes of
// one user action into one such replacement. A write that fails is said once
// (TakeProblem); its changes stay readable and go with the next write.
//
// What the file holds is never lost: a line that cannot be parsed loses that
// line only (the next write keeps the damaged original beside it, under a
// name of its own for each damaged content); a file that exists but cannot be read (no
// permission, a read error) is never replaced: the store says so once
// (TakeProblem) and keeps the values written from then on in memory. A
// missing file reads as empty. No call throws.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

class CSettingsStore {
 public:
  enum class ValueType { kNone, kString, kDWord };
  struct Value {
    ValueType type = ValueType::kNone;
    std::string text;     // kString: the text without its terminating zero
    uint32_t number = 0;  // kDWord
  };
  using Values = std::map<std::string, Value, std::less<>>;
  // What tells one version of the settings file from another.
  struct FileIdentity {
    uint64_t device = 0, inode = 0;
    int64_t size = -1, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
  };
  // One write: a value to set, or none to delete the name.
  struct Change {
    std::string name;
    std::optional<Value> value;
  };

  // The current user's store.
  CSettingsStore();
  // A store in the given file (tests, tools).
  explicit CSettingsStore(std::string filePath);

  // $XDG_CONFIG_HOME/Quenwick/Tandrel.conf, else $HOME/.config/Quenwick/Tandrel.conf;
  // empty when neither variable is set.
  static std::string DefaultPath();
  const std::string& Path() const { return path_; }

  // The whole value, whatever its type; nullopt when missing or unreadable.
  std::optional<Value> Read(std::string_view name) const;
  // A string value whose text with its terminating zero fits in capacity
  // bytes (the registry's fixed read buffers); false when missing, of
  // another type, or too long.
  bool ReadString(std::string_view name, std::string& out, size_t capacity = 260) const;
  bool ReadDWord(std::string_view name, uint32_t& out) const;

  bool WriteString(std::string_view name, std::string_view text);
  // A value that exists but holds no data.
  bool WriteEmpty(std::string_view name);
  bool WriteDWord(std::string_view name, uint32_t number);
  // True when the value is gone afterwards (also when it never existed).
  bool Delete(std::string_view name);
  // Several writes in one replacement of the file; later changes of a name win.
  bool Apply(const std::vector<Change>& changes);

  // Holds back the writes made while it lives and writes them in one
  // replacement when the outermost batch ends.
  class Batch {
   public:
    explicit Batch(CSettingsStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    CSettingsStore& store_;
  };

  // A sentence for the user the first time the file could not be read or
  // written (afterwards, and when all is well, empty).
  std::string TakeProblem();

 private:
  bool Write(std::string_view name, std::optional<Value> value);
  bool Replace(const std::vector<Change>& changes);
  void NoteUnreadable(const std::string& reason) const;
  void NoteWriteFailure(const std::string& reason) const;
  // The values of the file (or of memory, once the file was unreadable),
  // parsed again only when the file is not the one last read or written.
  const Values& BaseValues() const;
  bool CachedValuesFresh() const;
  struct CachedFile {
    FileIdentity identity;
    Values values;
    bool missing = false;  // no file: values empty
    bool damaged = false;  // lines were lost: the next write keeps the file aside
    // The file's size when last read or written whole: changes are appended
    // as lines until the file grows past twice that (or 8 KiB), then it is
    // written whole again.
    int64_t wholeSize = 0;
  };

  std::string path_;
  int batchDepth_ = 0;
  std::vector<Change> pending_;
  // Changes whose write failed: read as set, written with the next write.
  std::vector<Change> unsaved_;
  mutable std::optional<CachedFile> cache_;
  // Set once the file was found unreadable: from then on the values live here.
  mutable std::optional<Values> memory_;
  mutable std::string problem_;
  bool problemTaken_ = false;
};

}  // namespace tandrel
