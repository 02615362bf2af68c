/*
 * Turns what a CPairPipeline found in the two composites into PixelFindings, then renders those
 * findings as JSON, text lines, a PNG file or PNG bytes. FindPixelChanges has to run after the
 * pipeline made its composites and before any writer here. The writers only read the findings,
 * whose difference and document pointers point at objects the pipeline hands out. Both picture
 * writers build a CDifferenceCanvas from the difference and each side's image and document.
 */
#include "pixel_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "json_writer.h"
#include "pipeline/difference_composer.h"
#include "pipeline/pair_pipeline.h"
#include "png_output.h"
#include "stream/text_encoding.h"
#include "views/pixel_view_model.h"

namespace tandrel {

bool FindPixelChanges(const CPairPipeline& pipeline, PixelFindings& findings, std::string& error) {
  // Reset first, so an error or early return leaves nothing from an earlier call behind.
  findings = PixelFindings();
  using State = CPairPipeline::CompositeState;
  // A composite memory could not hold is no missing composite.
  for (int side = 0; side < 2; ++side) {
    // Out of memory on either side is checked before anything else, so it is an error even when
    // the other side has no composite.
    if (pipeline.CompositeOf(side) != State::kOutOfMemory) continue;
    error = "out of memory comparing the composite images";
    return false;
  }
  for (int side = 0; side < 2; ++side)
    if (pipeline.CompositeOf(side) != State::kNone) findings.sources[size_t(side)] = pipeline.SourceOf(side);
  for (int side = 0; side < 2; ++side)
    if (pipeline.CompositeOf(side) == State::kNone) return true;
  // Past this point neither side is kNone nor kOutOfMemory; any state but kMade on either side, or
  // a difference that did not fit in memory, still counts as running out of memory.
  if (pipeline.CompositeOf(0) != State::kMade || pipeline.CompositeOf(1) != State::kMade ||
      pipeline.DifferenceOutOfMemory()) {
    error = "out of memory comparing the composite images";
    return false;
  }
  findings.compared = true;
  findings.difference = &pipeline.Difference();
  findings.left = pipeline.CompositeImage(0);
  findings.right = pipeline.CompositeImage(1);
  findings.leftDocument = pipeline.ResultDocument(0);
  findings.rightDocument = pipeline.ResultDocument(1);
  return true;
}

void WritePixelsJson(JsonWriter& json, const PixelFindings& findings) {
  if (!findings.compared) {
    json.Null();
    return;
  }
  const CCompositeDifference& d = *findings.difference;
  json.BeginObject()
      .Field("changed", d.ChangedCount())
      .Field("share", d.ChangedShare())
      .Field("threshold", d.Threshold())
      .Key("regions")
      .BeginArray();
  for (const PsdRect& r : d.Regions())
    json.BeginInlineArray().Int(r.left).Int(r.top).Int(r.Width()).Int(r.Height()).EndArray();
  json.EndArray().EndObject();
}

void WriteCompositeSourceJson(JsonWriter& json, const std::optional<CompositeSource>& source) {
  if (!source) {
    json.Null();
    return;
  }
  json.BeginObject().Field("source", source->drawn ? "layers" : "stored").Key("leftOut").BeginArray();
  for (const std::string& what : source->leftOut) json.String(what);
  json.EndArray().EndObject();
}

std::string CompositeSourceLines(const PixelFindings& findings) {
  std::string lines;
  for (size_t side = 0; side < 2; ++side) {
    const std::optional<CompositeSource>& source = findings.sources[side];
    if (source && source->drawn)
      lines += std::string(side == 0 ? "left" : "right") + " composite: " + CleanText(DrawnFromLayersText(*source), CleanFor::kTerminal) + "\n";
  }
  return lines;
}

std::string PixelsLine(const PixelFindings& findings) {
  if (!findings.compared) return "pixels: not compared (a file has no composite image)\n";
  const CCompositeDifference& d = *findings.difference;
  std::string line = "pixels: ";
  // Example: no changed pixels at threshold 0 gives "pixels: identical"; 3 changed pixels in one
  // region at threshold 8 gives "pixels: 3 changed (SHARE), 1 region, threshold 8", where SHARE is
  // SharePercent of the changed share.
  if (d.ChangedCount() == 0) {
    line += "identical";
  } else {
    const size_t regions = d.Regions().size();
    line += std::to_string(d.ChangedCount()) + " changed (" + SharePercent(d.ChangedShare()) + ")";
    line += ", " + std::to_string(regions) + (regions == 1 ? " region" : " regions");
  }
  if (d.Threshold() != 0) line += ", threshold " + std::to_string(d.Threshold());
  return line + "\n";
}

bool WriteDifferencePng(const std::string& path, const PixelFindings& findings, std::string& error) {
  // A difference with nothing in it writes no file, and that is no failure.
  if (!findings.compared || findings.difference->IsEmpty()) return true;
  CDifferenceCanvas canvas(*findings.difference, {findings.left, findings.leftDocument},
                           {findings.right, findings.rightDocument});
  std::vector<uint8_t> row, changed;
  try {
    // Both reused buffers are sized up front inside the handler, so a lack of memory here becomes
    // an error message instead of an exception; the row holds 4 bytes per canvas pixel.
    row.resize(static_cast<size_t>(canvas.Width()) * 4);
    changed.reserve(static_cast<size_t>(canvas.Width()));
  } catch (const std::bad_alloc&) {
    error = "out of memory for the difference picture";
    return false;
  }
  bool failed = false;
  // WritePng cannot be stopped from a row callback, so a failed row is only recorded and the
  // buffer returned anyway; the flag is checked once the file is written.
  auto rowAt = [&](int32_t y) -> const uint8_t* {
    if (!canvas.PictureRow(y, row.data(), changed)) failed = true;
    return row.data();
  };
  const bool written = WritePng(path, canvas.Width(), canvas.Height(), rowAt, false, error);
  if (written && failed) {
    // A picture with rows missing is no picture.
    std::error_code ignored;
    // A failure to remove is ignored; the out-of-memory error is what the caller gets.
    std::filesystem::remove(path, ignored);
    error = "out of memory for the difference picture";
    return false;
  }
  return written;
}

std::vector<uint8_t> DifferencePng(const PixelFindings& findings, int32_t maxSide) {
  std::vector<uint8_t> png;
  if (!findings.compared || findings.difference->IsEmpty() || maxSide <= 0) return png;
  CDifferenceCanvas canvas(*findings.difference, {findings.left, findings.leftDocument},
                           {findings.right, findings.rightDocument});
  const int32_t width = canvas.Width(), height = canvas.Height();
  const int32_t longer = std::max(width, height);
  // Example: a 4000 by 1000 canvas with maxSide 800 gives 800 by 200; a 4000 by 3 canvas gives a
  // height of 3 * 800 / 4000 = 0, raised to 1. The product is taken in 64 bits so width times
  // maxSide cannot overflow.
  const int32_t w = longer > maxSide ? std::max<int32_t>(1, int32_t(int64_t{width} * maxSide / longer)) : width;
  const int32_t h = longer > maxSide ? std::max<int32_t>(1, int32_t(int64_t{height} * maxSide / longer)) : height;
  std::vector<uint8_t> picture;
  // Both fail only when memory runs out: no picture is no answer here.
  if (!canvas.Picture(w, h, picture)) throw std::bad_alloc();
  const size_t stride = static_cast<size_t>(w) * 4;
  // Each row is read straight from the fitted picture at w * 4 bytes a row.
  if (!EncodePng(w, h, [&](int32_t y) { return picture.data() + size_t(y) * stride; }, false, png))
    throw std::bad_alloc();
  return png;
}

}  // namespace tandrel
