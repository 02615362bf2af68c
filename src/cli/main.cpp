// tandrel-diff: the comparison on the command line.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "cli_options.h"
#include "compare_output.h"
#include "document_output.h"
#include "png_output.h"
#include "psd/psd_document.h"
#include "psd/text_encoding.h"

namespace tandrel {
namespace {

constexpr int kExitSame = 0;
constexpr int kExitUsage = 2;
constexpr int kExitCannotOpen = 2;

std::unique_ptr<CPSDDocument> LoadOrReport(const std::string& path) {
  auto document = std::make_unique<CPSDDocument>();
  if (document->Load(path)) return document;
  // The reason can hold a layer name from the file.
  std::fprintf(stderr, "tandrel-diff: cannot open '%s': %s\n", path.c_str(),
               TerminalText(document->LoadError().ToString()).c_str());
  return nullptr;
}

int Run(const CliOptions& options) {
  if (options.files.size() == 2) {
    std::unique_ptr<CPSDDocument> left = LoadOrReport(options.files[0]);
    std::unique_ptr<CPSDDocument> right = LoadOrReport(options.files[1]);
    if (!left || !right) return kExitCannotOpen;
    const int status = RunComparison(*left, options.files[0], *right, options.files[1], options);
    std::string error;
    if (!options.pngDir.empty() && !WritePngs(options.pngDir, *left, *right, error)) {
      std::fprintf(stderr, "tandrel-diff: %s\n", error.c_str());
      return kExitCannotOpen;
    }
    return status;
  }
  const std::string& path = options.files[0];
  std::unique_ptr<CPSDDocument> document = LoadOrReport(path);
  if (!document) return kExitCannotOpen;
  const std::string out = options.json ? DocumentToJson(*document, path) : DocumentToText(*document, path);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (!options.pngDir.empty()) {
    std::string error;
    const std::string name = std::filesystem::path(path).stem().string();
    if (!WritePngs(options.pngDir, *document, name, error)) {
      std::fprintf(stderr, "tandrel-diff: %s\n", error.c_str());
      return kExitCannotOpen;
    }
  }
  return kExitSame;
}

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
  using namespace tandrel;
  CliOptions options;
  std::string error;
  if (!ParseArguments(argc, argv, options, error)) {
    std::fprintf(stderr, "tandrel-diff: %s\nTry 'tandrel-diff --help'.\n", error.c_str());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(kUsageText, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("tandrel-diff %s\n", TANDREL_VERSION);
    return 0;
  }
  return Run(options);
}
