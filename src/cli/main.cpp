// tandrel-diff: the comparison on the command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "cli_options.h"
#include "loaded_file.h"
#include "compare_output.h"
#include "document_output.h"
#include "folder_pairs.h"
#include "html_report.h"
#include "kept_pictures.h"
#include "layer_pictures.h"
#include "output_sink.h"
#include "pipeline/pair_pipeline.h"
#include "platform/output_file.h"
#include "pixel_output.h"
#include "png_output.h"
#include "psd/psd_document.h"
#include "stream/text_encoding.h"
#include "terminal_text.h"

namespace tandrel {
namespace {

constexpr int kExitSame = 0;
constexpr int kExitUsage = 2;
constexpr int kExitTrouble = 2;  // a file cannot be read or written
void Report(const std::string& message) { std::fprintf(stderr, "tandrel-diff: %s\n", message.c_str()); }

void ReportLoadFailure(const std::string& path, const std::string& reason) {
  // The reason can hold a layer name from the file, the path anything.
  Report("cannot open '" + CleanText(path, CleanFor::kTerminal) + "': " + CleanText(reason, CleanFor::kTerminal));
}

std::unique_ptr<LoadedFile> LoadOrReport(const std::string& path) {
  std::string reason;
  std::unique_ptr<LoadedFile> file = LoadFile(path, reason);
  if (!file) ReportLoadFailure(path, reason);
  return file;
}

int Finish(OutputSink& out, int status) {
  std::string error;
  if (out.Finish(error)) return status;
  Report(error);
  return kExitTrouble;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return path != "-" && std::filesystem::is_directory(path, ec);
}

int RunFolders(const CliOptions& options) {
  std::string error;
  if (!CheckFolderOptions(options, error)) {
    std::fprintf(stderr, "tandrel-diff: %s\nTry 'tandrel-diff --help'.\n",
                 CleanText(error, CleanFor::kTerminal).c_str());
    return kExitUsage;
  }
  const std::string& leftDir = options.files[0];
  const std::string& rightDir = options.files[1];
  std::vector<DocumentResult> results;
  std::string writeError;
  if (!CompareFolders(leftDir, rightDir, options, results, error, writeError)) {
    Report(error);
    return kExitTrouble;
  }
  // After a report failed, the index (which would link it) is not written.
  if (options.htmlGiven && writeError.empty())
    WriteFolderIndex(options.htmlPath, leftDir, rightDir, results, writeError);
  // The listing stands whatever failed to be written.
  OutputSink out(stdout, "standard output");
  WriteFolderResults(out, leftDir, rightDir, results, options);
  const int status = Finish(out, FolderExitStatus(results));
  if (writeError.empty()) return status;
  Report(writeError);
  return kExitTrouble;
}

// Two files: both read at once with their plane checks pending, compared,
// checked, their composites converted once; every output reads the result.
int RunPair(OutputSink& out, const CliOptions& options) {
  const std::string& leftPath = options.files[0];
  const std::string& rightPath = options.files[1];
  PipelineSettings settings;
  settings.options = ComparisonOptionsOf(options);
  settings.bothOrNothing = true;
  settings.threshold = options.threshold;
  settings.composite = options.composite;
  // The composites are compared a band at a time and let go, unless one is
  // drawn from its layers or pictures are written of a pair that fits their
  // budget (KeepPicturesOf); otherwise the pictures convert them again.
  settings.keepComposites = false;
  // One threshold per run: a bit a canvas pixel says where it changed.
  settings.keepMagnitudes = false;
  CPairPipeline pipeline({LoadRequest(leftPath), LoadRequest(rightPath)}, settings);
  // A file named "-" is standard input.
  for (int side = 0; side < 2; ++side)
    if (options.files[size_t(side)] == "-") pipeline.ReadSideWith(side, ReadStandardInput);
  pipeline.LoadAndCompare();
  if (pipeline.RowsOutOfMemory())
    Report("out of memory comparing '" + CleanText(leftPath, CleanFor::kTerminal) + "' and '" +
           CleanText(rightPath, CleanFor::kTerminal) + "'");
  // Nothing is written before both files are checked whole.
  for (int side = 0; side < 2; ++side)
    if (!pipeline.Side(side).error.empty()) ReportLoadFailure(options.files[size_t(side)], pipeline.Side(side).error);
  if (!pipeline.RowsBuilt() || !pipeline.Side(0).error.empty() || !pipeline.Side(1).error.empty()) return kExitTrouble;
  const CPSDDocument& left = *pipeline.ResultDocument(0);
  const CPSDDocument& right = *pipeline.ResultDocument(1);
  std::string error;
  if (options.pngGiven && !CheckPngTargets(options.pngDir, {{left, leftPath}, {right, rightPath}}, error)) {
    Report(error);
    return kExitTrouble;
  }
  if (options.pngGiven || options.htmlGiven) pipeline.SetKeepComposites(KeepPicturesOf(left, right));
  pipeline.MakeComposites();
  PixelFindings pixels;
  if (!FindPixelChanges(pipeline, pixels, error)) {
    Report(error);
    return kExitTrouble;
  }
  DocumentComparison comparison;
  comparison.options = settings.options;
  comparison.left = std::move(pipeline.Rows(0));
  comparison.right = std::move(pipeline.Rows(1));
  const int columns = options.width >= 0 ? options.width : TerminalColumns();
  const int status = WriteComparison(out, comparison, left, leftPath, right, rightPath, options, columns, &pixels);
  const BgraImage leftComposite = pipeline.CompositeImage(0), rightComposite = pipeline.CompositeImage(1);
  if (options.htmlGiven &&
      !WriteHtmlReportFile(options.htmlPath, {left, leftPath, leftComposite, &pipeline.SourceOf(0)},
                           {right, rightPath, rightComposite, &pipeline.SourceOf(1)},
                           comparison, error, &pixels, options.layers)) {
    Finish(out, status);
    Report(error);
    return kExitTrouble;
  }
  if (options.pngGiven &&
      (!WritePngs(options.pngDir, {left, leftPath, leftComposite}, {right, rightPath, rightComposite},
                  comparison.left, comparison.right, error, &pixels) ||
       (options.layers && !WriteLayerPngs(options.pngDir, {left, leftPath}, {right, rightPath}, comparison,
                                          options.threshold, error)))) {
    Finish(out, status);
    Report(error);
    return kExitTrouble;
  }
  return Finish(out, status);
}

int Run(const CliOptions& options) {
  if (options.files.size() == 2 && IsFolder(options.files[0]) && IsFolder(options.files[1])) return RunFolders(options);
  OutputSink out(stdout, "standard output");
  if (options.files.size() == 2) return RunPair(out, options);
  const std::string& path = options.files[0];
  const std::unique_ptr<LoadedFile> file = LoadOrReport(path);
  if (!file) return kExitTrouble;
  std::string error;
  if (options.pngGiven && !CheckPngTargets(options.pngDir, {{*file->document, path}}, error)) {
    Report(error);
    return kExitTrouble;
  }
  // The textconv text leaves the path out: git hands over a temporary file.
  const std::string* shownPath = options.textconv ? nullptr : &path;
  if (options.json)
    WriteDocumentJson(out, *file->document, shownPath);
  else
    WriteDocumentText(out, *file->document, shownPath);
  if (options.pngGiven && !WritePngs(options.pngDir, {*file->document, path}, options.composite, error)) {
    Finish(out, kExitSame);
    Report(error);
    return kExitTrouble;
  }
  return Finish(out, kExitSame);
}

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
  using namespace tandrel;
  CliOptions options;
  std::string error;
  if (!ParseArguments(argc, argv, options, error)) {
    std::fprintf(stderr, "tandrel-diff: %s\nTry 'tandrel-diff --help'.\n",
                 CleanText(error, CleanFor::kTerminal).c_str());
    return kExitUsage;
  }
  if (options.help || options.version) {
    OutputSink out(stdout, "standard output");
    out.Write(options.help ? std::string(kUsageText) : std::string("tandrel-diff ") + TANDREL_VERSION + "\n");
    return Finish(out, kExitSame);
  }
  RemoveUnfinishedOutputsOnSignal();
  try {
    return Run(options);
  } catch (const std::bad_alloc&) {
    // Whatever was being made stays unfinished: no output claims less than was asked.
    Report("out of memory");
    return kExitTrouble;
  }
}
