/*
 * Builds and prints the row-by-row comparison of two PSD layer trees. CompareDocuments fills the
 * left and right row lists, which correspond index by index. WriteComparison then chooses text or
 * JSON and returns the exit status. Both writers first apply the filter to the left list, then
 * walk its visible indices and read the right list at the same index. The text writer sizes its
 * columns either from a terminal width (see TerminalColumns) or from the widest visible label. A
 * CRowExplainer is created only for --explain and passed down by pointer.
 */
#include "compare_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "change_output.h"
#include "compare/record_match.h"
#include "views/row_change_lines.h"
#include "views/row_filter.h"
#include "document_output.h"
#include "indentation.h"
#include "terminal_text.h"
#include "effects/psd_effect.h"
#include "json_writer.h"
#include "pixel_output.h"
#include "psd/psd_layer.h"
#include "stream/text_encoding.h"

namespace tandrel {

namespace {

// Width of the status column; together with the " | " separator (3 characters) it explains the "-
// kStatusWidth - 3" in LayoutFor.
constexpr int kStatusWidth = 10;
constexpr int kMinColumns = 40;
constexpr int kMaxColumns = 1000;
// A long left path in an unfitted header is not padded past this.
constexpr int kMaxPathPadding = 200;

// Any kind other than layer, group or effects is reported as "effect".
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

// The name the lists show: the Unicode name where the file holds one that
// says more than the single-byte name, as clean UTF-8 for a terminal.
std::string ShownName(const CPSDLayer& record) {
  if (!record.unicodeName.empty()) return CleanText(record.unicodeName, CleanFor::kTerminal);
  return CleanText(ListedName(record), CleanFor::kLayerName);
}

// A row's label on its side as clean UTF-8 for a terminal, indented by
// depth up to `maxLevels`: the name (groups ending in "/"), "Effects" or the
// effect's name; empty for a placeholder. Control characters from the file
// become '?'.
std::string TerminalCell(const CLayerItem& row, int maxLevels) {
  // An empty cell for a placeholder leaves that side blank once padded.
  if (row.IsPlaceholder()) return {};
  std::string text(IndentSpaces(row.depth, maxLevels), ' ');
  text += DepthMarker(row.depth, maxLevels);
  switch (row.kind) {
    case CLayerItem::kKindLayer: text += ShownName(*row.ownRecord); break;
    case CLayerItem::kKindFolder: text += ShownName(*row.ownRecord) + "/"; break;
    // Placeholders returned above, so RowLabel holds a value for these kinds.
    default: text += *RowLabel(row); break;  // ASCII texts
  }
  return text;
}

// Column widths of the side-by-side text: fitted to a terminal, or (width
// 0) as wide as the widest label, so that every name shows in full.
struct SideBySideLayout {
  int leftCell = 0;
  int rightCell = 0;
  bool fitted = false;
  // Fitted columns give indentation at most a quarter of their width.
  int maxIndentLevels = kMaxIndentLevels;

  // Unfitted, the left cell is padded to leftCell so that every " | " lines up. A wider text is
  // left whole rather than cut.
  std::string Left(const std::string& text, bool keepEnd = false) const {
    if (fitted) return FitColumns(text, leftCell, keepEnd);
    const int width = DisplayWidth(text);
    return width >= leftCell ? text : text + std::string(static_cast<size_t>(leftCell - width), ' ');
  }
  // Unfitted, the right cell needs no padding because nothing follows it.
  std::string Right(const std::string& text, bool keepEnd = false) const {
    return fitted ? FitColumns(text, rightCell, keepEnd) : text;
  }
};

// Fitted example: columns 100 gives leftCell = rightCell = (100 - 10 - 3) / 2 = 43 and indent
// levels clamp(43 / 8 = 5, 2, kMaxIndentLevels). Columns 20 is first raised to 40, giving cells of
// 13 and 2 levels. Unfitted widths come only from the visible rows, so the filter must be applied
// before this.
SideBySideLayout LayoutFor(const DocumentComparison& comparison, const std::vector<int32_t>& visible, int columns) {
  SideBySideLayout layout;
  if (columns > 0) {
    columns = std::clamp(columns, kMinColumns, kMaxColumns);
    layout.leftCell = layout.rightCell = (columns - kStatusWidth - 3) / 2;
    layout.fitted = true;
    layout.maxIndentLevels = std::clamp(layout.leftCell / 8, 2, kMaxIndentLevels);
    return layout;
  }
  for (int32_t k : visible) {
    const size_t row = static_cast<size_t>(k);
    layout.leftCell = std::max(layout.leftCell, DisplayWidth(TerminalCell(*comparison.left[row], kMaxIndentLevels)));
    layout.rightCell = std::max(layout.rightCell, DisplayWidth(TerminalCell(*comparison.right[row], kMaxIndentLevels)));
  }
  return layout;
}

void TrimRight(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

// The status is cut or padded to kStatusWidth. Trailing spaces are then trimmed, so a blank right
// side leaves no padding at the end of the line.
void WriteTextLine(OutputSink& out, const std::string& status, const std::string& left, const std::string& right) {
  std::string text = FitColumns(status, kStatusWidth) + left + " | " + right;
  TrimRight(text);
  text += '\n';
  out.Write(text);
}

// One row, then (with an explainer) one line per change under the row's
// names, one level deeper, cleaned and fitted like the names.
void WriteRowText(OutputSink& out, const SideBySideLayout& layout, const CLayerItem& left, const CLayerItem& right,
                  CRowExplainer* explainer) {
  // Same rows leave the status column blank; every other row shows its status name.
  WriteTextLine(out, left.IsSame() ? "" : RowStatusName(left.status),
                layout.Left(TerminalCell(left, layout.maxIndentLevels)),
                layout.Right(TerminalCell(right, layout.maxIndentLevels)));
  if (!explainer) return;
  // Change lines start two columns to the right of where the left name starts. room is what
  // remains of the full line width; it is kept at least 1 so that a narrow layout still fits.
  const int indent = kStatusWidth + static_cast<int>(IndentSpaces(left.depth, layout.maxIndentLevels)) + 2;
  const int room = kStatusWidth + layout.leftCell + 3 + layout.rightCell - indent;
  for (const RowChange& change : explainer->Explain(left, right)) {
    std::string text = CleanText(ChangeLine(change), CleanFor::kTerminal);
    if (layout.fitted) {
      text = FitColumns(text, std::max(room, 1));
      TrimRight(text);
    }
    out.Spaces(static_cast<size_t>(indent));
    out.Write(text);
    out.Put('\n');
  }
}

// Counts rows whose status is not Same over the whole list, whatever the filter has hidden.
size_t CountDifferences(const LayerItemList& rows) {
  return static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return !row->IsSame(); }));
}

// The stored single-byte name (decoded), as matching sees it; RowLabel gives the shown one.
void WriteLabel(JsonWriter& json, const CLayerItem& row) {
  // Unlike RowLabel, layers and groups write the decoded single-byte name even when a Unicode name
  // exists. Other kinds use RowLabel, and placeholders become JSON null.
  const bool named = !row.IsPlaceholder() && (row.kind == CLayerItem::kKindLayer || row.kind == CLayerItem::kKindFolder);
  const std::optional<std::string> label = named ? Cp1251ToUtf8(ListedName(*row.ownRecord)) : RowLabel(row);
  if (label)
    json.String(*label);
  else
    json.Null();
}

// "leftUnicode"/"rightUnicode": the Unicode name the lists show, for a layer that has one.
void WriteUnicodeName(JsonWriter& json, const char* key, const CLayerItem& row) {
  // When there is no Unicode name the key is left out entirely rather than written as null.
  if (row.IsPlaceholder() || !row.ownRecord || row.ownRecord->unicodeName.empty()) return;
  if (row.kind != CLayerItem::kKindLayer && row.kind != CLayerItem::kKindFolder) return;
  json.Field(key, row.ownRecord->unicodeName);
}

void WriteRowJsonFields(JsonWriter& json, const CLayerItem& row, const CLayerItem& partner) {
  // kind, depth, status and differenceDepth come from the left row only. The partner contributes
  // only the right label and its Unicode name.
  json.Field("kind", KindName(row.kind)).Field("depth", row.depth).Field("status", RowStatusName(row.status));
  json.Key("differenceDepth");
  if (row.differenceDepth == CLayerItem::kNoDifference)
    json.Null();
  else
    json.Int(row.differenceDepth);
  json.Key("left");
  WriteLabel(json, row);
  json.Key("right");
  WriteLabel(json, partner);
  WriteUnicodeName(json, "leftUnicode", row);
  WriteUnicodeName(json, "rightUnicode", partner);
}

}  // namespace

// Builds the left list, then the right one with the documents swapped and the flag set. A shared
// memo lets the second pass reuse verdicts from the first. The local memo lasts only for this
// call. && stops at the first failure, and lists of unequal length also count as failure.
bool CompareDocuments(const CPSDDocument& left, const CPSDDocument& right, DocumentComparison& comparison,
                      CVerdictMemo* memo) {
  // The right box meets the pairs the left box decided.
  CVerdictMemo local;
  if (!memo) memo = &local;
  const auto indexed = CChildListIndex::Mode::Indexed;
  return BuildComparison(&left, &right, false, comparison.left, {}, indexed, memo, comparison.options) &&
         BuildComparison(&right, &left, true, comparison.right, {}, indexed, memo, comparison.options) &&
         comparison.left.size() == comparison.right.size();
}

// An unknown name falls back to all; ParseArguments has already refused anything other than the
// three names.
uint32_t FilterMaskFromName(const std::string& name) {
  if (name == "differences") return kFilterDifferences;
  if (name == "matches") return kFilterMatches;
  return kFilterAll;
}

size_t DifferingRowCount(const DocumentComparison& comparison) { return CountDifferences(comparison.left); }

std::string SummaryLine(const DocumentComparison& comparison) {
  return std::to_string(comparison.left.size()) + " rows, " + std::to_string(CountDifferences(comparison.left)) +
         " not the same";
}

// Counts every row, not only the visible ones, so the filter never changes the status.
int ComparisonExitStatus(const DocumentComparison& comparison) {
  return CountDifferences(comparison.left) == 0 ? 0 : 1;
}

// The Unicode name is preferred; otherwise the single-byte name is decoded with Cp1251ToUtf8. Any
// kind other than layer, group or effects is treated as a CLayerItem_Effect.
std::optional<std::string> RowLabel(const CLayerItem& row) {
  if (row.IsPlaceholder()) return std::nullopt;
  switch (row.kind) {
    case CLayerItem::kKindLayer:
    case CLayerItem::kKindFolder:
      return row.ownRecord->unicodeName.empty() ? Cp1251ToUtf8(ListedName(*row.ownRecord)) : row.ownRecord->unicodeName;
    case CLayerItem::kKindEffects: return std::string("Effects");
    default: return std::string(static_cast<const CLayerItem_Effect&>(row).ownEffect->DisplayName());
  }
}

void WriteComparisonText(OutputSink& out, DocumentComparison& comparison, const std::string& leftPath,
                         const std::string& rightPath, uint32_t filterMask, int columns, CRowExplainer* explainer,
                         const PixelFindings* pixels) {
  // ApplyFilter changes the left rows, which is why comparison is not const. The layout is
  // computed after it so that unfitted widths count only visible rows.
  ApplyFilter(comparison.left, filterMask);
  const std::vector<int32_t> visible = VisibleRowIndices(comparison.left);
  SideBySideLayout layout = LayoutFor(comparison, visible, columns);
  const std::string leftName = CleanText(leftPath, CleanFor::kTerminal),
                    rightName = CleanText(rightPath, CleanFor::kTerminal);
  // Unfitted columns also widen to fit the paths. The left path's padding is capped at
  // kMaxPathPadding so that one long path does not push every row far right; Left() still prints
  // that path whole.
  if (!layout.fitted) {
    layout.leftCell = std::max(layout.leftCell, std::min(DisplayWidth(leftName), kMaxPathPadding));
    layout.rightCell = std::max(layout.rightCell, DisplayWidth(rightName));
  }
  WriteTextLine(out, "", layout.Left(leftName, true), layout.Right(rightName, true));
  // The dashed rule under the header: nine dashes padded to the status width, then dashes across
  // each cell.
  WriteTextLine(out, std::string(kStatusWidth - 1, '-'), std::string(static_cast<size_t>(layout.leftCell), '-'),
                std::string(static_cast<size_t>(layout.rightCell), '-'));
  for (int32_t k : visible)
    WriteRowText(out, layout, *comparison.left[static_cast<size_t>(k)], *comparison.right[static_cast<size_t>(k)],
                 explainer);
  // The summary counts all rows, so it can mention differences that the filter hid.
  out.Write(SummaryLine(comparison) + "\n");
  if (pixels) out.Write(PixelsLine(*pixels) + CompositeSourceLines(*pixels));
}

void WriteComparisonJson(OutputSink& out, DocumentComparison& comparison, const CPSDDocument& left,
                         const std::string& leftPath, const CPSDDocument& right, const std::string& rightPath,
                         uint32_t filterMask, CRowExplainer* explainer, const PixelFindings* pixels) {
  ApplyFilter(comparison.left, filterMask);
  JsonWriter json(out);
  json.BeginObject().Key("left");
  // sources[0] belongs to the left document and sources[1] to the right one.
  WriteDocumentJson(json, left, &leftPath, pixels ? &pixels->sources[0] : nullptr);
  json.Key("right");
  WriteDocumentJson(json, right, &rightPath, pixels ? &pixels->sources[1] : nullptr);
  json.Key("rows").BeginArray();
  for (int32_t k : VisibleRowIndices(comparison.left)) {
    const CLayerItem& row = *comparison.left[static_cast<size_t>(k)];
    const CLayerItem& partner = *comparison.right[static_cast<size_t>(k)];
    json.BeginObject();
    WriteRowJsonFields(json, row, partner);
    if (explainer) {
      json.Key("changes");
      WriteChangesJson(json, explainer->Explain(row, partner));
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("summary")
      .BeginObject()
      .Field("rows", comparison.left.size())
      .Field("differences", CountDifferences(comparison.left))
      .EndObject();
  if (pixels) {
    json.Key("pixels");
    WritePixelsJson(json, *pixels);
  }
  json.EndObject();
}

int WriteComparison(OutputSink& out, DocumentComparison& comparison, const CPSDDocument& left,
                    const std::string& leftPath, const CPSDDocument& right, const std::string& rightPath,
                    const CliOptions& options, int columns, const PixelFindings* pixels) {
  // Changes are computed per row while writing. The optional owns the explainer for this call, and
  // the writers receive only a pointer, or null without --explain.
  const uint32_t mask = FilterMaskFromName(options.filter);
  // Changes are worked out only here, after the rows, and only when asked for.
  std::optional<CRowExplainer> explainer;
  if (options.explain) explainer.emplace(&left, &right, comparison.options);
  CRowExplainer* changes = explainer ? &*explainer : nullptr;
  if (options.json)
    WriteComparisonJson(out, comparison, left, leftPath, right, rightPath, mask, changes, pixels);
  else
    WriteComparisonText(out, comparison, leftPath, rightPath, mask, columns, changes, pixels);
  // The status depends on the rows only, not on the output form or the filter.
  return ComparisonExitStatus(comparison);
}

// Output that is not a terminal gets 0 even when COLUMNS is set. A non-numeric or non-positive
// COLUMNS is ignored in favour of the ioctl, then 80.
int TerminalColumns() {
  if (!isatty(STDOUT_FILENO)) return 0;
  if (const char* env = std::getenv("COLUMNS")) {
    const int value = std::atoi(env);
    if (value > 0) return value;
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace tandrel
