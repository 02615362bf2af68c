#pragma once
// tandrel-diff --html: one comparison as a single HTML file that opens
// offline in a browser. Everything is inside it: both composites and the
// rows' thumbnails as PNG data, the style, and a small script for folding
// groups, the three filters and the changes of each row. Without the script
// every row shows, expanded, with its changes, and the filters are absent.
#include <string>

#include "compare/composite_difference.h"
#include "pipeline/composite_choice.h"
#include "compare_output.h"
#include "output_sink.h"

namespace tandrel {

struct PixelFindings;

class CPSDDocument;
class COutputFolder;

// A compared file and the name it was given by ("-" for standard input),
// with its composite as converted (straight colour) when it has one.
struct ReportSide {
  const CPSDDocument& document;
  const std::string& path;
  BgraImage composite = {};
  // Where the composite came from; its caption says "drawn from layers".
  const CompositeSource* source = nullptr;
};

// Writes the report of a comparison built by CompareDocuments.
// With pixel findings the difference picture stands beside the composites.
// With layerPictures each layer or group row that differs shows, under its
// changes, its layer drawn by itself on both sides and their difference
// (at the findings' threshold), each at most 256 pixels on its longer side.
void WriteHtmlReport(OutputSink& out, const ReportSide& left, const ReportSide& right,
                     const DocumentComparison& comparison, const PixelFindings* pixels = nullptr,
                     bool layerPictures = false);

// Writes the report into the file `reportPath` (see platform/output_file.h:
// written aside and put in place when complete). Refuses, before writing,
// when that file is one of the inputs. False with `error` set ("cannot
// write 'FILE': REASON"), the file's previous content left as it was.
bool WriteHtmlReportFile(const std::string& reportPath, const ReportSide& left, const ReportSide& right,
                         const DocumentComparison& comparison, std::string& error,
                         const PixelFindings* pixels = nullptr, bool layerPictures = false);

// The same for the file `name` in an open output folder (folder reports).
bool WriteHtmlReportInto(const COutputFolder& folder, const std::string& name, const ReportSide& left,
                         const ReportSide& right, const DocumentComparison& comparison, std::string& error);

}  // namespace tandrel
