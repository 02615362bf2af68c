#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output_sink.h"

namespace tandrel {

// Streaming JSON writer: keys and values in order, commas and indentation
// handled here, written to the sink as they come. Nesting is tracked on the
// writer's own stack, and indentation stops growing at kMaxIndentLevels:
// containers opened deeper than that are written on one line (but for
// arrays of lines), so that any depth costs linear time and output. Strings
// are made valid UTF-8 (each byte that is not part of a valid sequence
// becomes U+FFFD) and escaped.
class JsonWriter {
 public:
  explicit JsonWriter(OutputSink& out, bool pretty = true) : out_(out), pretty_(pretty) {}

  JsonWriter& BeginObject();
  // An object of a few scalars kept on one line, e.g. {"id": 0, "bytes": 2}.
  JsonWriter& BeginInlineObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  // An array whose items start on lines of their own at any depth (a tree's
  // children, so that a deep tree still has one line per node).
  JsonWriter& BeginArrayOfLines();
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

  bool NextLevelInline() const;
  void Open(char bracket, bool isObject, bool inlineItems);
  void BeforeValue();
  void WriteEscaped(std::string_view text);
  void NewLine();

  OutputSink& out_;
  std::string scratch_;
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
