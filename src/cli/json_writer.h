#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// Streaming JSON writer: keys and values in order, commas and indentation
// handled here. Strings must be UTF-8; they are escaped as JSON requires.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, bool pretty = true) : out_(out), pretty_(pretty) {}

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  // An array of a few scalars kept on one line, e.g. [0, 0, 64, 48].
  JsonWriter& BeginInlineArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(std::string_view text);
  JsonWriter& Int(int64_t value);
  JsonWriter& Number(double value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // Shorthand for Key(key) followed by the value.
  template <typename T>
  JsonWriter& Field(std::string_view key, const T& value) {
    Key(key);
    return Value(value);
  }

 private:
  JsonWriter& Value(bool v) { return Bool(v); }
  JsonWriter& Value(const std::string& v) { return String(v); }
  JsonWriter& Value(std::string_view v) { return String(v); }
  JsonWriter& Value(const char* v) { return String(v); }
  JsonWriter& Value(double v) { return Number(v); }
  JsonWriter& Value(float v) { return Number(v); }
  template <typename T>
  JsonWriter& Value(T v) requires std::is_integral_v<T> { return Int(static_cast<int64_t>(v)); }

  void BeforeValue();
  void WriteEscaped(std::string_view text);
  void NewLine();

  std::string& out_;
  bool pretty_;
  struct Level {
    bool isObject;
    bool empty = true;
    bool inlineItems = false;
  };
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

}  // namespace tandrel
