#pragma once
// The file-manager menu for PSD files: "Tandrel - Select left file", and,
// once a left file is chosen, "Tandrel - Select right file", which starts the
// program with both files. One object serves one menu request, as the file
// manager's extension (or the tandrel-select command) creates it:
//   CShellMenu menu(options);
//   if (menu.Initialize(selectedFiles))
//     for (const ShellMenuItem& item : menu.QueryContextMenu(0)) ...show item...
//   ...later, when an item is chosen: menu.InvokeCommand(item.commandOffset);
#include <optional>
#include <string>
#include <vector>

#include "platform/process_start.h"
#include "platform/selected_flag.h"
#include "platform/settings_store.h"

namespace tandrel {

inline constexpr const char* kSelectLeftText = "Tandrel - Select left file";
inline constexpr const char* kSelectRightText = "Tandrel - Select right file";
inline constexpr const char* kLeftPictureName = "stl.data";
inline constexpr const char* kRightPictureName = "str.data";

// QueryContextMenu flag: only the default item is wanted.
inline constexpr unsigned kMenuDefaultOnly = 0x1;

enum class CommandStringKind { kHelpText, kVerb, kValidate };

struct ShellMenuItem {
  unsigned commandOffset = 0;  // 0 select left, 1 select right
  std::string text;
  std::string picture;  // full name of the 16 x 16 picture; empty when there is none
};

struct ShellMenuOptions {
  CSettingsStore* store = nullptr;  // where "AppPath" is read; required
  std::string runtimeFolder;        // where the flag lives (PrivateRuntimeFolder())
  FlagHold hold = FlagHold::kHeld;  // how a chosen left file is kept
  // The program to start when "AppPath" is missing (the one installed beside
  // the extension); empty for none.
  std::string fallbackAppPath;
};

class CShellMenu {
 public:
  explicit CShellMenu(ShellMenuOptions options);

  // True when the name ends in ".psd" or ".psb" in any letter case
  // (IsLayeredDocumentName). Nothing is read: callers ask this before
  // anything else.
  static bool IsPsdName(const std::string& name);
  // Looks at the first file of the selection only: IsPsdName of it.
  bool Initialize(const std::vector<std::string>& selection);
  const std::string& FileName() const { return fileName_; }

  // The items to show, top first: "Select right file" (only while a left
  // file is chosen) above "Select left file"; none for kMenuDefaultOnly.
  std::vector<ShellMenuItem> QueryContextMenu(unsigned flags) const;

  // Offset 0 StoreLeft, 1 CompareWithLeft, on the initialised file. False for
  // any other offset; failures inside the two operations are silent.
  bool InvokeCommand(unsigned offset);

  // The help text of an item (its text); nullopt for other offsets and for
  // verb or validation requests.
  std::optional<std::string> GetCommandString(unsigned offset, CommandStringKind kind) const;

  // Chooses `name` as the left file.
  bool StoreLeft(const std::string& name);
  // Takes the chosen left file and starts the program with it and
  // `rightName`. Nothing happens when no left file is chosen; a start that
  // fails leaves the left file chosen.
  ProcessStart CompareWithLeft(const std::string& rightName);
  // Starts the program named by "AppPath" (else the fallback) with exactly
  // two arguments, `left` and `right`. Not started, with an error, when
  // there is no such program.
  ProcessStart Launch(const std::string& left, const std::string& right) const;

  // The program Launch starts: "AppPath" when it names a program that runs,
  // else the fallback when that runs, else whichever is set; empty for none.
  // Read from the settings at each call, never when the menu is made.
  std::string AppPath() const;

 private:
  ShellMenuOptions options_;
  CSelectedFlag flag_;
  std::string fileName_;
};

}  // namespace tandrel
