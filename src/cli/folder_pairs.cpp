/*
 * Compares two folder trees of layered documents. ListPsdFiles walks each tree into byte-sorted
 * relative paths, plus entries it could not list or inspect. CompareFolders merges the two sorted
 * lists into one result per path and turns paths it cannot vouch for into failed results. It then
 * runs ComparePair on the paths present on both sides, a few at a time, each task filling its own
 * result slot and possibly writing an HTML report. The tasks share only an atomic "a report
 * failed" flag and the first write error, which a mutex guards. WriteFolderResults,
 * WriteFolderIndex and FolderExitStatus read the finished results.
 */
#include "folder_pairs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "compare_output.h"
#include "html_report.h"
#include "html_text.h"
#include "json_writer.h"
#include "kept_pictures.h"
#include "pipeline/pair_pipeline.h"
#include "platform/document_name.h"
#include "platform/output_file.h"
#include "platform/worker_pool.h"
#include "terminal_text.h"
#include "stream/text_encoding.h"

namespace tandrel {

namespace {

namespace fs = std::filesystem;

// The status word is padded to this width by FitColumns, so that the paths in the text output line
// up.
constexpr int kStatusWidth = 12;
// Each pair's loading and comparing already spreads over every core; a few
// pairs side by side keep the cores busy through the single-threaded parts
// while holding at most this many pairs of documents.
constexpr unsigned kMaxPairsAtOnce = 4;

bool IsPsdName(const fs::path& path) { return IsLayeredDocumentName(path.extension().string()); }

// For example, CountText(1, "row differs", "rows differ") gives "1 row differs", and a count of 3
// gives "3 rows differ".
std::string CountText(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The text shown after a path: the row count for a difference, the reason for a failure, and
// nothing for the other outcomes, so their lines carry no ": detail" part.
std::string ResultDetail(const DocumentResult& result) {
  if (result.outcome == DocumentOutcome::kDiffers)
    return CountText(result.differingRows, "row differs", "rows differ");
  if (result.outcome == DocumentOutcome::kFailed) return result.reason;
  return {};
}

// Loads and compares one pair; writes its report into `htmlRoot` when it
// differs and no report has failed to be written yet (`writeFailed`);
// `writeError` is set when the report cannot be written.
void ComparePair(const std::string& leftDir, const std::string& rightDir, const COutputFolder* htmlRoot,
                 const ComparisonOptions& options, DocumentResult& result, std::atomic<bool>& writeFailed,
                 std::string& writeError) {
  // The same relative path is joined to each root, so both sides name the same file. The '/'
  // separators in relative paths work as folder separators in fs::path.
  const std::string leftPath = (fs::path(leftDir) / result.relativePath).string();
  const std::string rightPath = (fs::path(rightDir) / result.relativePath).string();
  PipelineSettings settings;
  settings.options = options;
  settings.bothOrNothing = true;
  settings.difference = false;  // the reports of folder pairs show no difference picture
  CPairPipeline pipeline({LoadRequest(leftPath), LoadRequest(rightPath)}, settings);
  pipeline.LoadAndCompare();
  // Load errors are checked before anything else. Either side failing makes the pair failed, with
  // both reasons joined, for example "left: X; right: Y".
  const std::string& leftReason = pipeline.Side(0).error;
  const std::string& rightReason = pipeline.Side(1).error;
  if (!leftReason.empty() || !rightReason.empty()) {
    result.outcome = DocumentOutcome::kFailed;
    if (!leftReason.empty()) result.reason = "left: " + leftReason;
    if (!rightReason.empty())
      result.reason += (leftReason.empty() ? "" : "; ") + std::string("right: ") + rightReason;
    return;
  }
  // Rows that were not built, with no load error on either side, are reported as a memory
  // shortage.
  if (!pipeline.RowsBuilt()) {
    result.outcome = DocumentOutcome::kFailed;
    result.reason = "out of memory comparing the two files";
    return;
  }
  DocumentComparison comparison;
  comparison.options = options;
  // The rows are moved out of the pipeline; only `comparison` holds them afterwards, while the
  // documents are still read from the pipeline below.
  comparison.left = std::move(pipeline.Rows(0));
  comparison.right = std::move(pipeline.Rows(1));
  result.differingRows = DifferingRowCount(comparison);
  result.outcome = result.differingRows == 0 ? DocumentOutcome::kSame : DocumentOutcome::kDiffers;
  // A report is written only with an HTML root, only for a pair that differs, and only while no
  // earlier report has failed. Pairs that are the same never reach composite making. The flag is
  // read atomically because other workers may set it.
  if (!htmlRoot || result.outcome != DocumentOutcome::kDiffers || writeFailed) return;
  // The report name is the relative path plus ".html". For example, "art/logo.psd" becomes
  // "logo.psd.html" inside an "art" folder opened below the root.
  const std::string report = result.relativePath + ".html";
  const size_t slash = report.rfind('/');
  COutputFolder below;
  const COutputFolder* folder = htmlRoot;
  if (slash != std::string::npos) {
    std::string reason, refused;
    // If the subfolder cannot be opened, later reports are stopped through writeFailed, but this
    // pair's outcome stays "differs".
    if (!below.OpenBelow(*htmlRoot, report.substr(0, slash), reason, refused)) {
      writeError = OutputFailure("create", below.Path(), reason, refused);
      writeFailed = true;
      return;
    }
    folder = &below;
  }
  // Composites are made only here, after a report is known to be needed. Which pictures to keep is
  // decided from both result documents.
  pipeline.SetKeepComposites(KeepPicturesOf(*pipeline.ResultDocument(0), *pipeline.ResultDocument(1)));
  pipeline.MakeComposites();
  // Either side running out of memory fails the whole pair, and no report is written for it.
  for (int side = 0; side < 2; ++side) {
    if (pipeline.CompositeOf(side) != CPairPipeline::CompositeState::kOutOfMemory) continue;
    // The report would say "no composite image" of one memory could not hold.
    result.outcome = DocumentOutcome::kFailed;
    result.reason = "out of memory making the composite images for the report";
    return;
  }
  // On success the report's relative path is recorded, so the index can link to it. On failure
  // writeError has been filled by the writer and writeFailed stops every later report.
  if (WriteHtmlReportInto(*folder, slash == std::string::npos ? report : report.substr(slash + 1),
                          {*pipeline.ResultDocument(0), leftPath, pipeline.CompositeImage(0), &pipeline.SourceOf(0)},
                          {*pipeline.ResultDocument(1), rightPath, pipeline.CompositeImage(1), &pipeline.SourceOf(1)}, comparison,
                          writeError))
    result.report = report;
  else
    writeFailed = true;
}

// Whether `path` lies below one of `folders` (relative paths).
bool UnderOneOf(const std::string& path, const std::map<std::string, std::string>& folders) {
  // Tests each folder prefix that ends before a '/'. For "a/b/c.psd" it tries "a", then "a/b". The
  // full path itself is not tested; the caller checks that separately.
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (folders.count(path.substr(0, slash))) return true;
  return false;
}

}  // namespace

// kFailed falls to the default and is named "cannotOpen", the same word the index uses as its CSS
// class.
const char* DocumentOutcomeName(DocumentOutcome outcome) {
  switch (outcome) {
    case DocumentOutcome::kSame: return "same";
    case DocumentOutcome::kDiffers: return "differs";
    case DocumentOutcome::kOnlyLeft: return "onlyLeft";
    case DocumentOutcome::kOnlyRight: return "onlyRight";
    default: return "cannotOpen";
  }
}

bool ListPsdFiles(const std::string& root, std::vector<std::string>& relativePaths,
                  std::vector<UnreadableEntry>& unreadable, std::string& error) {
  // Both outputs are cleared first, so the vectors hold only this root's entries even when the
  // call fails.
  relativePaths.clear();
  unreadable.clear();
  std::error_code ec;
  // The root is opened once here only so that its failure can be reported as an error; the loop
  // below opens it again.
  fs::directory_iterator top(root, ec);
  if (ec) {
    error = "cannot list '" + CleanText(root, CleanFor::kTerminal) + "': " + ec.message();
    return false;
  }
  // Folders still to list, by their relative path; links to folders are not followed.
  std::vector<std::string> pending = {""};
  // A stack-based, depth-first walk. The order of discovery does not matter because the paths are
  // sorted at the end.
  while (!pending.empty()) {
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    fs::directory_iterator it(folder.empty() ? fs::path(root) : fs::path(root) / folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::string relative =
          folder.empty() ? it->path().filename().string() : folder + "/" + it->path().filename().string();
      std::error_code typeError;
      // symlink_status does not follow links, so a link to a folder is not seen as a directory and
      // is never descended into.
      const fs::file_status status = it->symlink_status(typeError);
      if (!typeError && fs::is_directory(status)) {
        pending.push_back(relative);
        continue;
      }
      // Names that do not match are skipped before any type lookup, so lookup errors on unrelated
      // files are never reported.
      if (!IsPsdName(it->path())) continue;
      // is_regular_file follows links, so a link to a regular file with a matching name is listed.
      // Matching entries of other types are dropped silently, and only a lookup error is recorded
      // as unreadable.
      const bool regular = !typeError && it->is_regular_file(typeError);
      if (typeError)
        unreadable.push_back({relative, typeError.message()});
      else if (regular)
        relativePaths.push_back(relative);
    }
    // An error ends the listing of this folder. At the root it fails the whole call; in a
    // subfolder it is recorded against that folder and the walk goes on.
    if (ec) {
      if (folder.empty()) {
        error = "cannot list '" + CleanText(root, CleanFor::kTerminal) + "': " + ec.message();
        return false;
      }
      unreadable.push_back({folder, "cannot list the folder: " + ec.message()});
      ec.clear();
    }
  }
  // Sorting with std::string's byte order is what the merge in CompareFolders relies on.
  std::sort(relativePaths.begin(), relativePaths.end());
  return true;
}

// The steps, in order: list both trees, open the report folder, index what was unreadable, merge
// the lists, add unreadable entries that no file claimed, sort, then compare the pairs in
// parallel.
bool CompareFolders(const std::string& leftDir, const std::string& rightDir, const CliOptions& options,
                    std::vector<DocumentResult>& results, std::string& error, std::string& writeError) {
  std::vector<std::string> leftFiles, rightFiles;
  std::vector<UnreadableEntry> leftUnread, rightUnread;
  if (!ListPsdFiles(leftDir, leftFiles, leftUnread, error) || !ListPsdFiles(rightDir, rightFiles, rightUnread, error))
    return false;
  COutputFolder htmlRoot;
  if (options.htmlGiven) {
    std::string reason, refused;
    // The report folder is opened before any comparison, so a bad --html path fails before any
    // work is done.
    if (!htmlRoot.Open(options.htmlPath, true, reason, refused)) {
      error = OutputFailure("create", options.htmlPath, reason, refused);
      return false;
    }
  }
  // What could not be listed or looked at, on either side, by relative path.
  std::map<std::string, std::string> unreadFolders[2], unreadReasons;
  for (int side = 0; side < 2; ++side) {
    const char* name = side == 0 ? "left: " : "right: ";
    for (const UnreadableEntry& entry : side == 0 ? leftUnread : rightUnread) {
      std::string& reason = unreadReasons[entry.relativePath];
      reason += (reason.empty() ? "" : "; ") + std::string(name) + entry.reason;
      unreadFolders[side][entry.relativePath] = entry.reason;
    }
  }
  results.clear();
  // A two-pointer merge over the sorted lists. For example, left {a, c} and right {b, c} give a as
  // only left, b as only right, and c as a pair.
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
      // Here kSame only marks "present on both sides"; the pairs collected further down are the
      // results still holding it.
      result.outcome = DocumentOutcome::kSame;  // compared below
    }
    // A file seen on one side only, where the other side's folder could not be listed, is not known to be missing.
    const int otherSide = result.outcome == DocumentOutcome::kOnlyLeft ? 1 : 0;
    // A one-sided file is doubted when the other side could not read that exact path or any folder
    // above it.
    if (result.outcome != DocumentOutcome::kSame &&
        (unreadFolders[otherSide].count(result.relativePath) ||
         UnderOneOf(result.relativePath, unreadFolders[otherSide]))) {
      result.outcome = DocumentOutcome::kFailed;
      result.reason = std::string(otherSide == 0 ? "left" : "right") + ": its folder cannot be listed";
    }
    // An unreadable entry for the path itself overrides any outcome. It is erased so that the loop
    // below adds only unreadable paths that matched no file, such as unlisted folders.
    if (unreadReasons.count(result.relativePath)) {
      result.outcome = DocumentOutcome::kFailed;
      result.reason = unreadReasons[result.relativePath];
      unreadReasons.erase(result.relativePath);
    }
    results.push_back(std::move(result));
  }
  for (auto& [path, reason] : unreadReasons) {
    DocumentResult result;
    result.relativePath = path;
    result.outcome = DocumentOutcome::kFailed;
    result.reason = reason;
    results.push_back(std::move(result));
  }
  // The appended entries break path order, so all results are sorted again.
  std::sort(results.begin(), results.end(),
            [](const DocumentResult& a, const DocumentResult& b) { return a.relativePath < b.relativePath; });
  // The indices are taken after the sort, so they point at the final positions.
  std::vector<size_t> pairs;  // indices of results present on both sides
  for (size_t k = 0; k < results.size(); ++k)
    if (results[k].outcome == DocumentOutcome::kSame) pairs.push_back(k);
  const COutputFolder* root = options.htmlGiven ? &htmlRoot : nullptr;
  const ComparisonOptions comparisonOptions = ComparisonOptionsOf(options);
  std::mutex errorLock;
  std::atomic<bool> writeFailed{false};
  // No more than kMaxPairsAtOnce workers, and never more than the worker pool provides.
  const unsigned threads = std::min(WorkerThreadCount(), kMaxPairsAtOnce);
  // Each task writes only its own result, so the results need no lock; only writeError is shared
  // and guarded.
  ParallelFor(pairs.size(), threads, [&](size_t index, unsigned) {
    DocumentResult& result = results[pairs[index]];
    std::string pairWriteError;
    try {
      ComparePair(leftDir, rightDir, root, comparisonOptions, result, writeFailed, pairWriteError);
    } catch (const std::bad_alloc&) {
      result.outcome = DocumentOutcome::kFailed;
      result.reason = "out of memory";
    }
    if (pairWriteError.empty()) return;
    std::lock_guard<std::mutex> guard(errorLock);
    // Only the first report error is kept; later ones are dropped.
    if (writeError.empty()) writeError = pairWriteError;
  });
  return true;
}

void WriteFolderResults(OutputSink& out, const std::string& leftDir, const std::string& rightDir,
                        const std::vector<DocumentResult>& results, const CliOptions& options) {
  // Counts are indexed by the enum value; the five slots follow the declaration order kSame to
  // kFailed, which the summary below relies on by number.
  size_t counts[5] = {};
  for (const DocumentResult& result : results) ++counts[static_cast<int>(result.outcome)];
  if (options.json) {
    JsonWriter json(out);
    json.BeginObject().Field("left", leftDir).Field("right", rightDir).Key("documents").BeginArray();
    for (const DocumentResult& result : results) {
      json.BeginObject().Field("path", result.relativePath).Field("status", DocumentOutcomeName(result.outcome));
      json.Key("differences");
      // "differences" is a number for "same" (0) and "differs", and null for the other outcomes.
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
    // The summary keys come from DocumentOutcomeName, so failures are counted under "cannotOpen".
    for (int k = 0; k < 5; ++k) json.Field(DocumentOutcomeName(static_cast<DocumentOutcome>(k)), counts[k]);
    json.EndObject().EndObject();
    return;
  }
  for (const DocumentResult& result : results) {
    const std::string detail = ResultDetail(result);
    // The text output spells a failure "cannot open", with a space, while JSON uses "cannotOpen".
    std::string line =
        FitColumns(result.outcome == DocumentOutcome::kFailed ? "cannot open" : DocumentOutcomeName(result.outcome),
                   kStatusWidth) +
        CleanText(result.relativePath, CleanFor::kTerminal);
    if (!detail.empty()) line += ": " + CleanText(detail, CleanFor::kTerminal);
    out.Write(line + "\n");
  }
  // For example: "5 documents: 2 same, 1 differ, 1 only left, 0 only right, 1 cannot be opened".
  out.Write(CountText(results.size(), "document", "documents") + ": " + std::to_string(counts[0]) + " same, " +
            std::to_string(counts[1]) + " differ, " + std::to_string(counts[2]) + " only left, " +
            std::to_string(counts[3]) + " only right, " + std::to_string(counts[4]) + " cannot be opened\n");
}

bool WriteFolderIndex(const std::string& htmlDir, const std::string& leftDir, const std::string& rightDir,
                      const std::vector<DocumentResult>& results, std::string& error) {
  const std::string path = (fs::path(htmlDir) / "index.html").string();
  COutputFolder folder;
  COutputFile file;
  std::string reason, refused;
  // The folder is opened again here, independently of CompareFolders, and the index is written to
  // a file that is put in place only by Commit.
  if (!folder.Open(htmlDir, true, reason, refused) || !file.Create(folder, "index.html", reason)) {
    error = WriteFailure(path, reason, refused);
    return false;
  }
  bool ok;
  {
    OutputSink out(file.Stream(), QuotedPath(path));
    out.Write(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
        "<title>Tandrel: " + HtmlText(leftDir) + " | " + HtmlText(rightDir) + "</title>\n<style>\n"
        "body{font:13px Arial,Helvetica,sans-serif;margin:12px}h1{font-size:16px}\n"
        "table{border-collapse:collapse}td,th{text-align:left;padding:2px 8px;border-bottom:1px solid #A0A0A0}\n"
        ".differs td:first-child,.cannotOpen td:first-child{color:#D23232;font-weight:bold}\n"
        "</style></head><body>\n<h1>" + HtmlText(leftDir) + " &#8596; " + HtmlText(rightDir) +
        "</h1>\n<table><thead><tr><th>status</th><th>document</th><th></th></tr></thead><tbody>\n");
    // Rows follow the order of `results`. A document is linked only when a report path was
    // recorded for it.
    for (const DocumentResult& result : results) {
      const char* name = DocumentOutcomeName(result.outcome);
      // The outcome name is used both as the row's CSS class and as its text, so the .differs and
      // .cannotOpen rows get the red bold style.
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
  // The file is committed only when the sink reported no write error.
  if (ok && !file.Commit(reason)) {
    error = WriteFailure(path, reason, {});
    ok = false;
  }
  return ok;  // an index not put in place is removed, the previous one kept
}

// Any failure returns 2 at once. Otherwise "differs", "onlyLeft" and "onlyRight" give 1, and all
// "same" (or no results at all) gives 0.
int FolderExitStatus(const std::vector<DocumentResult>& results) {
  int status = 0;
  for (const DocumentResult& result : results) {
    if (result.outcome == DocumentOutcome::kFailed) return 2;
    if (result.outcome != DocumentOutcome::kSame) status = 1;
  }
  return status;
}

}  // namespace tandrel
