// tandrel-diff: the comparison on the command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "cli_options.h"
#include "compare_output.h"
#include "document_output.h"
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

constexpr const char* kStandardInput = "-";

// A loaded document with the bytes it was read from when they came from
// standard input, kept for as long as the document.
struct LoadedFile {
  std::vector<uint8_t> bytes;
  std::unique_ptr<CPSDDocument> document;
};

void Report(const std::string& message) { std::fprintf(stderr, "tandrel-diff: %s\n", message.c_str()); }

bool ReadStandardInput(std::vector<uint8_t>& bytes, std::string& reason) {
  uint8_t chunk[1 << 16];
  size_t n;
  try {
    while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  } catch (const std::bad_alloc&) {
    reason = "out of memory reading standard input";
    return false;
  }
  if (!std::ferror(stdin)) return true;
  reason = std::string("cannot read standard input: ") + std::strerror(errno);
  return false;
}

// Loads without a word; `reason` says why it failed.
std::unique_ptr<LoadedFile> LoadFile(const std::string& path, std::string& reason) {
  auto file = std::make_unique<LoadedFile>();
  file->document = std::make_unique<CPSDDocument>();
  if (path == kStandardInput) {
    if (ReadStandardInput(file->bytes, reason) && file->document->LoadFromMemory(file->bytes.data(), file->bytes.size()))
      return file;
  } else if (file->document->Load(path)) {
    return file;
  }
  if (reason.empty()) reason = file->document->LoadError().ToString();
  return nullptr;
}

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

// Both files at once, the right one on a thread of its own; failures are
// reported left first, as if loaded one after the other.
bool LoadBoth(const std::string& leftPath, const std::string& rightPath, std::unique_ptr<LoadedFile>& left,
              std::unique_ptr<LoadedFile>& right) {
  std::string leftReason, rightReason;
  std::thread rightLoader;
  try {
    rightLoader = std::thread([&] { right = LoadFile(rightPath, rightReason); });
  } catch (const std::system_error&) {
    right = LoadFile(rightPath, rightReason);  // no thread to be had: one after the other
  }
  left = LoadFile(leftPath, leftReason);
  if (rightLoader.joinable()) rightLoader.join();
  if (!left) ReportLoadFailure(leftPath, leftReason);
  if (!right) ReportLoadFailure(rightPath, rightReason);
  return left && right;
}

int Finish(OutputSink& out, int status) {
  std::string error;
  if (out.Finish(error)) return status;
  Report(error);
  return kExitTrouble;
}

int Run(const CliOptions& options) {
  OutputSink out(stdout, "standard output");
  if (options.files.size() == 2) {
    std::unique_ptr<LoadedFile> left, right;
    if (!LoadBoth(options.files[0], options.files[1], left, right)) return kExitTrouble;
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
    const int status = RunComparison(out, *left->document, options.files[0], *right->document, options.files[1],
                                     options, columns, &pixels);
    if (options.pngGiven && !WritePngs(options.pngDir, {*left->document, options.files[0]},
                                       {*right->document, options.files[1]}, error, &pixels)) {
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
