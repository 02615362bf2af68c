/*
 * Draws each differing layer or group row of a comparison by itself on both sides and writes those
 * pictures as PNG files. ForEachLayerPictures walks the rows, picks each side's layer, draws both
 * into one reused set of pictures and hands it to a visitor. WriteLayerPngs supplies a visitor
 * that names and writes three files per row under a "layers" subfolder. The walk stops at the
 * first failure, with error set.
 */
#include "layer_pictures.h"

#include <cstdio>
#include <filesystem>

#include "compare/layer_item.h"
#include "compare/moved_partner.h"
#include "loaded_file.h"
#include "output_sink.h"
#include "pixel_output.h"
#include "platform/output_file.h"
#include "png_output.h"
#include "stream/text_encoding.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

bool WritePicture(const std::string& path, const BgraImage& image, std::string& error) {
  // This counts as success without writing, so the row's other files are still written.
  if (!image.pixels) return true;  // a side without a document has no picture
  return WritePng(
      path, image.width, image.height, [&](int32_t y) { return image.pixels + y * image.stride; }, true, error);
}

}  // namespace

// Rows that are the same, and rows of other kinds, get no pictures.
bool GetsLayerPictures(const CLayerItem& row) {
  return !row.IsSame() && (row.kind == CLayerItem::kKindLayer || row.kind == CLayerItem::kKindFolder);
}

bool ForEachLayerPictures(const CPSDDocument& left, const CPSDDocument& right, const DocumentComparison& comparison,
                          int threshold, const LayerPicturesVisit& visit, std::string& error) {
  // One set of pictures serves every row and is drawn over for each.
  LayerAlonePictures pictures;
  // comparison.left and comparison.right are read in parallel: index k is the same row on both
  // sides.
  for (size_t k = 0; k < comparison.left.size(); ++k) {
    const CLayerItem& row = *comparison.left[k];
    if (!GetsLayerPictures(row)) continue;
    // A moved layer is drawn against itself at its other place, not against the gap there.
    const CLayerItem* sides[2] = {&row, comparison.right[k].get()};
    // Pass 0 may replace the left side with another row of the left list, and pass 1 the right
    // side with a row of the right list; a negative index keeps the row at k.
    for (int gap = 0; gap < 2; ++gap) {
      const LayerItemList& holders = gap == 0 ? comparison.right : comparison.left;
      const LayerItemList& gaps = gap == 0 ? comparison.left : comparison.right;
      if (const int64_t partner = MovedPartnerIndex(holders, gaps, k); partner >= 0)
        sides[gap] = gaps[size_t(partner)].get();
    }
    const LayerAloneResult result =
        DrawLayersAlone({&left, &right}, {LayerOfRow(*sides[0]), LayerOfRow(*sides[1])}, threshold, pictures);
    if (result != LayerAloneResult::kDrawn) {
      // Any result other than kDrawn is reported as running out of memory, naming the row counted
      // from 1.
      error = "out of memory drawing row " + std::to_string(k + 1) + " by itself";
      return false;
    }
    // A visitor returning false stops the walk and sets error itself, as the one in WriteLayerPngs
    // does.
    if (!visit(k, pictures)) return false;
  }
  return true;
}

std::string LayerPictureNumber(size_t row) {
  char text[24];
  // Row index 0 becomes "001"; past 999 the number just grows wider, e.g. "1000".
  std::snprintf(text, sizeof text, "%03zu", row + 1);
  return text;
}

bool WriteLayerPngs(const std::string& dir, const PngInput& left, const PngInput& right,
                    const DocumentComparison& comparison, int threshold, std::string& error) {
  const fs::path folder = fs::path(dir) / "layers";
  // The subfolder is made or entered without following a link planted there.
  COutputFolder top, layers;
  std::string reason, refused;
  // Both folders must open before any row is drawn; a failure on either is reported against the
  // layers path.
  if (!top.Open(dir, true, reason, refused) || !layers.OpenBelow(top, "layers", reason, refused)) {
    error = OutputFailure("create", folder.string(), reason, refused);
    return false;
  }
  return ForEachLayerPictures(
      left.document, right.document, comparison, threshold,
      [&](size_t row, const LayerAlonePictures& pictures) {
        const std::string base = (folder / LayerPictureNumber(row)).string();
        // Row index 4, for example, gives layers/005-left.png, 005-right.png and
        // 005-difference.png.
        const std::string names[3] = {base + "-left.png", base + "-right.png", base + "-difference.png"};
        // All three names are checked against both inputs before anything of the row is written,
        // so a row whose names include an input writes nothing.
        for (const std::string& name : names) {
          for (const PngInput* input : {&left, &right}) {
            if (!WouldOverwriteInput(name, input->path)) continue;
            error = "--png would write '" + CleanText(name, CleanFor::kTerminal) +
                    "' over an input file; choose another folder";
            return false;
          }
        }
        // The row's pictures are packed as findings so that the difference file is written the
        // same way as the composite difference; compared is false when the row has no difference
        // picture.
        PixelFindings findings;
        findings.compared = !pictures.difference.IsEmpty();
        findings.difference = &pictures.difference;
        findings.left = pictures.Image(0);
        findings.right = pictures.Image(1);
        // The writes stop at the first failure, leaving that row's later files unwritten.
        return WritePicture(names[0], findings.left, error) && WritePicture(names[1], findings.right, error) &&
               WriteDifferencePng(names[2], findings, error);
      },
      error);
}

}  // namespace tandrel
