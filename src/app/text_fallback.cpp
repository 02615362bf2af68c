#include "text_fallback.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cli/compare_output.h"
#include "cli/document_output.h"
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

int Columns() {
  const char* columns = std::getenv("COLUMNS");
  const int n = columns ? std::atoi(columns) : 0;
  return n > 0 ? n : 80;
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
    const std::string out = DocumentToText(*document, only);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }
  std::unique_ptr<CPSDDocument> l = Load(left);
  std::unique_ptr<CPSDDocument> r = Load(right);
  if (!l || !r) return 2;
  DocumentComparison comparison;
  if (!CompareDocuments(*l, *r, comparison)) {
    std::fprintf(stderr, "tandrel: not enough memory\n");
    return 2;
  }
  const std::string out = ComparisonToText(comparison, left, right, 31, Columns());
  std::fwrite(out.data(), 1, out.size(), stdout);
  return ComparisonExitStatus(comparison);
}

}  // namespace tandrel
