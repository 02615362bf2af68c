#pragma once
// tandrel-diff LEFT_DIR RIGHT_DIR: the PSD files of two folder trees paired
// by relative path, each pair compared, one line (or JSON object) per
// document in byte order of the relative paths.
#include <cstddef>
#include <string>
#include <vector>

#include "cli_options.h"
#include "output_sink.h"

namespace tandrel {

enum class DocumentOutcome { kSame, kDiffers, kOnlyLeft, kOnlyRight, kFailed };

// "same", "differs", "onlyLeft", "onlyRight", "cannotOpen".
const char* DocumentOutcomeName(DocumentOutcome outcome);

struct DocumentResult {
  std::string relativePath;  // bytes as the file system has them, '/' between folders
  DocumentOutcome outcome = DocumentOutcome::kSame;
  size_t differingRows = 0;  // kDiffers
  std::string reason;        // kFailed: "left: REASON" or "right: REASON"
  std::string report;        // with --html DIR: the report's path inside DIR, for a document that differs
};

// A folder below the root that cannot be listed, or a document whose kind
// cannot be looked up.
struct UnreadableEntry {
  std::string relativePath;
  std::string reason;
};

// The relative paths of the regular files named *.psd or *.psb (any letter case)
// below `root`, folders followed down but symbolic links to folders not,
// sorted by their bytes; what could not be listed goes to `unreadable`.
// False with `error` when `root` itself cannot be listed.
bool ListPsdFiles(const std::string& root, std::vector<std::string>& relativePaths,
                  std::vector<UnreadableEntry>& unreadable, std::string& error);

// Compares the documents of two folders, a few pairs at a time on the worker
// threads (each pair's documents are dropped once it is done), writes the
// reports when options.htmlGiven, and returns the results in path order;
// what could not be listed is a failed result. False with `error` when a
// root cannot be listed or the report folder not made. A report that cannot
// be written sets `writeError` (the first such), and no further reports are
// written; the results are complete all the same.
bool CompareFolders(const std::string& leftDir, const std::string& rightDir, const CliOptions& options,
                    std::vector<DocumentResult>& results, std::string& error, std::string& writeError);

// One line per document ("differs    art/logo.psd: 3 rows differ"), then a
// count of each outcome; or with options.json {"left", "right",
// "documents": [{"path", "status", "differences", "reason", "report"}],
// "summary"}.
void WriteFolderResults(OutputSink& out, const std::string& leftDir, const std::string& rightDir,
                        const std::vector<DocumentResult>& results, const CliOptions& options);

// The index page of --html DIR: every document with its outcome, linking
// the reports.
bool WriteFolderIndex(const std::string& htmlDir, const std::string& leftDir, const std::string& rightDir,
                      const std::vector<DocumentResult>& results, std::string& error);

// diff's convention over all documents: 2 when any failed, else 1 when any
// is not the same, else 0.
int FolderExitStatus(const std::vector<DocumentResult>& results);

}  // namespace tandrel
