#pragma once
// The comparison window's commands, each written once: its identifier, where
// it stands (menu or toolbar), its text with the access letter, its keys and
// where they count, and the rule that enables and checks it. The menus, the
// toolbar tooltips (which name the keys), the key handling (CommandForKey)
// and the enabling of every menu item, toolbar button and view button are
// made from this table; a test holds the README, the manual page and the
// HTML manual to its keys.
//
// To add a command: an identifier in CommandId (command_states.h); a row in
// kCommands (command_table.cpp) with its menu and place, text, keys and rule;
// its handler in CMainFrame::RunCommand (ui/main_frame.cpp). Its key goes
// into the keys section of README.md, data/tandrel.1 and docs/manual.html;
// tests/views/command_table_test.cpp says which are missing once the new key
// has, in its CommandWords, the words that name the command in prose.
#include <cstdint>
#include <span>
#include <string>

#include "views/command_states.h"
#include "views/key_commands.h"

namespace tandrel {

// Where a command stands. Toolbar buttons and the view's own buttons are
// kNone here; the window places them.
enum class CommandMenu : uint8_t { kNone, kFile, kSearch, kView, kPreview, kHelp };

// Where a command's keys count: inside the view only (the lists, previews and
// name boxes), or anywhere in the window (also in the find box).
enum class KeyScope : uint8_t { kView, kWindow };

// How a key's modifier must be.
enum class KeyMod : uint8_t { kOff, kOn, kAny };

struct KeyChord {
  int32_t key = 0;  // as KeyStroke has it
  KeyMod ctrl = KeyMod::kOn;
  KeyMod shift = KeyMod::kAny;
  bool keypadToo = true;  // false: the numeric keypad's key is the focused widget's
  const char* name = "";  // as the documentation writes it: "Ctrl+L", "F3"
  KeyMod alt = KeyMod::kAny;

  bool Matches(const KeyStroke& s) const;
};

struct CommandEntry {
  int32_t id = 0;
  CommandMenu menu = CommandMenu::kNone;
  // The menu item's text with its access letter; for a toolbar button its
  // tooltip (the key follows in brackets); for a view button its role.
  const char* text = "";
  // The key the menu shows after the text ("Ctrl+ +"); empty: none shown.
  const char* shownKey = "";
  KeyScope scope = KeyScope::kView;
  std::span<const KeyChord> keys{};
  // Enabled and checked from the view's state; none: always enabled.
  CommandState (*rule)(const ViewCommandInputs&) = nullptr;
  bool checkable = false;
  bool separatorBefore = false;  // in its menu
  // The command a toolbar button runs (0: its own); its keys are the button's too.
  int32_t runs = 0;

  int32_t RunsId() const { return runs != 0 ? runs : id; }
};

// Every command, menus in their order, then toolbar and view buttons.
std::span<const CommandEntry> Commands();
// The entry of a command, or none.
const CommandEntry* FindCommand(int32_t id);
// The keys that run a command (a toolbar button's are its menu twin's).
std::span<const KeyChord> KeysOf(const CommandEntry& entry);
// A toolbar button's tooltip: its text and its keys, "Swap sides (Ctrl+W)".
std::string TooltipOf(const CommandEntry& entry);
// The menu item's text: its text, a tab and the key shown.
std::string MenuTextOf(const CommandEntry& entry);

}  // namespace tandrel
