#pragma once
// The per-user settings store: named values in the registry's model (a
// string, a 32-bit number, or a value with no data) kept in one file,
// $XDG_CONFIG_HOME/Quenwick/Tandrel.conf (default ~/.config/...).
//
// Nothing is cached: every call opens, reads or rewrites, and closes the
// file. Writes go to a temporary file that replaces the old one, under an
// advisory lock, so concurrent processes never see half a file. A missing
// or unreadable file reads as empty; a damaged one reads as empty too and is
// kept aside as "<file>.damaged" by the next write. No call throws.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

class CSettingsStore {
 public:
  enum class ValueType { kNone, kString, kDWord };
  struct Value {
    ValueType type = ValueType::kNone;
    std::string text;     // kString: the text without its terminating zero
    uint32_t number = 0;  // kDWord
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

 private:
  bool Update(std::string_view name, const Value* value);
  std::string path_;
};

}  // namespace tandrel
