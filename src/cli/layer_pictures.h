#pragma once
// tandrel-diff --layers: every layer or group row that differs, drawn by
// itself on both sides with the difference of the two pictures, for --png
// (DIR/layers/NNN-left.png, -right.png, -difference.png) and the report.
#include <cstddef>
#include <functional>
#include <string>

#include "compare_output.h"
#include "pipeline/layer_alone.h"

namespace tandrel {

class CLayerItem;
struct PngInput;

// A layer or group row whose status is not Same: one that gets pictures.
bool GetsLayerPictures(const CLayerItem& row);

// Draws the rows' layers alone, one row at a time (only one row's pictures
// are held), and hands each to `visit` with the row's index in the lists;
// `visit` returns false to stop. False with `error` set when memory runs out
// or `visit` stopped.
using LayerPicturesVisit = std::function<bool(size_t row, const LayerAlonePictures& pictures)>;
bool ForEachLayerPictures(const CPSDDocument& left, const CPSDDocument& right, const DocumentComparison& comparison,
                          int threshold, const LayerPicturesVisit& visit, std::string& error);

// "007": a row's number in the text output (its index + 1) with at least three digits.
std::string LayerPictureNumber(size_t row);

// Writes DIR/layers/NNN-left.png, NNN-right.png (with transparency) and
// NNN-difference.png for every row that gets pictures. Refuses a file that
// would be written over an input. False with `error` set.
bool WriteLayerPngs(const std::string& dir, const PngInput& left, const PngInput& right,
                    const DocumentComparison& comparison, int threshold, std::string& error);

}  // namespace tandrel
