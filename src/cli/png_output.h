#pragma once
// tandrel-diff --png DIR: each loaded file's composite and its layer rows'
// thumbnail strips as PNG files, to look at what the window will show.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compare/composite_difference.h"
#include "compare/layer_alignment.h"
#include "pipeline/composite_choice.h"

namespace tandrel {

class CPSDDocument;
struct PixelFindings;

// Gives row y (0 at the top) of an image as blue, green, red, alpha pixels;
// the pointer stays valid until the next call.
using PngRowSource = std::function<const uint8_t*(int32_t y)>;

// Writes a w x h image, row by row as `rows` gives them, as an 8-bit RGB PNG
// (RGBA with keepAlpha), written aside and put in place when complete
// (platform/output_file.h). False with `error` naming the file when it
// cannot; the file's previous content then stays.
bool WritePng(const std::string& path, int32_t w, int32_t h, const PngRowSource& rows, bool keepAlpha,
              std::string& error);

// The same image as PNG bytes in memory. False (and no bytes) for an empty
// image or when memory runs out.
bool EncodePng(int32_t w, int32_t h, const PngRowSource& rows, bool keepAlpha, std::vector<uint8_t>& png);

// A loaded file and the path it was read from ("-" for standard input),
// with its composite as converted (straight colour) when it was kept;
// otherwise the composite is converted from the document as it is written.
struct PngInput {
  const CPSDDocument& document;
  const std::string& path;
  BgraImage composite = {};
};

// The one-file form's file name: the input's name without its extension,
// "stdin" for standard input ("-").
std::string PngName(const std::string& path);

// Whether the files --png would write for these inputs (one: named after
// it, two: left and right, and the difference) are all other than the inputs. False with
// `error` naming both when one would be written over an input.
bool CheckPngTargets(const std::string& dir, const std::vector<PngInput>& inputs, std::string& error);

// The one-file form: DIR/<PngName>.png, the composite (not written for a
// document without a composite image, such as depth 32), and
// DIR/<PngName>-thumbnails.png, one line per layer row of the list, top-most
// first: the layer thumbnail, then its mask thumbnails 10 pixels apart.
// Creates DIR when missing. Refuses, before writing anything, when a file it
// would write is the input. False with `error` set when a file cannot be written.
// The composite is the one `composite` chooses (see CompositeChoice).
bool WritePngs(const std::string& dir, const PngInput& input, CompositeChoice composite, std::string& error);

// The two-file form: DIR/left.png, DIR/right.png (the inputs' composites)
// and their thumbnail strips, whose lines follow the aligned rows of both
// lists (a placeholder row opposite a layer is an empty line), so that the
// two strips correspond line by line. With pixel findings also
// DIR/difference.png (see WriteDifferencePng).
bool WritePngs(const std::string& dir, const PngInput& left, const PngInput& right, const LayerItemList& leftRows,
               const LayerItemList& rightRows, std::string& error, const PixelFindings* pixels = nullptr);

}  // namespace tandrel
