/*
 * Emits JSON to the sink token by token, keeping a stack of open containers. Every key, value and
 * opening bracket first passes through BeforeValue, which writes the separating comma and, in
 * containers not kept on one line, a line break indented by the stack depth. A key sets afterKey_
 * so that its value skips that step. Containers opened at kMaxIndentLevels depth or inside a
 * one-line container become one-line too. Each End call needs a matching Begin, since it reads the
 * top of the stack.
 */
#include "json_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "indentation.h"
#include "stream/text_encoding.h"

namespace tandrel {

void JsonWriter::NewLine() {
  if (!pretty_) return;
  out_.Put('\n');
  // The depth is capped here as well, so an array of lines opened past the limit stays at the
  // limit: 20 open levels still indent 32 spaces.
  out_.Spaces(IndentSpaces(static_cast<int>(std::min<size_t>(levels_.size(), kMaxIndentLevels))));
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // A top-level value needs no separator.
  if (levels_.empty()) return;
  Level& level = levels_.back();
  // The first item of a container gets no comma; later ones in a one-line container get ", " when
  // pretty, as in [0, 0, 64, 48].
  if (!level.empty) out_.Write(level.inlineItems && pretty_ ? ", " : ",");
  level.empty = false;
  if (!level.inlineItems) NewLine();
}

bool JsonWriter::NextLevelInline() const {
  // Once a container is inline, every container inside it is inline too, because its parent writes
  // no line breaks.
  return levels_.size() >= static_cast<size_t>(kMaxIndentLevels) || (!levels_.empty() && levels_.back().inlineItems);
}

void JsonWriter::Open(char bracket, bool isObject, bool inlineItems) {
  BeforeValue();
  out_.Put(bracket);
  levels_.push_back({isObject, true, inlineItems});
}

JsonWriter& JsonWriter::BeginObject() {
  Open('{', true, NextLevelInline());
  return *this;
}

JsonWriter& JsonWriter::BeginInlineObject() {
  Open('{', true, true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  const bool empty = levels_.back().empty;
  const bool inlineItems = levels_.back().inlineItems;
  levels_.pop_back();
  // An empty container closes straight after its bracket, as {}. A multi-line one puts the bracket
  // on its own line at the parent's indentation, which is why the level is popped first.
  if (!empty && !inlineItems) NewLine();
  out_.Put('}');
  // In pretty mode only a top-level object ends with a newline; arrays do not.
  if (levels_.empty() && pretty_) out_.Put('\n');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Open('[', false, NextLevelInline());
  return *this;
}

JsonWriter& JsonWriter::BeginArrayOfLines() {
  Open('[', false, false);
  return *this;
}

JsonWriter& JsonWriter::BeginInlineArray() {
  Open('[', false, true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  const bool empty = levels_.back().empty;
  const bool inlineItems = levels_.back().inlineItems;
  levels_.pop_back();
  if (!empty && !inlineItems) NewLine();
  out_.Put(']');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  WriteEscaped(key);
  out_.Write(pretty_ ? ": " : ":");
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  WriteEscaped(text);
  return *this;
}

void JsonWriter::WriteEscaped(std::string_view raw) {
  // The sanitized copy is kept in a member so that its buffer is reused across strings.
  scratch_ = SanitizeUtf8(raw);
  out_.Put('"');
  for (const char c : scratch_) {
    switch (c) {
      case '"': out_.Write("\\\""); break;
      case '\\': out_.Write("\\\\"); break;
      case '\n': out_.Write("\\n"); break;
      case '\r': out_.Write("\\r"); break;
      case '\t': out_.Write("\\t"); break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          out_.Write(escaped);
        } else {
          out_.Put(c);
        }
    }
  }
  out_.Put('"');
}

JsonWriter& JsonWriter::Int(int64_t value) {
  BeforeValue();
  out_.Write(std::to_string(value));
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  BeforeValue();
  if (!std::isfinite(value)) {
    out_.Write("null");  // JSON has no NaN or infinity
    return *this;
  }
  char text[32];
  // %.17g keeps enough digits for a double to read back exactly, e.g. 0.1 becomes
  // 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", value);
  out_.Write(text);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_.Write(value ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_.Write("null");
  return *this;
}

}  // namespace tandrel
