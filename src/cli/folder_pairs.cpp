#include "folder_pairs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <utility>

#include "compare_output.h"
#include "html_report.h"
#include "html_text.h"
#include "json_writer.h"
#include "pipeline/pair_pipeline.h"
#include "platform/document_name.h"
#include "platform/worker_pool.h"
#include "terminal_text.h"
#include "stream/text_encoding.h"

namespace tandrel {

namespace {

namespace fs = std::filesystem;

constexpr int kStatusWidth = 12;
// Each pair's loading and comparing already spreads over every core; a few
// pairs side by side keep the cores busy through the single-threaded parts
// while holding at most this many pairs of documents.
constexpr unsigned kMaxPairsAtOnce = 4;

bool IsPsdName(const fs::path& path) { return IsLayeredDocumentName(path.extension().string()); }

std::string CountText(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string ResultDetail(const DocumentResult& result) {
  if (result.outcome == DocumentOutcome::kDiffers)
    return CountText(result.differingRows, "row differs", "rows differ");
  if (result.outcome == DocumentOutcome::kFailed) return result.reason;
  return {};
}

// Loads and compares one pair; writes its report when it differs and
// `htmlDir` is given. `writeError` is set when the report cannot be written.
void ComparePair(const std::string& leftDir, const std::string& rightDir, const std::string* htmlDir,
                 const ComparisonOptions& options, DocumentResult& result, std::string& writeError) {
  const std::string leftPath = (fs::path(leftDir) / result.relativePath).string();
  const std::string rightPath = (fs::path(rightDir) / result.relativePath).string();
  PipelineSettings settings;
  settings.options = options;
  settings.bothOrNothing = true;
  settings.difference = false;  // the reports of folder pairs show no difference picture
  CPairPipeline pipeline({LoadRequest(leftPath), LoadRequest(rightPath)}, settings);
  pipeline.LoadAndCompare();
  const std::string& leftReason = pipeline.Side(0).error;
  const std::string& rightReason = pipeline.Side(1).error;
  if (!leftReason.empty() || !rightReason.empty()) {
    result.outcome = DocumentOutcome::kFailed;
    if (!leftReason.empty()) result.reason = "left: " + leftReason;
    if (!rightReason.empty())
      result.reason += (leftReason.empty() ? "" : "; ") + std::string("right: ") + rightReason;
    return;
  }
  if (!pipeline.RowsBuilt()) {
    result.outcome = DocumentOutcome::kFailed;
    result.reason = "out of memory comparing the two files";
    return;
  }
  DocumentComparison comparison;
  comparison.options = options;
  comparison.left = std::move(pipeline.Rows(0));
  comparison.right = std::move(pipeline.Rows(1));
  result.differingRows = DifferingRowCount(comparison);
  result.outcome = result.differingRows == 0 ? DocumentOutcome::kSame : DocumentOutcome::kDiffers;
  if (!htmlDir || result.outcome != DocumentOutcome::kDiffers) return;
  result.report = result.relativePath + ".html";
  const fs::path reportPath = fs::path(*htmlDir) / result.report;
  std::error_code ec;
  fs::create_directories(reportPath.parent_path(), ec);
  if (ec) {
    writeError =
        "cannot create '" + CleanText(reportPath.parent_path().string(), CleanFor::kTerminal) + "': " + ec.message();
    return;
  }
  pipeline.MakeComposites();
  WriteHtmlReportFile(reportPath.string(),
                      {*pipeline.ResultDocument(0), leftPath, pipeline.CompositeImage(0), &pipeline.SourceOf(0)},
                      {*pipeline.ResultDocument(1), rightPath, pipeline.CompositeImage(1), &pipeline.SourceOf(1)},
                      comparison, writeError);
}

}  // namespace

const char* DocumentOutcomeName(DocumentOutcome outcome) {
  switch (outcome) {
    case DocumentOutcome::kSame: return "same";
    case DocumentOutcome::kDiffers: return "differs";
    case DocumentOutcome::kOnlyLeft: return "onlyLeft";
    case DocumentOutcome::kOnlyRight: return "onlyRight";
    default: return "cannotOpen";
  }
}

bool ListPsdFiles(const std::string& root, std::vector<std::string>& relativePaths, std::string& error) {
  relativePaths.clear();
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && IsPsdName(it->path()))
      relativePaths.push_back(it->path().lexically_relative(root).generic_string());
  }
  if (ec) {
    error = "cannot list '" + CleanText(root, CleanFor::kTerminal) + "': " + ec.message();
    return false;
  }
  std::sort(relativePaths.begin(), relativePaths.end());
  return true;
}

bool CompareFolders(const std::string& leftDir, const std::string& rightDir, const CliOptions& options,
                    std::vector<DocumentResult>& results, std::string& error) {
  std::vector<std::string> leftFiles, rightFiles;
  if (!ListPsdFiles(leftDir, leftFiles, error) || !ListPsdFiles(rightDir, rightFiles, error)) return false;
  results.clear();
  std::vector<size_t> pairs;  // indices of results present on both sides
  for (size_t l = 0, r = 0; l < leftFiles.size() || r < rightFiles.size();) {
    DocumentResult result;
    if (r == rightFiles.size() || (l < leftFiles.size() && leftFiles[l] < rightFiles[r])) {
      result.relativePath = leftFiles[l++];
      result.outcome = DocumentOutcome::kOnlyLeft;
    } else if (l == leftFiles.size() || rightFiles[r] < leftFiles[l]) {
      result.relativePath = rightFiles[r++];
      result.outcome = DocumentOutcome::kOnlyRight;
    } else {
      result.relativePath = leftFiles[l++];
      ++r;
      pairs.push_back(results.size());
    }
    results.push_back(std::move(result));
  }
  const std::string* htmlDir = options.htmlGiven ? &options.htmlPath : nullptr;
  const ComparisonOptions comparisonOptions = ComparisonOptionsOf(options);
  std::mutex errorLock;
  std::string firstWriteError;
  const unsigned threads = std::min(WorkerThreadCount(), kMaxPairsAtOnce);
  ParallelFor(pairs.size(), threads, [&](size_t index, unsigned) {
    DocumentResult& result = results[pairs[index]];
    std::string writeError;
    try {
      ComparePair(leftDir, rightDir, htmlDir, comparisonOptions, result, writeError);
    } catch (const std::bad_alloc&) {
      result.outcome = DocumentOutcome::kFailed;
      result.reason = "out of memory";
    }
    if (writeError.empty()) return;
    std::lock_guard<std::mutex> guard(errorLock);
    if (firstWriteError.empty()) firstWriteError = writeError;
  });
  if (firstWriteError.empty()) return true;
  error = firstWriteError;
  return false;
}

void WriteFolderResults(OutputSink& out, const std::string& leftDir, const std::string& rightDir,
                        const std::vector<DocumentResult>& results, const CliOptions& options) {
  size_t counts[5] = {};
  for (const DocumentResult& result : results) ++counts[static_cast<int>(result.outcome)];
  if (options.json) {
    JsonWriter json(out);
    json.BeginObject().Field("left", leftDir).Field("right", rightDir).Key("documents").BeginArray();
    for (const DocumentResult& result : results) {
      json.BeginObject().Field("path", result.relativePath).Field("status", DocumentOutcomeName(result.outcome));
      json.Key("differences");
      if (result.outcome == DocumentOutcome::kDiffers || result.outcome == DocumentOutcome::kSame)
        json.Int(static_cast<int64_t>(result.differingRows));
      else
        json.Null();
      json.Key("reason");
      result.outcome == DocumentOutcome::kFailed ? json.String(result.reason) : json.Null();
      json.Key("report");
      result.report.empty() ? json.Null() : json.String(result.report);
      json.EndObject();
    }
    json.EndArray().Key("summary").BeginObject().Field("documents", results.size());
    for (int k = 0; k < 5; ++k) json.Field(DocumentOutcomeName(static_cast<DocumentOutcome>(k)), counts[k]);
    json.EndObject().EndObject();
    return;
  }
  for (const DocumentResult& result : results) {
    const std::string detail = ResultDetail(result);
    std::string line =
        FitColumns(result.outcome == DocumentOutcome::kFailed ? "cannot open" : DocumentOutcomeName(result.outcome),
                   kStatusWidth) +
        CleanText(result.relativePath, CleanFor::kTerminal);
    if (!detail.empty()) line += ": " + CleanText(detail, CleanFor::kTerminal);
    out.Write(line + "\n");
  }
  out.Write(CountText(results.size(), "document", "documents") + ": " + std::to_string(counts[0]) + " same, " +
            std::to_string(counts[1]) + " differ, " + std::to_string(counts[2]) + " only left, " +
            std::to_string(counts[3]) + " only right, " + std::to_string(counts[4]) + " cannot be opened\n");
}

bool WriteFolderIndex(const std::string& htmlDir, const std::string& leftDir, const std::string& rightDir,
                      const std::vector<DocumentResult>& results, std::string& error) {
  std::error_code ec;
  fs::create_directories(htmlDir, ec);
  if (ec) {
    error = "cannot create '" + CleanText(htmlDir, CleanFor::kTerminal) + "': " + ec.message();
    return false;
  }
  const std::string path = (fs::path(htmlDir) / "index.html").string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write '" + CleanText(path, CleanFor::kTerminal) + "': " + std::strerror(errno);
    return false;
  }
  bool ok;
  {
    OutputSink out(file, "'" + CleanText(path, CleanFor::kTerminal) + "'");
    out.Write(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
        "<title>Tandrel: " + HtmlText(leftDir) + " | " + HtmlText(rightDir) + "</title>\n<style>\n"
        "body{font:13px Arial,Helvetica,sans-serif;margin:12px}h1{font-size:16px}\n"
        "table{border-collapse:collapse}td,th{text-align:left;padding:2px 8px;border-bottom:1px solid #A0A0A0}\n"
        ".differs td:first-child,.cannotOpen td:first-child{color:#D23232;font-weight:bold}\n"
        "</style></head><body>\n<h1>" + HtmlText(leftDir) + " &#8596; " + HtmlText(rightDir) +
        "</h1>\n<table><thead><tr><th>status</th><th>document</th><th></th></tr></thead><tbody>\n");
    for (const DocumentResult& result : results) {
      const char* name = DocumentOutcomeName(result.outcome);
      out.Write(std::string("<tr class=\"") + name + "\"><td>" + name + "</td><td>");
      if (result.report.empty())
        out.Write(HtmlText(result.relativePath));
      else
        out.Write("<a href=\"" + PathLink(result.report) + "\">" + HtmlText(result.relativePath) + "</a>");
      out.Write("</td><td>" + HtmlText(ResultDetail(result)) + "</td></tr>\n");
    }
    out.Write("</tbody></table>\n</body></html>\n");
    ok = out.Finish(error);
  }
  if (std::fclose(file) != 0 && ok) {
    error = "cannot write '" + CleanText(path, CleanFor::kTerminal) + "': " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

int FolderExitStatus(const std::vector<DocumentResult>& results) {
  int status = 0;
  for (const DocumentResult& result : results) {
    if (result.outcome == DocumentOutcome::kFailed) return 2;
    if (result.outcome != DocumentOutcome::kSame) status = 1;
  }
  return status;
}

}  // namespace tandrel
