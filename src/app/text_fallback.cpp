/*
 * Prints the comparison as text when no window can be shown. With one name it prints that file's
 * layer tree; with two, both are loaded and compared through the pair pipeline and printed as
 * tandrel-diff prints them. A failed load is reported on standard error with the path and reason
 * cleaned like layer names. Every failure returns 2; otherwise the comparison's exit status is
 * returned, unless writing the output fails.
 */
#include "text_fallback.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "cli/compare_output.h"
#include "cli/document_output.h"
#include "cli/output_sink.h"
#include "cli/pixel_output.h"
#include "pipeline/pair_pipeline.h"
#include "views/row_filter.h"
#include "psd/psd_document.h"
#include "stream/text_encoding.h"

namespace tandrel {
namespace {

// Both the path and the reason are cleaned before printing, because either can hold any text the
// file system or the file supplied.
void ReportLoadFailure(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "tandrel: cannot open '%s': %s\n", CleanText(path, CleanFor::kLayerName).c_str(),
               CleanText(reason, CleanFor::kLayerName).c_str());
}

std::unique_ptr<CPSDDocument> Load(const std::string& path) {
  auto document = std::make_unique<CPSDDocument>();
  if (document->Load(path)) return document;
  ReportLoadFailure(path, document->LoadError().ToString());
  return nullptr;
}

// Writes are checked: a full disk or a closed pipe is an error, not success.
int Finish(OutputSink& out, int status) {
  std::string error;
  if (out.Finish(error)) return status;
  std::fprintf(stderr, "tandrel: %s\n", error.c_str());
  return 2;
}

}  // namespace

int PrintTextComparison(const std::string& left, const std::string& right) {
  // If only the right name is given, `only` is that name, so one missing side still prints the
  // other file's tree.
  const std::string& only = left.empty() ? right : left;
  if (only.empty()) {
    std::fprintf(stderr, "tandrel: no file given\n");
    return 2;
  }
  if (left.empty() || right.empty()) {
    std::unique_ptr<CPSDDocument> document = Load(only);
    if (!document) return 2;
    OutputSink out(stdout, "standard output");
    WriteDocumentText(out, *document, &only);
    return Finish(out, 0);
  }
  PipelineSettings settings;
  settings.bothOrNothing = true;
  settings.keepComposites = false;  // text only: the composites' difference is enough
  CPairPipeline pipeline({LoadRequest(left), LoadRequest(right)}, settings);
  pipeline.LoadAndCompare();
  bool opened = true;
  // Both sides are checked before returning, so a run where both files fail reports each of them.
  for (int side = 0; side < 2; ++side) {
    if (pipeline.Side(side).error.empty()) continue;
    ReportLoadFailure(side == 0 ? left : right, pipeline.Side(side).error);
    opened = false;
  }
  if (!opened) return 2;
  // Both files opened but no rows were built, which this code treats as running out of memory.
  if (!pipeline.RowsBuilt()) {
    std::fprintf(stderr, "tandrel: not enough memory\n");
    return 2;
  }
  // The same text as tandrel-diff's, the composites' line included.
  pipeline.MakeComposites();
  PixelFindings pixels;
  std::string error;
  if (!FindPixelChanges(pipeline, pixels, error)) {
    std::fprintf(stderr, "tandrel: %s\n", error.c_str());
    return 2;
  }
  DocumentComparison comparison;
  // The rows are moved out of the pipeline, which is not used again after this.
  comparison.left = std::move(pipeline.Rows(0));
  comparison.right = std::move(pipeline.Rows(1));
  OutputSink out(stdout, "standard output");
  WriteComparisonText(out, comparison, left, right, kFilterAll, TerminalColumns(), nullptr, &pixels);
  // A failed write returns 2 and replaces the comparison's own status.
  return Finish(out, ComparisonExitStatus(comparison));
}

}  // namespace tandrel
