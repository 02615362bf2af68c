#include "pixel_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/dib_scaler.h"
#include "imaging/difference_picture.h"
#include "json_writer.h"
#include "png_output.h"
#include "psd/psd_document.h"
#include "views/pixel_view_model.h"

namespace tandrel {

bool FindPixelChanges(const CPSDDocument& left, const CPSDDocument& right, int threshold, PixelFindings& findings,
                      std::string& error) {
  switch (CompareComposites(left, right, threshold, findings.difference)) {
    case CompositeComparison::kDone: findings.compared = true; return true;
    case CompositeComparison::kNoComposite: findings.compared = false; return true;
    case CompositeComparison::kOutOfMemory: break;
  }
  findings.compared = false;
  error = "out of memory comparing the composite images";
  return false;
}

void WritePixelsJson(JsonWriter& json, const PixelFindings& findings) {
  if (!findings.compared) {
    json.Null();
    return;
  }
  const CCompositeDifference& d = findings.difference;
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

std::string PixelsLine(const PixelFindings& findings) {
  if (!findings.compared) return "pixels: not compared (a file has no composite image)\n";
  const CCompositeDifference& d = findings.difference;
  std::string line = "pixels: ";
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

bool WriteDifferencePng(const std::string& path, const CPSDDocument& left, const CPSDDocument& right,
                        const PixelFindings& findings, std::string& error) {
  if (!findings.compared || findings.difference.IsEmpty()) return true;
  const CCompositeDifference& d = findings.difference;
  const int32_t width = d.Width();
  std::vector<uint8_t> a, b, row, changed;
  try {
    if (!CompositePixels(left, a) || !CompositePixels(right, b)) return true;
    row.resize(static_cast<size_t>(width) * 4);
    changed.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    error = "out of memory for the difference picture";
    return false;
  }
  auto rowAt = [&](int32_t y) -> const uint8_t* {
    std::memset(row.data(), 0xFF, row.size());
    for (const auto& [document, pixels] : {std::pair{&left, &a}, std::pair{&right, &b}})
      if (y < document->Height())
        std::memcpy(row.data(), pixels->data() + static_cast<size_t>(y) * size_t(document->Width()) * 4,
                    size_t(document->Width()) * 4);
    PaleGrey(row.data(), width);
    for (int32_t x = 0; x < width; ++x) changed[size_t(x)] = d.IsChanged(x, y);
    PaintChanged(row.data(), changed.data(), width);
    PaintOutlineRow(row.data(), width, y, d.Regions());
    return row.data();
  };
  return WritePng(path, width, d.Height(), rowAt, false, error);
}

std::vector<uint8_t> DifferencePng(const CPSDDocument& left, const CPSDDocument& right, const PixelFindings& findings,
                                   int32_t maxSide) {
  std::vector<uint8_t> png;
  if (!findings.compared || findings.difference.IsEmpty() || maxSide <= 0) return png;
  const CCompositeDifference& d = findings.difference;
  const int32_t width = d.Width(), height = d.Height();
  const int32_t longer = std::max(width, height);
  const int32_t w = longer > maxSide ? std::max<int32_t>(1, int32_t(int64_t{width} * maxSide / longer)) : width;
  const int32_t h = longer > maxSide ? std::max<int32_t>(1, int32_t(int64_t{height} * maxSide / longer)) : height;
  try {
    std::vector<uint8_t> a, b;
    if (!CompositePixels(left, a) || !CompositePixels(right, b)) return png;
    // The canvas in pale grey: the right composite over the left's, white
    // where neither reaches.
    std::vector<uint8_t> canvas(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xFF);
    for (const auto& [document, pixels] : {std::pair{&left, &a}, std::pair{&right, &b}}) {
      const size_t rowBytes = size_t(document->Width()) * 4;
      for (int32_t y = 0; y < document->Height(); ++y)
        std::memcpy(canvas.data() + size_t(y) * size_t(width) * 4, pixels->data() + size_t(y) * rowBytes, rowBytes);
    }
    PaleGrey(canvas.data(), width * height);
    if (w != width || h != height) {
      std::vector<uint8_t> scaled(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      CDibScaler scaler;
      if (!scaler.Scale(width, height, 32, canvas.data(), w, h, 32, scaled.data())) return png;
      canvas.swap(scaled);
    }
    // Red wherever a shown pixel covers a changed one, so that no change is
    // averaged away; outlines moved to the shown size.
    std::vector<uint8_t> changed(static_cast<size_t>(w) * static_cast<size_t>(h));
    d.ReduceChanged(PsdRect{0, 0, width, height}, w, h, changed.data());
    PaintChanged(canvas.data(), changed.data(), w * h);
    std::vector<PsdRect> regions;
    for (const PsdRect& r : d.Regions())
      regions.push_back({int32_t(int64_t{r.left} * w / width), int32_t(int64_t{r.top} * h / height),
                         std::max(int32_t(int64_t{r.left} * w / width) + 1, int32_t(int64_t{r.right} * w / width)),
                         std::max(int32_t(int64_t{r.top} * h / height) + 1, int32_t(int64_t{r.bottom} * h / height))});
    for (int32_t y = 0; y < h; ++y) PaintOutlineRow(canvas.data() + size_t(y) * size_t(w) * 4, w, y, regions);
    const size_t stride = static_cast<size_t>(w) * 4;
    if (!EncodePng(w, h, [&](int32_t y) { return canvas.data() + size_t(y) * stride; }, false, png)) png.clear();
  } catch (const std::bad_alloc&) {
    png.clear();
  }
  return png;
}

}  // namespace tandrel
