/*
 * Converts between the settings file's text and named values. ParseSettingsText splits the text
 * into lines and decodes each one with ParseLine and Unescape. It records the results through
 * EntryIndex, so a repeated name keeps its first position but takes the last value. FormatEntries
 * does the reverse with Escape, for an ordered entry list or a Values map. ApplySettingsChanges
 * applies changes in order: on entries through EntryIndex's marks and a single Compact pass, on
 * the map directly. Escape and Unescape must stay inverses, since every escape that Escape writes
 * has to be accepted by Unescape.
 */
#include "platform/settings_file.h"

#include <cstddef>
#include <cstdio>
#include <unordered_map>

namespace tandrel {
namespace {

// It starts with '#', so the parser skips it as a comment line.
constexpr char kHeader[] = "# Tandrel settings: NAME=s:TEXT, NAME=d:HEX or NAME=n:\n";

// Which bytes are written as escapes: [0] in values, [1] in names.
struct EscapeTable {
  // Row 0 is for values and row 1 for names. The rows differ only at '=', because a line's first
  // '=' ends its name.
  bool needs[2][256] = {};
  EscapeTable() {
    for (int c = 0; c < 256; ++c)
      for (int isName = 0; isName < 2; ++isName)
        needs[isName][c] = c < 0x20 || c == 0x7F || c == '\\' || (isName && c == '=');
  }
};

const bool* EscapedBytes(bool isName) {
  static const EscapeTable table;
  return table.needs[isName];
}

void Escape(std::string_view in, bool isName, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  const bool* escaped = EscapedBytes(isName);
  // Bytes that need no escape are copied in runs rather than one at a time.
  size_t plain = 0;  // start of the run of bytes that go out as they are
  for (size_t i = 0; i < in.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (!escaped[c]) continue;
    out.append(in.data() + plain, i - plain);
    plain = i + 1;
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      // Other control bytes become two lowercase hex digits: 0x1b gives "\x1b" and 0x7F gives
      // "\x7f".
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out.append(in.data() + plain, in.size() - plain);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Returns false on a lone trailing backslash, an unknown escape or an incomplete \x. On false,
// `out` holds only part of the result.
bool Unescape(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Here i is at 'x', so both digits need indices below the size. For "\x41" (size 4, i = 1)
        // this yields 'A', while "\x4" fails. Uppercase digits are accepted too.
        if (i + 2 >= in.size()) return false;
        int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool ParseLine(std::string_view line, std::string& name, CSettingsStore::Value& value) {
  size_t eq = line.find('=');
  // The first '=' ends the name, and a type letter and ':' must follow it. For "a=s:", eq is 1 and
  // line[3] is ':', so it is an empty string value. An eq of 0 would mean an empty name.
  if (eq == std::string_view::npos || eq == 0 || line.size() < eq + 3 || line[eq + 2] != ':') return false;
  if (!Unescape(line.substr(0, eq), name)) return false;
  std::string_view data = line.substr(eq + 3);
  value = {};
  switch (line[eq + 1]) {
    case 's':
      value.type = CSettingsStore::ValueType::kString;
      return Unescape(data, value.text);
    case 'n':
      value.type = CSettingsStore::ValueType::kNone;
      return data.empty();
    case 'd': {
      // At most 8 hex digits keeps the number within 32 bits, so "100000000" counts as a bad line.
      if (data.empty() || data.size() > 8) return false;
      uint32_t number = 0;
      for (char c : data) {
        int digit = HexDigit(c);
        if (digit < 0) return false;
        number = number * 16 + static_cast<uint32_t>(digit);
      }
      value.type = CSettingsStore::ValueType::kDWord;
      value.number = number;
      return true;
    }
    default: return false;
  }
}

// Where each name stands in the entries, so that setting one is not a search.
class EntryIndex {
 public:
  explicit EntryIndex(SettingsEntries& entries) : entries_(entries) {
    places_.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) places_[entries[i].first] = i;
  }
  void Set(std::string name, CSettingsStore::Value value) {
    // The current size is the position a new entry will take, so a single lookup both finds an
    // existing name and reserves the place for a new one.
    const auto [it, added] = places_.try_emplace(name, entries_.size());
    if (added) {
      entries_.emplace_back(std::move(name), std::move(value));
    } else {
      entries_[it->second].second = std::move(value);
    }
  }
  // Marks the name's entry removed; Compact drops the marked entries.
  void Remove(const std::string& name) {
    const auto it = places_.find(name);
    if (it == places_.end()) return;
    // Entries appended by Set after this resize have indices past removed_'s end, and Compact
    // keeps them.
    removed_.resize(entries_.size());
    removed_[it->second] = true;
    // Once the name is dropped from places_, a later Set of the same name appends a fresh entry at
    // the end rather than reviving the marked one.
    places_.erase(it);
  }
  void Compact() {
    if (removed_.empty()) return;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i)
      if (i >= removed_.size() || !removed_[i]) {
        // Survivors keep their order. places_ still holds the old positions, so Compact comes
        // after all Set and Remove calls.
        if (kept != i) entries_[kept] = std::move(entries_[i]);
        ++kept;
      }
    entries_.erase(entries_.begin() + std::ptrdiff_t(kept), entries_.end());
    removed_.clear();
  }

 private:
  SettingsEntries& entries_;
  std::unordered_map<std::string, size_t> places_;
  std::vector<bool> removed_;
};

}  // namespace

ParsedSettings ParseSettingsText(std::string_view text) {
  ParsedSettings parsed;
  EntryIndex index(parsed.entries);
  std::string name;
  CSettingsStore::Value value;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // A final line without '\n' ends at text.size(), and pos then passes the end. Text ending in
    // '\n' yields no extra empty line.
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (ParseLine(line, name, value)) {
      // `name` is copied because its buffer is reused for the next line. `value` can be moved,
      // since ParseLine resets it for every line.
      index.Set(name, std::move(value));
    } else {
      ++parsed.badLines;
    }
  }
  return parsed;
}

namespace {

// One line per value, in the order of `entries` (pairs of name and value).
template <typename Entries>
std::string FormatEntries(const Entries& entries, size_t sizeHint, bool header = true) {
  // Only a whole file carries the header; appended lines leave it out.
  std::string bytes = header ? kHeader : "";
  bytes.reserve(sizeHint);
  for (const auto& [entryName, entry] : entries) {
    Escape(entryName, true, bytes);
    switch (entry.type) {
      case CSettingsStore::ValueType::kString:
        bytes += "=s:";
        Escape(entry.text, false, bytes);
        break;
      case CSettingsStore::ValueType::kDWord: {
        char hex[12];
        // "%x" gives lowercase without leading zeros, so 255 is written as "ff". The largest
        // value, "ffffffff", fits in the buffer.
        std::snprintf(hex, sizeof hex, "%x", entry.number);
        bytes += "=d:";
        bytes += hex;
        break;
      }
      case CSettingsStore::ValueType::kNone:
        bytes += "=n:";
        break;
    }
    bytes += '\n';
  }
  return bytes;
}

}  // namespace

std::string FormatSettingsText(const SettingsEntries& entries, size_t sizeHint) {
  return FormatEntries(entries, sizeHint);
}

std::string FormatSettingsText(const CSettingsStore::Values& values, size_t sizeHint) {
  return FormatEntries(values, sizeHint);
}

std::string FormatSettingsLines(const SettingsEntries& entries) { return FormatEntries(entries, 0, false); }

void ApplySettingsChanges(CSettingsStore::Values& values, const std::vector<CSettingsStore::Change>& changes) {
  for (const CSettingsStore::Change& change : changes) {
    if (change.value) {
      values.insert_or_assign(change.name, *change.value);
    } else if (const auto at = values.find(change.name); at != values.end()) {
      values.erase(at);
    }
  }
}

void ApplySettingsChanges(SettingsEntries& entries, const std::vector<CSettingsStore::Change>& changes) {
  // Building the index once costs time linear in the entries, each change then costs an average
  // constant-time lookup, and Compact runs once at the end.
  EntryIndex index(entries);
  for (const CSettingsStore::Change& change : changes) {
    if (change.value) {
      index.Set(change.name, *change.value);
    } else {
      // If a name is deleted and then set again in the same list, it moves to the end of the file
      // order.
      index.Remove(change.name);
    }
  }
  index.Compact();
}

}  // namespace tandrel
