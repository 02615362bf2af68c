/*
 * Renders a row's changes for output. ChangeLine writes one terminal line per change: the detail
 * if there is one, otherwise left → right, marked when the change does not count. WriteChangesJson
 * writes an array holding every field, with detail as null when empty.
 */
#include "change_output.h"

#include "terminal_text.h"

namespace tandrel {

std::string ChangeLine(const RowChange& change) {
  std::string line = change.property + ": ";
  if (!change.detail.empty())
    line += change.detail;
  else
    line += change.left + " \u2192 " + change.right;
  if (!change.counts) line += " (not counted)";
  return CleanTerminalText(line);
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
