#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "cli_options.h"
#include "output_sink.h"
#include "compare/comparison_options.h"
#include "compare/layer_alignment.h"
#include "compare/layer_verdicts.h"
#include "compare/row_changes.h"
#include "psd/psd_document.h"

namespace tandrel {

struct PixelFindings;

// The rows of both lists of one comparison; they correspond index by index.
// options are set before the rows are built and say what the rows and their
// explanations count.
struct DocumentComparison {
  LayerItemList left;
  LayerItemList right;
  ComparisonOptions options;
};

// Builds both lists' rows with comparison.options, each matched pair decided
// once (and remembered in memo, when given, for later rows of the same
// documents). False when memory runs out.
bool CompareDocuments(const CPSDDocument& left, const CPSDDocument& right, DocumentComparison& comparison,
                      CVerdictMemo* memo = nullptr);

// "all" 31, "differences" 30, "matches" 1.
uint32_t FilterMaskFromName(const std::string& name);

// diff's convention: 0 when every row is Same (also when there are no rows),
// 1 when any row is not. The filter does not enter.
int ComparisonExitStatus(const DocumentComparison& comparison);

// Rows whose status is not Same.
size_t DifferingRowCount(const DocumentComparison& comparison);

// "N rows, M not the same".
std::string SummaryLine(const DocumentComparison& comparison);

// What a row shows on its side, as UTF-8: the layer or group name, "Effects"
// or the effect's display name; nothing for a placeholder.
std::optional<std::string> RowLabel(const CLayerItem& row);

// Side by side text: a status column and the left and right labels indented
// by depth, placeholders blank, groups marked with a trailing "/". Only rows
// that pass the filter are printed. `columns` > 0 fits every line to that
// many columns (at least 40, at most 1000), cutting long names with '~'; 0
// prints every name in full (the rows keep the filter's flags). With an explainer, each row is followed by one
// indented line per change, cleaned and fitted like the names. With pixel
// findings, the last line says where the composites differ.
void WriteComparisonText(OutputSink& out, DocumentComparison& comparison, const std::string& leftPath,
                         const std::string& rightPath, uint32_t filterMask, int columns,
                         CRowExplainer* explainer = nullptr, const PixelFindings* pixels = nullptr);

// {"left": DOC, "right": DOC, "rows": [...], "summary": {"rows": n, "differences": n}}.
// rows holds the rows that pass the filter; summary counts every row of the
// comparison, so it agrees with the exit status whatever the filter. With
// an explainer every row also holds "changes" (an empty list when none);
// with pixel findings the object ends with "pixels".
void WriteComparisonJson(OutputSink& out, DocumentComparison& comparison, const CPSDDocument& left,
                         const std::string& leftPath, const CPSDDocument& right, const std::string& rightPath,
                         uint32_t filterMask, CRowExplainer* explainer = nullptr,
                         const PixelFindings* pixels = nullptr);

// Writes a built comparison as text or JSON, as the options say, and
// returns its exit status (0 all same, 1 any difference).
int WriteComparison(OutputSink& out, DocumentComparison& comparison, const CPSDDocument& left,
                    const std::string& leftPath, const CPSDDocument& right, const std::string& rightPath,
                    const CliOptions& options, int columns, const PixelFindings* pixels = nullptr);

// Columns for the side-by-side text when no --width is given: on a terminal
// $COLUMNS, else the terminal's own width, else 80; 0 (no limit) when
// standard output is not a terminal.
int TerminalColumns();

}  // namespace tandrel
