/*
 * Answers a key stroke by scanning the command table in order, so the first entry with a matching
 * chord wins. View-scoped entries are skipped unless the focus is in the view.
 */
#include "views/key_commands.h"

#include "views/command_table.h"

namespace tandrel {
namespace {

// Keys a text box keeps: select all.
bool TextEditingKey(const KeyStroke& s) { return s.ctrl && !s.shift && s.key == 'A'; }

}  // namespace

std::optional<int32_t> CommandForKey(const KeyStroke& stroke, bool focusInView, bool focusInTextBox) {
  // Ctrl+A without Shift is checked before the table, so no entry can take it from a text box.
  if (focusInTextBox && TextEditingKey(stroke)) return std::nullopt;
  for (const CommandEntry& entry : Commands()) {
    if (entry.scope == KeyScope::kView && !focusInView) continue;
    for (const KeyChord& key : entry.keys)
      if (key.Matches(stroke)) return entry.id;
  }
  return std::nullopt;
}

}  // namespace tandrel
