#include "change_output.h"

namespace tandrel {

namespace {

// UTF-8 text with its control characters (C0, DEL and C1) shown as '?'.
std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out += '?';
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string ChangeLine(const RowChange& change) {
  std::string line = change.property + ": ";
  if (!change.detail.empty())
    line += change.detail;
  else
    line += change.left + " \u2192 " + change.right;
  if (!change.counts) line += " (not counted)";
  return WithoutControls(line);
}

void WriteChangesJson(JsonWriter& json, const RowChanges& changes) {
  json.BeginArray();
  for (const RowChange& change : changes) {
    json.BeginObject()
        .Field("property", change.property)
        .Field("left", change.left)
        .Field("right", change.right)
        .Field("counts", change.counts);
    json.Key("detail");
    if (change.detail.empty())
      json.Null();
    else
      json.String(change.detail);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace tandrel
