// tandrel-diff: the comparison on the command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "cli_options.h"
#include "loaded_file.h"
#include "compare_output.h"
#include "document_output.h"
#include "folder_pairs.h"
#include "html_report.h"
#include "output_sink.h"
#include "pixel_output.h"
#include "png_output.h"
#include "psd/psd_document.h"
#include "terminal_text.h"

namespace tandrel {
namespace {

constexpr int kExitSame = 0;
constexpr int kExitUsage = 2;
constexpr int kExitTrouble = 2;  // a file cannot be read or written

void Report(const std::string& message) { std::fprintf(stderr, "tandrel-diff: %s\n", message.c_str()); }

void ReportLoadFailure(const std::string& path, const std::string& reason) {
  // The reason can hold a layer name from the file, the path anything.
  Report("cannot open '" + CleanTerminalText(path) + "': " + CleanTerminalText(reason));
}

std::unique_ptr<LoadedFile> LoadOrReport(const std::string& path) {
  std::string reason;
  std::unique_ptr<LoadedFile> file = LoadFile(path, reason);
  if (!file) ReportLoadFailure(path, reason);
  return file;
}

// Runs the checks a load left pending; on failure reports the file as one
// that cannot be opened and drops it.
void FinishLoading(std::unique_ptr<LoadedFile>& file, const std::string& path) {
  if (!file || file->document->FinishPendingChecks()) return;
  ReportLoadFailure(path, file->document->LoadError().ToString());
  file.reset();
}

// Both files at once, the right one on a thread of its own; failures are
// reported left first, as if loaded one after the other. Loaded files are
// left with their plane checks pending unless either failed.
bool LoadBoth(const std::string& leftPath, const std::string& rightPath, std::unique_ptr<LoadedFile>& left,
              std::unique_ptr<LoadedFile>& right) {
  std::string leftReason, rightReason;
  std::thread rightLoader;
  try {
    rightLoader = std::thread([&] { right = LoadFile(rightPath, rightReason, true); });
  } catch (const std::system_error&) {
    right = LoadFile(rightPath, rightReason, true);  // no thread to be had: one after the other
  }
  left = LoadFile(leftPath, leftReason, true);
  if (rightLoader.joinable()) rightLoader.join();
  if (left && right) return true;
  if (!left) ReportLoadFailure(leftPath, leftReason);
  FinishLoading(left, leftPath);
  FinishLoading(right, rightPath);
  if (!right && !rightReason.empty()) ReportLoadFailure(rightPath, rightReason);
  return false;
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
    std::fprintf(stderr, "tandrel-diff: %s\nTry 'tandrel-diff --help'.\n", CleanTerminalText(error).c_str());
    return kExitUsage;
  }
  const std::string& leftDir = options.files[0];
  const std::string& rightDir = options.files[1];
  std::vector<DocumentResult> results;
  if (!CompareFolders(leftDir, rightDir, options, results, error) ||
      (options.htmlGiven && !WriteFolderIndex(options.htmlPath, leftDir, rightDir, results, error))) {
    Report(error);
    return kExitTrouble;
  }
  OutputSink out(stdout, "standard output");
  WriteFolderResults(out, leftDir, rightDir, results, options);
  return Finish(out, FolderExitStatus(results));
}

int Run(const CliOptions& options) {
  if (options.files.size() == 2 && IsFolder(options.files[0]) && IsFolder(options.files[1])) return RunFolders(options);
  OutputSink out(stdout, "standard output");
  if (options.files.size() == 2) {
    std::unique_ptr<LoadedFile> left, right;
    if (!LoadBoth(options.files[0], options.files[1], left, right)) return kExitTrouble;
    // Comparing decodes the planes it needs and checks them on the way;
    // nothing is written before the rest are checked too.
    DocumentComparison comparison;
    comparison.options = ComparisonOptionsOf(options);
    CVerdictMemo verdicts;
    const bool compared =
        CompareOrReport(*left->document, options.files[0], *right->document, options.files[1], comparison, &verdicts);
    FinishLoading(left, options.files[0]);
    FinishLoading(right, options.files[1]);
    if (!left || !right || !compared) return kExitTrouble;
    std::string error;
    if (options.pngGiven &&
        !CheckPngTargets(options.pngDir, {{*left->document, options.files[0]}, {*right->document, options.files[1]}},
                         error)) {
      Report(error);
      return kExitTrouble;
    }
    PixelFindings pixels;
    if (!FindPixelChanges(*left->document, *right->document, options.threshold, pixels, error)) {
      Report(error);
      return kExitTrouble;
    }
    const int columns = options.width >= 0 ? options.width : TerminalColumns();
    const int status = WriteComparison(out, comparison, *left->document, options.files[0], *right->document,
                                       options.files[1], options, columns, &pixels);
    if (options.htmlGiven &&
        !WriteHtmlReportFile(options.htmlPath, {*left->document, options.files[0]},
                             {*right->document, options.files[1]}, comparison, error, &pixels)) {
      Finish(out, status);
      Report(error);
      return kExitTrouble;
    }
    if (options.pngGiven && !WritePngs(options.pngDir, {*left->document, options.files[0]},
                                       {*right->document, options.files[1]}, error, &verdicts, &pixels)) {
      Finish(out, status);
      Report(error);
      return kExitTrouble;
    }
    return Finish(out, status);
  }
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
  if (options.pngGiven && !WritePngs(options.pngDir, {*file->document, path}, error)) {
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
    std::fprintf(stderr, "tandrel-diff: %s\nTry 'tandrel-diff --help'.\n", CleanTerminalText(error).c_str());
    return kExitUsage;
  }
  if (options.help || options.version) {
    OutputSink out(stdout, "standard output");
    out.Write(options.help ? std::string(kUsageText) : std::string("tandrel-diff ") + TANDREL_VERSION + "\n");
    return Finish(out, kExitSame);
  }
  return Run(options);
}
