#include "compare_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "change_output.h"
#include "compare/record_match.h"
#include "compare/row_filter.h"
#include "document_output.h"
#include "effects/psd_effect.h"
#include "json_writer.h"
#include "psd/psd_layer.h"
#include "psd/text_encoding.h"

namespace tandrel {

namespace {

constexpr int kStatusWidth = 10;
constexpr int kMinColumns = 40;
constexpr int kMaxColumns = 1000;

const char* KindName(int32_t kind) {
  switch (kind) {
    case CLayerItem::kKindLayer: return "layer";
    case CLayerItem::kKindFolder: return "group";
    case CLayerItem::kKindEffects: return "effects";
    default: return "effect";
  }
}

// Single-byte text from the file, as it is listed: up to the first zero byte.
std::string_view ListedName(const CPSDLayer& record) { return KeyOf(record).name; }

// A label cut to `width` columns for a terminal. Every byte of a layer name
// is one character (Windows-1251), so cutting and padding work on the bytes
// before they become UTF-8; control characters from the file never reach the
// terminal.
std::string TerminalCell(const CLayerItem& row, int width) {
  if (row.IsPlaceholder()) return std::string(static_cast<size_t>(width), ' ');
  std::string text(static_cast<size_t>(row.depth) * 2, ' ');
  switch (row.kind) {
    case CLayerItem::kKindLayer: text += ListedName(*row.ownRecord); break;
    case CLayerItem::kKindFolder: text += std::string(ListedName(*row.ownRecord)) + "/"; break;
    default: text += *RowLabel(row); break;  // ASCII texts
  }
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (static_cast<int>(text.size()) > width) {
    text.resize(static_cast<size_t>(std::max(width - 1, 0)));
    text += '~';
  }
  const int padding = width - static_cast<int>(text.size());
  return Cp1251ToUtf8(text) + std::string(static_cast<size_t>(std::max(padding, 0)), ' ');
}

std::string Fit(const std::string& text, int width) {
  if (static_cast<int>(text.size()) <= width) return text + std::string(static_cast<size_t>(width) - text.size(), ' ');
  // Keep the end of a long path, where the file name is.
  std::string cut(1, '~');
  cut.append(text, text.size() - static_cast<size_t>(width - 1));
  return cut;
}

void TrimRight(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

size_t CountDifferences(const LayerItemList& rows) {
  return static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return !row->IsSame(); }));
}

void WriteLabel(JsonWriter& json, const CLayerItem& row) {
  const std::optional<std::string> label = RowLabel(row);
  if (label)
    json.String(*label);
  else
    json.Null();
}

}  // namespace

bool CompareDocuments(const CPSDDocument& left, const CPSDDocument& right, DocumentComparison& comparison) {
  return BuildComparison(&left, &right, false, comparison.left) &&
         BuildComparison(&right, &left, true, comparison.right) &&
         comparison.left.size() == comparison.right.size();
}

uint32_t FilterMaskFromName(const std::string& name) {
  if (name == "differences") return kFilterDifferences;
  if (name == "matches") return kFilterMatches;
  return kFilterAll;
}

int ComparisonExitStatus(const DocumentComparison& comparison) {
  return CountDifferences(comparison.left) == 0 ? 0 : 1;
}

std::optional<std::string> RowLabel(const CLayerItem& row) {
  if (row.IsPlaceholder()) return std::nullopt;
  switch (row.kind) {
    case CLayerItem::kKindLayer:
    case CLayerItem::kKindFolder: return Cp1251ToUtf8(ListedName(*row.ownRecord));
    case CLayerItem::kKindEffects: return std::string("Effects");
    default: return std::string(static_cast<const CLayerItem_Effect&>(row).ownEffect->DisplayName());
  }
}

std::string ComparisonToText(const DocumentComparison& comparison, const std::string& leftPath,
                             const std::string& rightPath, uint32_t filterMask, int columns,
                             CRowExplainer* explainer) {
  columns = std::clamp(columns, kMinColumns, kMaxColumns);
  const int cell = (columns - kStatusWidth - 3) / 2;
  ApplyFilter(comparison.left, filterMask);
  std::string out;
  auto line = [&](const std::string& status, const std::string& left, const std::string& right) {
    std::string text = Fit(status, kStatusWidth) + left + " | " + right;
    TrimRight(text);
    out += text + "\n";
  };
  line("", Fit(leftPath, cell), Fit(rightPath, cell));
  line(std::string(kStatusWidth - 1, '-'), std::string(static_cast<size_t>(cell), '-'),
       std::string(static_cast<size_t>(cell), '-'));
  for (int32_t k : VisibleRowIndices(comparison.left)) {
    const CLayerItem& left = *comparison.left[static_cast<size_t>(k)];
    const CLayerItem& right = *comparison.right[static_cast<size_t>(k)];
    line(left.IsSame() ? "" : RowStatusName(left.status), TerminalCell(left, cell), TerminalCell(right, cell));
    if (!explainer) continue;
    // Under the row's names, one level deeper; changes are never cut.
    const std::string indent(static_cast<size_t>(kStatusWidth + left.depth * 2 + 2), ' ');
    for (const RowChange& change : explainer->Explain(left, right)) out += indent + ChangeLine(change) + "\n";
  }
  out += std::to_string(comparison.left.size()) + " rows, " + std::to_string(CountDifferences(comparison.left)) +
         " not the same\n";
  return out;
}

std::string ComparisonToJson(const DocumentComparison& comparison, const CPSDDocument& left,
                             const std::string& leftPath, const CPSDDocument& right, const std::string& rightPath,
                             uint32_t filterMask, CRowExplainer* explainer) {
  ApplyFilter(comparison.left, filterMask);
  std::string out;
  JsonWriter json(out);
  json.BeginObject().Key("left");
  WriteDocumentJson(json, left, leftPath);
  json.Key("right");
  WriteDocumentJson(json, right, rightPath);
  json.Key("rows").BeginArray();
  for (int32_t k : VisibleRowIndices(comparison.left)) {
    const CLayerItem& row = *comparison.left[static_cast<size_t>(k)];
    json.BeginObject()
        .Field("kind", KindName(row.kind))
        .Field("depth", row.depth)
        .Field("status", RowStatusName(row.status));
    json.Key("differenceDepth");
    if (row.differenceDepth == CLayerItem::kNoDifference)
      json.Null();
    else
      json.Int(row.differenceDepth);
    json.Key("left");
    WriteLabel(json, row);
    json.Key("right");
    WriteLabel(json, *comparison.right[static_cast<size_t>(k)]);
    if (explainer) {
      json.Key("changes");
      WriteChangesJson(json, explainer->Explain(row, *comparison.right[static_cast<size_t>(k)]));
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("summary")
      .BeginObject()
      .Field("rows", comparison.left.size())
      .Field("differences", CountDifferences(comparison.left))
      .EndObject();
  json.EndObject();
  out += '\n';
  return out;
}

int RunComparison(const CPSDDocument& left, const std::string& leftPath, const CPSDDocument& right,
                  const std::string& rightPath, const CliOptions& options) {
  DocumentComparison comparison;
  if (!CompareDocuments(left, right, comparison)) {
    std::fprintf(stderr, "tandrel-diff: out of memory comparing '%s' and '%s'\n", leftPath.c_str(), rightPath.c_str());
    return 2;
  }
  const uint32_t mask = FilterMaskFromName(options.filter);
  // Changes are worked out only here, after the rows, and only when asked for.
  std::optional<CRowExplainer> explainer;
  if (options.explain) explainer.emplace(&left, &right);
  CRowExplainer* changes = explainer ? &*explainer : nullptr;
  const std::string out =
      options.json ? ComparisonToJson(comparison, left, leftPath, right, rightPath, mask, changes)
                   : ComparisonToText(comparison, leftPath, rightPath, mask, OutputColumns(), changes);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return ComparisonExitStatus(comparison);
}

int OutputColumns() {
  if (const char* env = std::getenv("COLUMNS")) {
    const int value = std::atoi(env);
    if (value > 0) return value;
  }
  winsize size{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace tandrel
