#include "text_fallback.h"

#include <cstdio>
#include <memory>

#include "cli/compare_output.h"
#include "cli/document_output.h"
#include "cli/output_sink.h"
#include "cli/pixel_output.h"
#include "views/row_filter.h"
#include "psd/psd_document.h"
#include "psd/text_encoding.h"

namespace tandrel {
namespace {

std::unique_ptr<CPSDDocument> Load(const std::string& path) {
  auto document = std::make_unique<CPSDDocument>();
  if (document->Load(path)) return document;
  std::fprintf(stderr, "tandrel: cannot open '%s': %s\n", TerminalText(path).c_str(),
               TerminalText(document->LoadError().ToString()).c_str());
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
  std::unique_ptr<CPSDDocument> l = Load(left);
  std::unique_ptr<CPSDDocument> r = Load(right);
  if (!l || !r) return 2;
  DocumentComparison comparison;
  if (!CompareDocuments(*l, *r, comparison)) {
    std::fprintf(stderr, "tandrel: not enough memory\n");
    return 2;
  }
  // The same text as tandrel-diff's, the composites' line included.
  PixelFindings pixels;
  std::string error;
  if (!FindPixelChanges(*l, *r, 0, pixels, error)) {
    std::fprintf(stderr, "tandrel: %s\n", error.c_str());
    return 2;
  }
  OutputSink out(stdout, "standard output");
  WriteComparisonText(out, comparison, left, right, kFilterAll, TerminalColumns(), nullptr, &pixels);
  return Finish(out, ComparisonExitStatus(comparison));
}

}  // namespace tandrel
