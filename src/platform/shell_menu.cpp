// The menu logic of the file-manager extension.
#include "platform/shell_menu.h"

#include <sys/stat.h>

#include "platform/document_name.h"
#include "platform/install_layout.h"
#include "platform/tandrel_settings.h"

namespace tandrel {

// Forwards to IsLayeredDocumentName and reads no settings or flag, which is why it can be static
// and asked before a menu is made.
bool CShellMenu::IsPsdName(const std::string& name) { return IsLayeredDocumentName(name); }

namespace {

// Offset 0 gives the left item's text and any other offset the right one's; GetCommandString lets
// only 0 and 1 through.
const char* ItemText(unsigned offset) { return offset == 0 ? kSelectLeftText : kSelectRightText; }

}  // namespace

// flag_ is built from options_.runtimeFolder after options_ took the moved options: this holds
// only while options_ is declared before flag_, since members start in declaration order.
CShellMenu::CShellMenu(ShellMenuOptions options) : options_(std::move(options)), flag_(options_.runtimeFolder) {}

std::string CShellMenu::AppPath() const {
  // Without a store the stored path is empty. For example, with "/old/tandrel" stored but gone and
  // no fallback that runs, "/old/tandrel" is returned so the failed start names it.
  const std::string stored = options_.store ? ReadPathSetting(*options_.store, kSettingAppPath) : std::string();
  // A stored program that no longer runs (moved, uninstalled) gives way to
  // the installed one; with neither running, the stored name is tried so
  // that the failure names it.
  if (IsExecutableFile(stored) || !IsExecutableFile(options_.fallbackAppPath))
    return stored.empty() ? options_.fallbackAppPath : stored;
  // Reached only when the stored program does not run and the fallback does.
  return options_.fallbackAppPath;
}

bool CShellMenu::Initialize(const std::vector<std::string>& selection) {
  // Cleared first, so that an empty selection leaves no name from an earlier call.
  fileName_.clear();
  if (selection.empty()) return false;
  fileName_ = selection.front();
  // fileName_ keeps the first file even when it is not a PSD name.
  return IsPsdName(fileName_);
}

std::vector<ShellMenuItem> CShellMenu::QueryContextMenu(unsigned flags) const {
  std::vector<ShellMenuItem> items;
  if (flags & kMenuDefaultOnly) return items;
  const std::string program = AppPath();
  // Added first so that it shows above the left item, and only while a left file is chosen.
  if (flag_.IsSet()) items.push_back({1, kSelectRightText, FindDataFile(program, kRightPictureName)});
  items.push_back({0, kSelectLeftText, FindDataFile(program, kLeftPictureName)});
  return items;
}

// True for offsets 0 and 1 whatever StoreLeft or CompareWithLeft report.
bool CShellMenu::InvokeCommand(unsigned offset) {
  if (offset == 0) {
    StoreLeft(fileName_);
    return true;
  }
  if (offset == 1) {
    CompareWithLeft(fileName_);
    return true;
  }
  return false;
}

std::optional<std::string> CShellMenu::GetCommandString(unsigned offset, CommandStringKind kind) const {
  if (offset > 1 || kind != CommandStringKind::kHelpText) return std::nullopt;
  return std::string(ItemText(offset));
}

// An empty name is refused without touching the flag.
bool CShellMenu::StoreLeft(const std::string& name) { return !name.empty() && flag_.Store(name, options_.hold); }

ProcessStart CShellMenu::CompareWithLeft(const std::string& rightName) {
  // The choice is taken out here; only a failed start puts it back.
  const std::optional<std::string> left = flag_.Take();
  if (!left) return ProcessStart{false, "no left file is chosen"};
  ProcessStart start = Launch(*left, rightName);
  // Nothing was compared: the choice stays for the next try.
  if (!start.started) flag_.Store(*left, options_.hold);
  return start;
}

ProcessStart CShellMenu::Launch(const std::string& left, const std::string& right) const {
  const std::string program = AppPath();
  // Empty only when neither a stored path nor a fallback is set.
  if (program.empty()) return ProcessStart{false, "the program's location (\"AppPath\") is not set"};
  return StartDetached(program, {left, right});
}

}  // namespace tandrel
