/*
 * Builds one self-contained HTML page comparing two documents: file facts, both composites scaled
 * and inlined as PNG data, an optional difference picture, and a table with one line per pair of
 * comparison rows. WriteHtmlReport writes the page top to bottom. The thumbnail strips are made
 * first because the style block embeds them. WriteRows then walks the aligned row lists,
 * explaining each pair's changes and, when asked, drawing changed layers alone.
 * WriteHtmlReportFile (by path) and WriteHtmlReportInto (inside a folder) both refuse to overwrite
 * an input and share WriteReportTo, which commits the file or discards it. Memory shortage while
 * making pictures throws std::bad_alloc, which WriteReportTo turns into an error.
 */
#include "html_report.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "compare/composite_source.h"
#include "compare/layer_item.h"
#include "compare/row_changes.h"
#include "compare/row_status.h"
#include "document_output.h"
#include "html_text.h"
#include "layer_pictures.h"
#include "imaging/dib_scaler.h"
#include "loaded_file.h"
#include "platform/file_time.h"
#include "platform/output_file.h"
#include "pixel_output.h"
#include "png_output.h"
#include "stream/text_encoding.h"
#include "report_script.h"
#include "terminal_text.h"
#include "thumbnail_strip.h"
#include "views/marker_strip.h"
#include "views/row_change_lines.h"
#include "views/row_drawing.h"
#include "views/row_filter.h"

namespace tandrel {

namespace {

namespace fs = std::filesystem;

// Composites are scaled down to this many pixels on their longer side: the
// report shows them fitted, as the window's previews open.
constexpr int32_t kMaxCompositeSide = 1024;
// A row's layer pictures are smaller: they sit in the row's changes.
constexpr int32_t kMaxLayerPictureSide = 256;

// The top byte is masked off, so the text always fits "#RRGGBB" plus its terminator. For example,
// 0x12AB34 gives "#12AB34".
std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
  return text;
}

// The composite, scaled to fit maxSide, as PNG (with its transparency when
// keepAlpha); empty for a document without a composite image. Throws
// std::bad_alloc when memory runs out: a report must not say "no composite
// image" of one it could not show.
std::vector<uint8_t> CompositePng(const BgraImage& composite, int32_t maxSide = kMaxCompositeSide,
                                  bool keepAlpha = false) {
  std::vector<uint8_t> png;
  // No pixels, or a zero or negative size, gives an empty PNG, which callers show as "no composite
  // image".
  if (!composite.pixels || composite.width <= 0 || composite.height <= 0) return png;
  int32_t w = composite.width, h = composite.height;
  const uint8_t* pixels = composite.pixels;
  int64_t stride = composite.stride;
  std::vector<uint8_t> scaled;
  // Both sides are scaled by maxSide over the longer side, each kept at least 1 pixel. With 1024,
  // a 3000×1500 picture becomes 1024×512, and 5000×2 becomes 1024×1.
  const int32_t longer = std::max(w, h);
  if (longer > maxSide) {
    w = std::max<int32_t>(1, static_cast<int32_t>(int64_t{w} * maxSide / longer));
    h = std::max<int32_t>(1, static_cast<int32_t>(int64_t{h} * maxSide / longer));
    scaled.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    CDibScaler scaler;
    // A scaler failure is treated as memory running out, so the report never passes it off as "no
    // composite image".
    if (!scaler.Scale(composite.width, composite.height, 32, composite.pixels, w, h, 32, scaled.data()))
      throw std::bad_alloc();
    pixels = scaled.data();
    stride = int64_t{w} * 4;
  }
  // Rows are addressed by stride: the source's own stride when unscaled, and width times 4 for the
  // scaled buffer.
  if (!EncodePng(w, h, [&](int32_t y) { return pixels + y * stride; }, keepAlpha, png)) throw std::bad_alloc();
  return png;
}

// The composite, scaled to fit kMaxCompositeSide, as PNG; empty for a
// document without a composite image. Its rows are read in order (converted
// again from the document when not kept), so that only the scaled picture is
// held whole. Throws std::bad_alloc when memory runs out: a report must not
// say "no composite image" of one it could not show.
std::vector<uint8_t> CompositePng(const ReportSide& side) {
  std::vector<uint8_t> png;
  CCompositeSource composite(side.composite, &side.document);
  if (composite.Empty()) return png;
  const int32_t width = composite.Width(), height = composite.Height();
  int32_t w = width, h = height;
  const int32_t longer = std::max(w, h);
  bool failed = false;
  // A row that cannot be produced only sets `failed`, so the encoder or scaler runs to its end;
  // the throw comes afterwards.
  auto rowAt = [&](int32_t y) {
    const uint8_t* row = composite.Row(y);
    if (!row) failed = true;
    return row;
  };
  if (longer <= kMaxCompositeSide) {
    const std::vector<uint8_t> blank(static_cast<size_t>(width) * 4);  // in place of a row memory ran out for
    const bool encoded = EncodePng(
        w, h, [&](int32_t y) { const uint8_t* row = rowAt(y); return row ? row : blank.data(); }, false, png);
    // The blank row keeps the encoder going, but `failed` still turns the result into a throw, so
    // a partly blank picture is never shown.
    if (!encoded || failed) throw std::bad_alloc();
    return png;
  }
  // The same fitting as the other overload. For example, 4096×2048 becomes 1024×512.
  w = std::max<int32_t>(1, static_cast<int32_t>(int64_t{w} * kMaxCompositeSide / longer));
  h = std::max<int32_t>(1, static_cast<int32_t>(int64_t{h} * kMaxCompositeSide / longer));
  std::vector<uint8_t> scaled(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  static constexpr uint8_t kNone[4] = {0, 0, 0, 0};
  CDibScaler scaler;
  // The scaler pulls source rows on demand through rowAt, so only the scaled picture is held
  // whole.
  if (!scaler.ScalePlacedRows(width, height, PsdRect{0, 0, width, height}, rowAt, kNone, w, h, scaled.data()) ||
      failed)
    throw std::bad_alloc();
  const int64_t stride = int64_t{w} * 4;
  if (!EncodePng(w, h, [&](int32_t y) { return scaled.data() + y * stride; }, false, png)) throw std::bad_alloc();
  return png;
}

// One side's thumbnails: the strip as PNG (one line per layer row) and the
// masks each line shows, so that every row points into the one image.
struct SideThumbnails {
  std::vector<uint8_t> png;
  // The number of masks on each strip line; a line holds that many thumbnails plus one for the
  // layer itself, side by side.
  std::vector<int> maskCounts;
  // linePitch is the vertical distance between lines in the strip, used as a negative background
  // offset to show one line.
  int32_t thumbWidth = 0, thumbHeight = 0, linePitch = 0;
};

SideThumbnails MakeThumbnails(const CPSDDocument& doc, const LayerItemList& rows) {
  SideThumbnails out;
  ThumbnailStrip strip(doc, rows);
  // An empty or too-tall strip leaves `png` empty, so that side gets no CSS class and no
  // thumbnails in its cells.
  if (strip.Empty() || strip.TooTall()) return out;
  if (!EncodePng(strip.Width(), static_cast<int32_t>(strip.Height()), [&](int32_t y) { return strip.Row(y); }, false,
                 out.png))
    throw std::bad_alloc();  // only memory stops the encoding of rows in memory
  out.thumbWidth = strip.ThumbWidth();
  out.thumbHeight = strip.ThumbHeight();
  out.linePitch = strip.LinePitch();
  for (size_t line = 0; line < strip.LineCount(); ++line) out.maskCounts.push_back(strip.MaskCount(line));
  return out;
}

// "-" stands for standard input, which has no file name to show.
std::string ShownName(const std::string& path) { return path == "-" ? "standard input" : FileTitle(path); }

void WriteFileFacts(OutputSink& out, const ReportSide& side, const char* which) {
  out.Write("<div class=\"file\" id=\"");
  out.Write(which);
  out.Write("-file\"><b>");
  out.Write(HtmlText(ShownName(side.path)));
  out.Write("</b><span class=\"path\">");
  out.Write(HtmlText(side.path));
  out.Write("</span><span>");
  std::error_code ec;
  // Size and time are looked up only for a real path, and each part is simply left out when its
  // lookup fails.
  if (side.path != "-") {
    const uintmax_t bytes = fs::file_size(side.path, ec);
    if (!ec) out.Write(std::to_string(bytes) + " bytes, ");
    SystemTime time;
    if (ReadFileTimeUtc(side.path, time)) out.Write(HtmlText(FormatLastUpdated(time)) + " (UTC), ");
  }
  const CPSDDocument& doc = side.document;
  out.Write(std::to_string(doc.width) + " &times; " + std::to_string(doc.height) + " px, " +
            std::to_string(doc.depth) + " bits, " + ColorModeName(doc.colorMode));
  out.Write("</span></div>");
}

// The file's name, and how its composite was made when drawn from layers.
std::string CompositeCaption(const std::string& name, const ReportSide& side) {
  // When the composite was drawn from layers, the caption says so after a dash, for example "a.psd
  // — ...".
  const std::string drawn = side.source ? DrawnFromLayersText(*side.source) : std::string();
  return drawn.empty() ? name : name + " \u2014 " + drawn;
}

void WriteFigure(OutputSink& out, const std::vector<uint8_t>& png, const std::string& caption, const char* id) {
  out.Write("<figure id=\"");
  out.Write(id);
  out.Write("\">");
  // An empty PNG gets a placeholder box instead of an image, but the caption is still written.
  if (png.empty())
    out.Write("<div class=\"noimage\">no composite image</div>");
  else
    out.Write("<img alt=\"" + HtmlText(caption) + "\" src=\"" + PngDataAddress(png) + "\">");
  out.Write("<figcaption>" + HtmlText(caption) + "</figcaption></figure>");
}

void WriteStyle(OutputSink& out, const SideThumbnails& left, const SideThumbnails& right) {
  out.Write(
      "<style>\n"
      "body{font:13px Arial,Helvetica,sans-serif;margin:12px;color:#000;background:#fff}\n"
      "h1{font-size:16px;margin:0 0 8px}\n"
      ".pair{display:grid;grid-template-columns:1fr 1fr;gap:12px;margin-bottom:8px}\n"
      ".file{background:#F0F0F0;border:1px solid #A0A0A0;padding:4px 8px}\n"
      ".file b,.file span{display:block;overflow-wrap:anywhere}\n"
      ".file .path{color:#555}\n"
      "figure{margin:0;text-align:center}\n"
      // Small documents are shown larger, their pixels kept sharp.
      "figure img{max-width:100%;max-height:45vh;min-width:min(240px,100%);image-rendering:pixelated;"
      "border:1px solid #A0A0A0;"
      "background:repeating-conic-gradient(#CCC 0 25%,#FFF 0 50%) 0 0/16px 16px}\n"
      ".noimage{padding:24px;color:#555;border:1px dashed #A0A0A0}\n"
      ".summary{font-weight:bold;margin:8px 0}\n"
      "#filters{margin:8px 0}#filters label{margin-right:12px}\n"
      "table{border-collapse:collapse;width:100%;table-layout:fixed}\n"
      "th{text-align:left;background:#F0F0F0;border-bottom:1px solid #A0A0A0;padding:2px 4px}\n"
      "td{padding:0 4px;height:28px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;"
      "border-bottom:1px solid #A0A0A0}\n"
      "col.st{width:76px}col.mk{width:10px}col.ch{width:32%}\n"
      "td.st{font-size:11px}td.mk{padding:0}\n"
      "td.ch{white-space:normal;font-size:12px}td.ch ul{margin:2px 0;padding-left:16px}\n"
      "td.ch summary{cursor:pointer}.nc{color:#666}\n"
      "tr.row[hidden]{display:none}\n"
      ".tw{display:inline-block;width:14px}\n"
      ".fold{border:0;background:none;padding:0;width:14px;cursor:pointer;color:inherit;font-size:10px}\n"
      ".ef{font-style:italic}.nm{vertical-align:middle}\n"
      ".lp img{max-width:32%;margin:2px 2px 2px 0;border:1px solid #A0A0A0;vertical-align:top;"
      "background:repeating-conic-gradient(#CCC 0 25%,#FFF 0 50%) 0 0/8px 8px}\n");
  out.Write(".th{display:inline-block;vertical-align:middle;margin-right:4px;background-repeat:no-repeat}\n");
  // Each side's strip once; its thumbnail size follows its own document.
  const SideThumbnails* sides[2] = {&left, &right};
  const char* classes[2] = {"tl", "tr"};
  for (int s = 0; s < 2; ++s) {
    if (sides[s]->png.empty()) continue;
    out.Write(std::string(".") + classes[s] + "{width:" + std::to_string(sides[s]->thumbWidth) + "px;height:" +
              std::to_string(sides[s]->thumbHeight) + "px;background-image:url(" + PngDataAddress(sides[s]->png) +
              ")}\n");
  }
  out.Write("</style>\n");
}

// A row's cell on one side: indentation, the fold button's place, its
// thumbnails (layer rows), its label, in the row's colours.
void WriteSideCell(OutputSink& out, const CLayerItem& row, bool foldable, const SideThumbnails& thumbs,
                   const char* thumbClass, size_t line) {
  // The colour set is built once, on the first call, and reused for every cell.
  static const SystemColors kColors;
  // Indentation is 4 pixels plus kIndentStep per depth level, with a negative depth treated as 0.
  out.Write("<td style=\"background:" + Hex(RowBackgroundColor(row, false, kColors)) +
            ";color:" + Hex(RowNameColor(row)) + ";padding-left:" +
            std::to_string(4 + std::max(row.depth, 0) * kIndentStep) + "px\">");
  // A placeholder row keeps its background colour but has no content.
  if (row.IsPlaceholder()) {
    out.Write("</td>");
    return;
  }
  // The fold button starts hidden; the report script decides whether to show it.
  out.Write(foldable ? "<span class=\"tw\"><button class=\"fold\" hidden aria-expanded=\"true\">&#9660;</button></span>"
                     : "<span class=\"tw\"></span>");
  // Thumbnails appear only on layer rows, only when the side has a strip, and only while `line` is
  // within the strip's lines.
  if (row.kind == CLayerItem::kKindLayer && !thumbs.png.empty() && line < thumbs.maskCounts.size()) {
    const std::string y = std::to_string(-static_cast<int64_t>(line) * thumbs.linePitch);
    // The loop uses <=, so the layer's own thumbnail is followed by one for each of its masks.
    for (int image = 0; image <= thumbs.maskCounts[line]; ++image)
      out.Write(std::string("<i class=\"th ") + thumbClass + "\" style=\"background-position:" +
                std::to_string(-image * (thumbs.thumbWidth + ThumbnailStrip::kGap)) + "px " + y + "px\"></i>");
  }
  const bool effect = row.kind == CLayerItem::kKindEffects || row.kind == CLayerItem::kKindEffect;
  out.Write(effect ? "<span class=\"nm ef\">" : "<span class=\"nm\">");
  out.Write(HtmlText(RowLabel(row).value_or(std::string())));
  if (row.kind == CLayerItem::kKindFolder) out.Write("/");
  out.Write("</span></td>");
}

// A row's layer drawn by itself on both sides and their difference.
void WriteLayerPictures(OutputSink& out, const LayerAlonePictures& pictures, size_t row) {
  const std::string number = std::to_string(row + 1);
  PixelFindings findings;
  // The layer pictures are put into the same PixelFindings shape as the whole document, so
  // DifferencePng serves both.
  findings.compared = !pictures.difference.IsEmpty();
  findings.difference = &pictures.difference;
  findings.left = pictures.Image(0);
  findings.right = pictures.Image(1);
  // Layer pictures keep their transparency, unlike composites. Any picture that comes out empty is
  // skipped below.
  const std::vector<uint8_t> pngs[3] = {CompositePng(findings.left, kMaxLayerPictureSide, true),
                                        CompositePng(findings.right, kMaxLayerPictureSide, true),
                                        DifferencePng(findings, kMaxLayerPictureSide)};
  static const char* const kWhich[3] = {"left", "right", "difference"};
  out.Write("<div class=\"lp\">");
  for (int k = 0; k < 3; ++k) {
    if (pngs[k].empty()) continue;
    out.Write(std::string("<img alt=\"row ") + number + " " + kWhich[k] + "\" title=\"" + kWhich[k] + "\" src=\"" +
              PngDataAddress(pngs[k]) + "\">");
  }
  out.Write("</div>");
}

void WriteChangesCell(OutputSink& out, const RowChanges& changes, const LayerAlonePictures* pictures, size_t row) {
  out.Write("<td class=\"ch\">");
  if (pictures) WriteLayerPictures(out, *pictures, row);
  if (!changes.empty()) {
    out.Write("<details class=\"changes\" open><summary>" + std::to_string(changes.size()) +
              (changes.size() == 1 ? " change" : " changes") + "</summary><ul>");
    // The ones that make the row differ first, as the window's tooltip lists them.
    for (const bool counted : {true, false})
      for (const RowChange& change : changes)
        if (change.counts == counted)
          out.Write(std::string(counted ? "<li>" : "<li class=\"nc\">") + HtmlText(ChangeLine(change)) + "</li>");
    out.Write("</ul></details>");
  }
  out.Write("</td>");
}

// With `layerThreshold` >= 0, the rows that differ show their layers drawn by themselves.
void WriteRows(OutputSink& out, const ReportSide& left, const ReportSide& right, const DocumentComparison& comparison,
               const SideThumbnails& leftThumbs, const SideThumbnails& rightThumbs, int layerThreshold) {
  // One explainer serves every row of the report.
  CRowExplainer explainer(&left.document, &right.document, comparison.options);
  LayerAlonePictures pictures;
  // Counts layer rows only, so it matches the line numbers of the thumbnail strips.
  size_t layerLine = 0;
  // Row k on the left pairs with row k on the right; both lists are read with the same index.
  const size_t count = comparison.left.size();
  for (size_t k = 0; k < count; ++k) {
    const CLayerItem& row = *comparison.left[k];
    const CLayerItem& partner = *comparison.right[k];
    // A row can be folded when the next row is deeper, for example a folder at depth 0 followed by
    // its layer at depth 1. Both sides share this flag.
    const bool foldable = k + 1 < count && comparison.left[k + 1]->depth > row.depth;
    const RowChanges changes = explainer.Explain(row, partner);
    const char* status = RowStatusName(row.status);
    // The data attributes carry depth and filter membership, which the report script reads for
    // folding and filtering.
    out.Write("<tr class=\"row\" data-depth=\"" + std::to_string(row.depth) + "\" data-status=\"" + status +
              "\" data-diff=\"" + (RowPassesFilter(row, kFilterDifferences) ? "1" : "0") + "\" data-same=\"" +
              (RowPassesFilter(row, kFilterMatches) ? "1" : "0") + "\"");
    // The row's tooltip lists its changes, one per line.
    if (!changes.empty()) out.Write(" title=\"" + HtmlText(JoinChangeLines(changes, "\n")) + "\"");
    out.Write("><td class=\"st\">");
    // The status cell is left empty for rows that are the same.
    if (!row.IsSame()) out.Write(status);
    out.Write("</td>");
    WriteSideCell(out, row, foldable, leftThumbs, "tl", layerLine);
    out.Write("<td class=\"mk\" style=\"background:" + Hex(MarkerColor(row)) + "\"></td>");
    WriteSideCell(out, partner, foldable, rightThumbs, "tr", layerLine);
    // Drawn one row at a time: only one row's pictures are held. A row that
    // cannot be drawn (out of memory) shows its changes without them.
    const bool drawn = layerThreshold >= 0 && GetsLayerPictures(row) &&
                       DrawLayersAlone({&left.document, &right.document}, {LayerOfRow(row), LayerOfRow(partner)},
                                       layerThreshold, pictures) == LayerAloneResult::kDrawn;
    WriteChangesCell(out, changes, drawn ? &pictures : nullptr, k);
    out.Write("</tr>\n");
    if (row.kind == CLayerItem::kKindLayer) ++layerLine;
  }
}

}  // namespace

void WriteHtmlReport(OutputSink& out, const ReportSide& left, const ReportSide& right,
                     const DocumentComparison& comparison, const PixelFindings* pixels, bool layerPictures) {
  // The thumbnails are made before anything is written, because the style block in the head embeds
  // them.
  const SideThumbnails leftThumbs = MakeThumbnails(left.document, comparison.left);
  const SideThumbnails rightThumbs = MakeThumbnails(right.document, comparison.right);
  const std::string leftName = ShownName(left.path), rightName = ShownName(right.path);

  out.Write(
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      // Nothing is fetched: images are data, style and script are inline.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
      "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>");
  out.Write(HtmlText(leftName + " | " + rightName) + " - Tandrel</title>\n");
  WriteStyle(out, leftThumbs, rightThumbs);
  out.Write("</head><body>\n<h1>");
  out.Write(HtmlText(leftName) + " &#8596; " + HtmlText(rightName) + "</h1>\n<div class=\"pair\">");
  WriteFileFacts(out, left, "left");
  WriteFileFacts(out, right, "right");
  out.Write("</div>\n<div class=\"pair\" id=\"images\">");
  // Both composites, and where they were compared the difference picture.
  WriteFigure(out, CompositePng(left), CompositeCaption(leftName, left), "left-image");
  WriteFigure(out, CompositePng(right), CompositeCaption(rightName, right), "right-image");
  if (pixels && pixels->compared) {
    std::string caption = PixelsLine(*pixels);
    // PixelsLine ends with a newline for terminal output; it is removed for use as a caption.
    if (!caption.empty() && caption.back() == '\n') caption.pop_back();
    WriteFigure(out, DifferencePng(*pixels, kMaxCompositeSide), caption,
                "difference-image");
  }
  out.Write("</div>\n<p class=\"summary\" id=\"summary\">" + SummaryLine(comparison) + "</p>\n");
  out.Write(
      "<div id=\"filters\" hidden>"
      "<label><input type=\"radio\" name=\"filter\" value=\"all\" checked> All rows</label>"
      "<label><input type=\"radio\" name=\"filter\" value=\"differences\"> Only differences</label>"
      "<label><input type=\"radio\" name=\"filter\" value=\"matches\"> Only matches</label></div>\n"
      "<table id=\"rows\"><colgroup><col class=\"st\"><col><col class=\"mk\"><col><col class=\"ch\"></colgroup>\n"
      "<thead><tr><th>status</th><th>");
  out.Write(HtmlText(leftName) + "</th><th></th><th>" + HtmlText(rightName) +
            "</th><th>what changed</th></tr></thead>\n<tbody>\n");
  // -1 turns layer pictures off. Otherwise the threshold comes from the difference picture when
  // there is one, else 0.
  const int layerThreshold = !layerPictures ? -1 : pixels && pixels->difference ? pixels->difference->Threshold() : 0;
  WriteRows(out, left, right, comparison, leftThumbs, rightThumbs, layerThreshold);
  out.Write("</tbody></table>\n<script>\n");
  out.Write(kReportScript);
  out.Write("</script>\n</body></html>\n");
}

namespace {

// Returns true, with `error` set, when the report path would overwrite either input file.
bool RefuseInputs(const std::string& reportPath, const ReportSide& left, const ReportSide& right,
                  std::string& error) {
  for (const ReportSide* side : {&left, &right}) {
    if (WouldOverwriteInput(reportPath, side->path)) {
      error = "--html would write " + QuotedPath(reportPath) + " over the input file; choose another name";
      return true;
    }
  }
  return false;
}

// Writes the report into `file` and puts it in place; on any failure the
// file's previous content stays.
bool WriteReportTo(COutputFile& file, const std::string& reportPath, const ReportSide& left, const ReportSide& right,
                   const DocumentComparison& comparison, std::string& error, const PixelFindings* pixels,
                   bool layerPictures) {
  const std::string quoted = QuotedPath(reportPath);
  bool ok;
  try {
    // The whole page is written inside the try, so running out of memory anywhere in it becomes an
    // error message rather than a half report.
    OutputSink out(file.Stream(), quoted);
    WriteHtmlReport(out, left, right, comparison, pixels, layerPictures);
    ok = out.Finish(error);
  } catch (const std::bad_alloc&) {
    error = "out of memory writing " + quoted;
    ok = false;
  }
  std::string reason;
  if (ok && !file.Commit(reason)) {
    error = WriteFailure(reportPath, reason, {});
    ok = false;
  }
  // On any failure the new content is discarded, so an earlier file at that path is left as it
  // was.
  if (!ok) file.Discard();
  return ok;
}

}  // namespace

bool WriteHtmlReportFile(const std::string& reportPath, const ReportSide& left, const ReportSide& right,
                         const DocumentComparison& comparison, std::string& error, const PixelFindings* pixels,
                         bool layerPictures) {
  // The input check runs before the file is created, so a refused name touches nothing.
  if (RefuseInputs(reportPath, left, right, error)) return false;
  COutputFile file;
  std::string reason, refused;
  if (!file.Create(reportPath, reason, refused)) {
    error = WriteFailure(reportPath, reason, refused);
    return false;
  }
  return WriteReportTo(file, reportPath, left, right, comparison, error, pixels, layerPictures);
}

bool WriteHtmlReportInto(const COutputFolder& folder, const std::string& name, const ReportSide& left,
                         const ReportSide& right, const DocumentComparison& comparison, std::string& error) {
  // This path is used for the overwrite check and in error messages; the file itself is created by
  // name inside the folder.
  const std::string reportPath = folder.Path() + "/" + name;
  if (RefuseInputs(reportPath, left, right, error)) return false;
  COutputFile file;
  std::string reason;
  if (!file.Create(folder, name, reason)) {
    error = WriteFailure(reportPath, reason, {});
    return false;
  }
  // Reports written into a folder get no difference picture and no layer pictures.
  return WriteReportTo(file, reportPath, left, right, comparison, error, nullptr, false);
}

}  // namespace tandrel
