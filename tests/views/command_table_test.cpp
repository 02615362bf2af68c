// The window's command table: every command once, its keys unique, its
// toolbar tooltips naming the keys, and the documentation (README, manual
// page, HTML manual) listing the same keys for the same commands.
#include "views/command_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tandrel {
namespace {

// Ids must be unique, and so must the names of keys that have one; a chord whose name is empty is
// skipped here and in the documentation test.
TEST(CommandTable, EachCommandAndEachKeyOnce) {
  std::set<int32_t> ids;
  std::set<std::string> names;
  for (const CommandEntry& entry : Commands()) {
    EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
    for (const KeyChord& key : entry.keys) {
      if (*key.name != '\0') {
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
      }
    }
    // A non-zero runs field names the entry this one runs; ASSERT_NE ends the test before a
    // missing entry would be dereferenced.
    if (entry.runs != 0) {
      const CommandEntry* twin = FindCommand(entry.runs);
      ASSERT_NE(twin, nullptr) << entry.id;
      EXPECT_NE(twin->menu, CommandMenu::kNone) << "a toolbar button runs a menu command";
    }
  }
  // A stroke runs at most one command, wherever the focus is.
  for (const CommandEntry& a : Commands())
    for (const KeyChord& key : a.keys) {
      // Rebuilds the stroke a chord describes. Ctrl counts as held unless the chord marks it off,
      // Shift and Alt count only when marked on, and the keypad flag stays false.
      const KeyStroke stroke{key.key, key.ctrl != KeyMod::kOff, key.shift == KeyMod::kOn, false, key.alt == KeyMod::kOn};
      EXPECT_EQ(CommandForKey(stroke, true), a.id) << key.name;
      // Inside the view every chord reaches its own command; outside it, only window-scoped
      // entries answer and the rest give no command.
      EXPECT_EQ(CommandForKey(stroke, false), a.scope == KeyScope::kWindow ? std::optional<int32_t>(a.id) : std::nullopt)
          << key.name;
    }
}

TEST(CommandTable, TextsTooltipsAndAddedKeys) {
  struct Case {
    int32_t id;
    const char* menuText;
    const char* tooltip;
  };
  // Menu text puts the key after a tab, and the tooltip puts it in parentheses. kCmdBarSwapSides
  // shows no key in its text yet names Ctrl+W in its tooltip, while Zoom in shows its key in the
  // menu text but not the tooltip.
  for (const Case& c : {
           Case{kCmdSelectLeftFile, "Select &left file...\tCtrl+L", "Select &left file... (Ctrl+L)"},
           Case{kCmdToolZoomIn, "Zoom in\tCtrl+ +", "Zoom in"},
           Case{kCmdModeSwipe, "Sw&ipe\tAlt+3", "Sw&ipe (Alt+3)"},
           Case{kCmdActualPixels, "Actual pixels\tCtrl+1", "Actual pixels (Ctrl+1)"},
           Case{kCmdPreviewRoom, "Enlar&ge previews\tF8", "Enlar&ge previews (F8)"},
           Case{kCmdPreviousRegion, "Pre&vious changed region\tShift+F7", "Pre&vious changed region (Shift+F7)"},
           Case{kCmdExit, "E&xit\tCtrl+Q", "E&xit (Ctrl+Q)"},
           Case{kCmdHelpTopics, "Help topics...\tF1", "Help topics... (F1)"},
           Case{kCmdSaveReport, "&Save report...", "&Save report..."},
           Case{kCmdBarSwapSides, "Swap sides", "Swap sides (Ctrl+W)"},
           Case{kCmdBarFindNext, "Find next", "Find next (F3)"},
           Case{kCmdSelectedLayer, "Selected laye&r\tF6", "Selected laye&r (F6)"},
       }) {
    const CommandEntry* entry = FindCommand(c.id);
    ASSERT_NE(entry, nullptr) << c.id;
    EXPECT_EQ(MenuTextOf(*entry), c.menuText);
    EXPECT_EQ(TooltipOf(*entry), c.tooltip);
  }
  // Ctrl+Q and F1 count anywhere in the window, the find box included.
  EXPECT_EQ(CommandForKey({'Q', true}, false, true), kCmdExit);
  EXPECT_EQ(CommandForKey({KeyF(1)}, false, true), kCmdHelpTopics);
  // Ctrl+1 is 100 % as in other image editors; the pixel views are Alt+1 ... Alt+5.
  EXPECT_EQ(CommandForKey({'1', true}, true), kCmdActualPixels);
  // Alt+2 reaches its mode from outside the view, yet Ctrl+2 and Ctrl+Alt+2 run nothing even
  // inside it, so an added Ctrl is not ignored.
  EXPECT_EQ(CommandForKey({'2', false, false, false, true}, false), kCmdModeDifference);
  EXPECT_EQ(CommandForKey({'2', true}, true), std::nullopt);
  EXPECT_EQ(CommandForKey({'2', true, false, false, true}, true), std::nullopt) << "Ctrl+Alt+2 is not Alt+2";
  EXPECT_EQ(CommandForKey({'1', true, false, true}, true), std::nullopt) << "keypad Ctrl+1 is the preview's";
  EXPECT_EQ(CommandForKey({KeyF(7), false, true}, false), kCmdPreviousRegion);
  EXPECT_EQ(CommandForKey({KeyF(7)}, false), kCmdNextRegion);
}

TEST(CommandTable, SaveReportRegionsAndPixelModesHaveRules) {
  ViewCommandInputs v;
  EXPECT_FALSE(GetCommandState(kCmdSaveReport, v).enabled);
  v.loaded[0] = v.loaded[1] = true;
  EXPECT_TRUE(GetCommandState(kCmdSaveReport, v).enabled);
  EXPECT_FALSE(GetCommandState(kCmdNextRegion, v).enabled) << "no changed regions";
  v.hasRegions = true;
  EXPECT_TRUE(GetCommandState(kCmdPreviousRegion, v).enabled);
  // Pixel modes count from 1 and their ids run on from kCmdModeSideBySide, so mode 4 checks
  // kCmdModeSideBySide + 3. Composite choices count from 0, so choice 2 checks kCmdCompositeAuto +
  // 2.
  v.pixelMode = 4;
  for (int32_t mode = 1; mode <= 5; ++mode)
    EXPECT_EQ(GetCommandState(kCmdModeSideBySide + mode - 1, v).checked, mode == 4) << mode;
  v.composite = 2;
  for (int32_t choice = 0; choice < 3; ++choice)
    EXPECT_EQ(GetCommandState(kCmdCompositeAuto + choice, v).checked, choice == 2) << choice;
  v.loading = true;
  EXPECT_FALSE(GetCommandState(kCmdCompositeStored, v).enabled) << "a new choice waits for the load in hand";
  EXPECT_FALSE(GetCommandState(kCmdSelectedLayer, v).checked);
  v.layerAlone = true;
  EXPECT_TRUE(GetCommandState(kCmdSelectedLayer, v).checked);
}

// ---- The documentation's keys ----

std::string ReadSourceFile(const std::string& relative) {
  // TANDREL_SOURCE_DIR roots the path, so the documents are read as they stand in the source tree;
  // binary mode keeps their line endings as written.
  std::ifstream in(std::string(TANDREL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Words that name a key's command in prose, any of which must stand beside
// the key (in the same table row, list item, paragraph or manual entry).
const std::map<std::string, std::vector<std::string>>& CommandWords() {
  // The words are lower case because each block is lowered before the search. A key with several
  // words passes when any one of them is in its block, so F7 and Shift+F7 both pass on region.
  static const std::map<std::string, std::vector<std::string>> words = {
      {"Ctrl+L", {"left"}},           {"Ctrl+R", {"right"}},
      {"F5", {"reload", "refresh"}},  {"Ctrl+Q", {"exit", "quit", "close"}},
      {"Ctrl+N", {"next"}},           {"Ctrl+P", {"previous"}},
      {"Ctrl+F", {"find"}},           {"F3", {"next"}},
      {"F4", {"previous"}},           {"Ctrl+O", {"collapse"}},
      {"Ctrl+E", {"expand"}},         {"Ctrl+W", {"swap"}},
      {"Ctrl+A", {"all"}},            {"Ctrl+D", {"differences"}},
      {"Ctrl+M", {"matches"}},        {"Ctrl+1", {"actual pixels", "100"}},
      {"Alt+1", {"side by side"}},    {"Alt+2", {"difference"}},
      {"Alt+3", {"swipe"}},           {"Alt+4", {"onion"}},
      {"Alt+5", {"blink"}},           {"F8", {"enlarge", "two thirds"}},
      {"F7", {"region"}},             {"Shift+F7", {"region"}},
      {"Ctrl+H", {"drag"}},           {"Ctrl+Shift+I", {"zoom area"}},
      {"Ctrl+=", {"zoom in"}},        {"Ctrl+-", {"zoom out"}},
      {"Ctrl+0", {"fit"}},            {"F1", {"help", "manual"}},
      {"F6", {"selected layer"}},
  };
  return words;
}

std::string Lower(std::string text) {
  // The cast to unsigned char keeps bytes above 127 within the range std::tolower accepts.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The keys each block of a document names, with the block's text: a key
// range "Alt+1 ... Alt+5" names every key between.
std::vector<std::pair<std::string, std::string>> KeysInBlocks(const std::vector<std::string>& blocks) {
  // A range such as Alt+1 ... Alt+5 takes its prefix from the first key and its digits from both
  // ends, giving Alt+1 through Alt+5 in turn. The single-key pattern then finds Alt+1 and Alt+5
  // again, which only repeats their checks.
  static const std::regex range(R"((Ctrl|Alt)\+(\d) \.\.\. (?:Ctrl|Alt)\+(\d))");
  // The lookaheads reject a key followed by a letter or digit, so F10 is not read as F1 and the
  // Ctrl+A inside Ctrl+Alt+2 is not taken as a key.
  static const std::regex key(
      R"((?:Ctrl\+)?(?:Shift\+)?F\d{1,2}(?![0-9A-Za-z])|Ctrl\+(?:Shift\+)?[A-Z0-9=+\-](?![0-9A-Za-z])|Alt\+[0-9](?![0-9A-Za-z]))");
  std::vector<std::pair<std::string, std::string>> found;
  for (const std::string& block : blocks) {
    for (std::sregex_iterator it(block.begin(), block.end(), range), end; it != end; ++it)
      for (char d = (*it)[2].str()[0]; d <= (*it)[3].str()[0]; ++d) found.push_back({(*it)[1].str() + "+" + d, block});
    for (std::sregex_iterator it(block.begin(), block.end(), key), end; it != end; ++it)
      found.push_back({it->str(), block});
  }
  return found;
}

std::vector<std::string> SplitAt(const std::string& text, const std::regex& separator) {
  std::vector<std::string> parts;
  std::sregex_token_iterator it(text.begin(), text.end(), separator, -1), end;
  for (; it != end; ++it) parts.push_back(*it);
  return parts;
}

// The README's keys table, one block per row.
std::vector<std::string> ReadmeKeyBlocks() {
  const std::string readme = ReadSourceFile("README.md");
  const size_t start = readme.find("| keys | command |");
  std::vector<std::string> rows;
  if (start == std::string::npos) return rows;
  std::istringstream lines(readme.substr(start));
  // Rows run from the header line to the first line that does not start with a bar; the header row
  // comes along but names no key.
  for (std::string line; std::getline(lines, line) && line.rfind("|", 0) == 0;) rows.push_back(line);
  return rows;
}

// The manual page's KEYS section, one block per entry, without the font escapes.
std::vector<std::string> ManPageKeyBlocks() {
  std::string page = ReadSourceFile("data/tandrel.1");
  // Dropping the font escapes turns \fBCtrl+L\fR into Ctrl+L, and \- becomes a plain hyphen, so
  // the key pattern sees plain text.
  page = std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  const size_t start = page.find(".SH KEYS");
  if (start == std::string::npos) return {};
  // The section ends at the next .SH line; if there is none, end is npos and substr takes the rest
  // of the page.
  const size_t end = page.find("\n.SH", start + 1);
  // Each .TP or .PP macro line starts a new entry, so a key and its description share one block.
  return SplitAt(page.substr(start, end - start), std::regex(R"(\n\.(TP|PP)[^\n]*\n)"));
}

// The HTML manual, one block per paragraph, list item or table row.
std::vector<std::string> HtmlKeyBlocks() {
  const std::string html = ReadSourceFile("docs/manual.html");
  std::vector<std::string> blocks;
  // Splitting at these tags makes a block of each paragraph, list item, table row, definition term
  // or description. Tags left inside a block become spaces and whitespace runs collapse, so a
  // phrase such as side by side matches across line breaks.
  for (std::string block : SplitAt(html, std::regex(R"(<(?:/?p|/?li|/?tr|/?dt|/?dd|h\d)[^>]*>)"))) {
    block = std::regex_replace(block, std::regex("<[^>]*>"), " ");
    blocks.push_back(std::regex_replace(block, std::regex("\\s+"), " "));
  }
  return blocks;
}

TEST(CommandTable, TheDocumentationListsTheTablesKeysForTheirCommands) {
  std::set<std::string> tableKeys;
  for (const CommandEntry& entry : Commands())
    for (const KeyChord& key : entry.keys)
      if (*key.name != '\0') tableKeys.insert(key.name);
  // Every table key must have words in CommandWords; otherwise the loop below would skip that
  // key's block without looking at it.
  for (const std::string& key : tableKeys) EXPECT_TRUE(CommandWords().count(key)) << key << ": no words in this test";

  const std::pair<const char*, std::vector<std::string>> documents[] = {
      {"README.md", ReadmeKeyBlocks()}, {"data/tandrel.1", ManPageKeyBlocks()}, {"docs/manual.html", HtmlKeyBlocks()}};
  for (const auto& [name, blocks] : documents) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(blocks.empty());
    std::set<std::string> documented;
    for (const auto& [key, block] : KeysInBlocks(blocks)) {
      EXPECT_TRUE(tableKeys.count(key)) << key << " is documented but runs no command";
      documented.insert(key);
      const auto words = CommandWords().find(key);
      if (words == CommandWords().end()) continue;
      // A key passes when its lowered block holds any of its words, for example F3 in a row
      // reading Find next passes on next.
      const std::string lower = Lower(block);
      bool named = false;
      for (const std::string& word : words->second) named = named || lower.find(word) != std::string::npos;
      EXPECT_TRUE(named) << key << " stands beside another command: " << block;
    }
    for (const std::string& key : tableKeys) EXPECT_TRUE(documented.count(key)) << key << " is not documented";
  }
}

}  // namespace
}  // namespace tandrel
