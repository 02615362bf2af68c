/*
 * Finds the program that opens an image and starts it for a file. The editor comes from a path
 * setting when that setting names an executable. Otherwise it comes from the desktop's mimeapps
 * lists and mimeinfo caches, which ReadKeyFileGroup parses. A candidate id leads to a .desktop
 * file, and SplitExecLine breaks that file's Exec line into words while keeping the field codes,
 * which ArgumentsFor expands once a file is known. DesktopFolders::FromEnvironment supplies the
 * folders and desktop names that every lookup searches.
 */
#include "platform/image_editor.h"

#include <cctype>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/process_start.h"
#include "platform/tandrel_settings.h"

namespace tandrel {
namespace {

// Key files (mimeapps.list, mimeinfo.cache, .desktop): "[Group]" lines and
// "Key=Value" lines. Calls `take` for every key of `group`.
template <typename Take>
void ReadKeyFileGroup(const std::string& path, const std::string& group, Take take) {
  // A file that cannot be opened reads as empty, so a missing list or cache adds nothing.
  std::ifstream in(path);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    // Dropping a trailing carriage return lets files with CRLF line ends still match group names
    // and keys.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // Every header sets inGroup again, so the next group ends the wanted one, and a group that
      // appears twice is read both times.
      inGroup = line == "[" + group + "]";
      continue;
    }
    const size_t eq = line.find('=');
    // Lines before the first header, and lines without '=' inside the group, are ignored.
    if (!inGroup || eq == std::string::npos) continue;
    // Only the spaces next to '=' are trimmed: 'Name = Foo ' gives the key 'Name' and the value
    // 'Foo '.
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    size_t start = eq + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    take(key, line.substr(start));
  }
}

// Empty items are dropped, so 'a.desktop;;b.desktop;' gives two ids.
std::vector<std::string> SplitList(const std::string& value) {
  std::vector<std::string> items;
  std::stringstream in(value);
  for (std::string item; std::getline(in, item, ';');)
    if (!item.empty()) items.push_back(item);
  return items;
}

// The string escapes of key files: \s \n \t \r \\.
std::string Unescape(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // An unknown escape keeps both its backslash and its character.
      default: out += '\\'; out += value[i]; break;
    }
  }
  return out;
}

std::vector<std::string> PathList(const char* variable, const std::string& fallback) {
  const char* value = std::getenv(variable);
  std::vector<std::string> folders;
  // An unset or empty variable falls back to the default list, and relative entries are skipped.
  std::stringstream in(value && *value ? value : fallback);
  for (std::string folder; std::getline(in, folder, ':');)
    if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
  return folders;
}

std::string HomeFolder(const char* variable, const char* belowHome) {
  const char* value = std::getenv(variable);
  // The variable is used only when it holds an absolute path. Otherwise the result is HOME plus
  // belowHome, or empty when HOME is not absolute.
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? std::string(home) + belowHome : std::string();
}

// The .desktop file of an application id: "applications/ID", or with the
// id's first dash standing for a folder ("kde-foo.desktop" in "kde/").
std::string FindDesktopFile(const DesktopFolders& folders, const std::string& id) {
  // Data folders are searched in their listed order, so a file found in an earlier folder hides
  // one of the same id in a later folder.
  for (const std::string& data : folders.data) {
    std::vector<std::string> candidates{data + "/applications/" + id};
    // Only the first dash is treated as a folder: 'kde-foo-bar.desktop' is also tried as
    // 'kde/foo-bar.desktop'.
    if (const size_t dash = id.find('-'); dash != std::string::npos)
      candidates.push_back(data + "/applications/" + id.substr(0, dash) + "/" + id.substr(dash + 1));
    for (const std::string& path : candidates)
      if (std::ifstream(path).good()) return path;
  }
  return {};
}

// The application a desktop file describes, when it can be started.
std::optional<ImageEditor> ReadApplication(const std::string& path) {
  std::string type, name, exec, tryExec, hidden;
  ReadKeyFileGroup(path, "Desktop Entry", [&](const std::string& key, const std::string& value) {
    if (key == "Type") type = value;
    if (key == "Name") name = Unescape(value);
    if (key == "Exec") exec = Unescape(value);
    if (key == "TryExec") tryExec = Unescape(value);
    if (key == "Hidden") hidden = value;
  });
  // Entries that are not applications, that are hidden, or that have no Exec line are not
  // candidates.
  if (type != "Application" || hidden == "true" || exec.empty()) return std::nullopt;
  auto locate = [](const std::string& program) {
    // A bare program name is searched on PATH; a name containing a slash must itself be an
    // executable file.
    return program.find('/') == std::string::npos ? FindProgramOnPath(program)
                                                  : (IsExecutableFile(program) ? program : std::string());
  };
  // A TryExec program that cannot be found rules the entry out, even when the Exec program exists.
  if (!tryExec.empty() && locate(tryExec).empty()) return std::nullopt;
  std::optional<std::vector<std::string>> words = SplitExecLine(exec);
  if (!words || words->empty()) return std::nullopt;
  ImageEditor editor;
  editor.program = locate(words->front());
  if (editor.program.empty()) return std::nullopt;
  // Without a Name, the first Exec word, as written, names the editor.
  editor.name = name.empty() ? words->front() : name;
  editor.arguments.assign(words->begin() + 1, words->end());
  return editor;
}

}  // namespace

DesktopFolders DesktopFolders::FromEnvironment() {
  DesktopFolders folders;
  // The home folder comes first in each list, so in every search below its files are consulted
  // before the system folders.
  if (std::string home = HomeFolder("XDG_CONFIG_HOME", "/.config"); !home.empty()) folders.config.push_back(home);
  for (std::string& folder : PathList("XDG_CONFIG_DIRS", "/etc/xdg")) folders.config.push_back(std::move(folder));
  if (std::string home = HomeFolder("XDG_DATA_HOME", "/.local/share"); !home.empty()) folders.data.push_back(home);
  for (std::string& folder : PathList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    folders.data.push_back(std::move(folder));
  if (const char* desktops = std::getenv("XDG_CURRENT_DESKTOP")) {
    std::stringstream in(desktops);
    for (std::string desktop; std::getline(in, desktop, ':');) {
      // Desktop names are lowercased (ASCII only) because they build list names such as
      // 'kde-mimeapps.list'.
      for (char& c : desktop) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (!desktop.empty()) folders.desktops.push_back(desktop);
    }
  }
  return folders;
}

std::optional<std::vector<std::string>> SplitExecLine(const std::string& exec) {
  // Quoting as the desktop's own launcher reads it: double quotes (inside
  // them a backslash escapes a double quote, backquote, dollar or backslash),
  // single quotes (nothing escaped inside) and a backslash before any other
  // character outside quotes.
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    // Inside double quotes only the four listed characters lose their backslash; any other
    // backslash stays in the word.
    if (quote == '"') {
      if (c == '"') {
        quote = 0;
      } else if (c == '\\' && i + 1 < exec.size() && std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
        word += exec[++i];
      } else if (c == '%' && i + 1 < exec.size() && std::isalpha(static_cast<unsigned char>(exec[i + 1]))) {
        // Only the marker is added here. The letter follows on the next pass as an ordinary
        // character, so %f inside quotes becomes the marker followed by 'f'.
        word += kQuotedFieldCode;  // a field code inside quotes: expanded as a shell word
      } else {
        word += c;
        // A '%' that is not followed by a letter takes the next character along with it, so '%%'
        // passes through whole.
        if (c == '%' && i + 1 < exec.size()) word += exec[++i];
      }
    } else if (quote == '\'') {
      // A single-quoted part ends only at the next single quote, and a backslash inside it is
      // literal.
      if (c == '\'') quote = 0;
      else if (c == '%' && i + 1 < exec.size() && std::isalpha(static_cast<unsigned char>(exec[i + 1])))
        word += kQuotedFieldCode;
      else {
        word += c;
        if (c == '%' && i + 1 < exec.size()) word += exec[++i];
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      // A run of blanks gives no empty words, but '' still yields an empty word, because the
      // opening quote set inWord.
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else if (c == '\\' && i + 1 < exec.size()) {
      word += exec[++i];
      inWord = true;
    } else {
      word += c;
      inWord = true;
      if (c == '%' && i + 1 < exec.size()) word += exec[++i];  // a field code stays whole
    }
  }
  // An unclosed quote makes the whole line invalid, so an Exec line of gimp followed by an opening
  // double quote and %f gives nullopt.
  if (quote) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

namespace {

// The file as one word of a shell command line.
std::string ShellWord(const std::string& file) {
  // Each single quote becomes quote, backslash, quote, quote: this closes the quoted word, adds an
  // escaped quote, then reopens the word, so the shell reads the file name back unchanged.
  std::string word = "'";
  for (char c : file) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

bool IsFileCode(char code) { return code == 'f' || code == 'F' || code == 'u' || code == 'U'; }

}  // namespace

std::vector<std::string> ImageEditor::ArgumentsFor(const std::string& file) const {
  std::vector<std::string> out;
  bool placed = false;
  for (const std::string& written : arguments) {
    // A code that is a whole argument, quoted or not, stands alone.
    std::string argument = written;
    // A whole argument of three characters, the quoted marker plus a letter, is turned back into
    // the plain code, so a quoted %f alone is handled like %f.
    if (written.size() == 3 && written.compare(0, 2, kQuotedFieldCode) == 0) argument.assign(1, '%').append(written, 2);
    // A file code alone is the file, given once.
    if (argument.size() == 2 && argument[0] == '%' && IsFileCode(argument[1])) {
      // Later whole-argument file codes are dropped, so '%f %f' passes the file once.
      if (!placed) out.push_back(file);
      placed = true;
      continue;
    }
    // Other codes alone that stand for nothing here (%i, %k, the deprecated
    // ones) leave no argument behind.
    if (argument.size() == 2 && argument[0] == '%' && argument[1] != '%' && argument[1] != 'c') continue;
    // Inside an argument a file code is the file (--file=%f), and inside
    // quotes, where the argument is a command for a shell, the file as one
    // shell word; %c is the name and %% a percent sign.
    std::string expanded;
    for (size_t i = 0; i < argument.size(); ++i) {
      // The marker is checked at every position, so a marker inside a longer argument selects the
      // shell-word form.
      const bool quoted = argument.compare(i, 2, kQuotedFieldCode) == 0;
      if (argument[i] != '%' || i + 1 == argument.size()) {
        expanded += argument[i];
        continue;
      }
      // i is moved onto the code letter, so the loop's own ++i continues after it. A code that no
      // branch handles, such as %i inside a word, adds nothing.
      const char code = argument[i + (quoted ? 2 : 1)];
      i += quoted ? 2 : 1;
      if (code == '%') {
        expanded += '%';
      } else if (code == 'c') {
        expanded += quoted ? ShellWord(name) : name;
      } else if (IsFileCode(code)) {
        expanded += quoted ? ShellWord(file) : file;
        placed = true;
      }
    }
    out.push_back(std::move(expanded));
  }
  // When no file code appears anywhere, the file is appended last: the arguments {'--new'} give
  // {'--new', file}.
  if (!placed) out.push_back(file);
  return out;
}

std::optional<ImageEditor> DefaultApplication(const DesktopFolders& folders, const std::string& mimeType,
                                              const std::string& skipId) {
  // The lists in the order desktops consult them, desktop-specific first.
  std::vector<std::string> lists;
  auto addLists = [&](const std::string& folder) {
    // For the desktops kde and gnome, a folder gives kde-mimeapps.list, then gnome-mimeapps.list,
    // then mimeapps.list.
    for (const std::string& desktop : folders.desktops) lists.push_back(folder + "/" + desktop + "-mimeapps.list");
    lists.push_back(folder + "/mimeapps.list");
  };
  for (const std::string& folder : folders.config) addLists(folder);
  for (const std::string& folder : folders.data) addLists(folder + "/applications");

  std::vector<std::string> candidates;
  std::set<std::string> removed;
  // Every list is read for Default Applications before any list is read for Added Associations, so
  // every default outranks every added association.
  for (const char* group : {"Default Applications", "Added Associations"}) {
    for (const std::string& list : lists) {
      ReadKeyFileGroup(list, group, [&](const std::string& key, const std::string& value) {
        if (key == mimeType)
          for (std::string& id : SplitList(value)) candidates.push_back(std::move(id));
      });
    }
  }
  // A removal in any list applies to every candidate, whichever list named it.
  for (const std::string& list : lists) {
    ReadKeyFileGroup(list, "Removed Associations", [&](const std::string& key, const std::string& value) {
      if (key == mimeType)
        for (std::string& id : SplitList(value)) removed.insert(std::move(id));
    });
  }
  // Then every installed application that says it opens the type.
  for (const std::string& data : folders.data) {
    ReadKeyFileGroup(data + "/applications/mimeinfo.cache", "MIME Cache",
                     [&](const std::string& key, const std::string& value) {
                       if (key == mimeType)
                         for (std::string& id : SplitList(value)) candidates.push_back(std::move(id));
                     });
  }
  // The first candidate that is neither skipped nor removed, and whose desktop file yields a
  // startable application, wins. A repeated id that failed once is simply tried again.
  for (const std::string& id : candidates) {
    if (id == skipId || removed.count(id)) continue;
    const std::string path = FindDesktopFile(folders, id);
    if (path.empty()) continue;
    if (std::optional<ImageEditor> editor = ReadApplication(path)) return editor;
  }
  return std::nullopt;
}

std::optional<ImageEditor> ChooseImageEditor(const CSettingsStore& store, const DesktopFolders& folders) {
  const std::string path = ReadPathSetting(store, kSettingPhotoshopPath);
  // An executable in the setting takes precedence. Its name is the part after the last slash, and
  // its single argument %f passes the file once.
  if (IsExecutableFile(path)) return ImageEditor{path.substr(path.find_last_of('/') + 1), path, {"%f"}};
  // kOwnDesktopId is passed as the id to skip, so that id is never chosen from the lists.
  return DefaultApplication(folders, kPsdMimeType, kOwnDesktopId);
}

std::string EditorButtonTip(const std::optional<ImageEditor>& editor, const std::string& settingsPath) {
  if (editor) return "Open file in " + editor->name;
  return "Open file in Photoshop: no image editor is set. Choose a default application for PSD files in "
         "your desktop, or name the editor as PhotoshopPath in " +
         (settingsPath.empty() ? std::string("the settings file") : settingsPath);
}

EditorStart OpenInPhotoshop(const CSettingsStore& store, const DesktopFolders& folders, const std::string& fullName) {
  EditorStart result;
  const std::optional<ImageEditor> editor = ChooseImageEditor(store, folders);
  // An empty file name or no editor returns the default-constructed result untouched.
  if (fullName.empty() || !editor) return result;
  const ProcessStart start = StartDetached(editor->program, editor->ArgumentsFor(fullName));
  if (start.started) {
    result.outcome = EditorStart::Outcome::kStarted;
  } else {
    result.outcome = EditorStart::Outcome::kFailed;
    result.message = start.error;
  }
  return result;
}

}  // namespace tandrel
