#pragma once
// tandrel-diff's word on the composites of two files: where their pixels
// differ, as a JSON object, one line of text and the picture difference.png.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "compare/composite_difference.h"
#include "pipeline/composite_choice.h"

namespace tandrel {

class CPairPipeline;
class CPSDDocument;
class JsonWriter;

// What a run of the pipeline found in the composites, and where the
// difference picture reads them (straight colour): the composites when kept,
// else the documents, converted again a band of rows at a time.
struct PixelFindings {
  bool compared = false;  // false: a side has no composite image
  const CCompositeDifference* difference = nullptr;  // when compared
  BgraImage left, right;
  // Where each side's picture came from; none where a side has no picture.
  std::array<std::optional<CompositeSource>, 2> sources;
  const CPSDDocument* leftDocument = nullptr;
  const CPSDDocument* rightDocument = nullptr;
};

// The findings of a pipeline that made its composites. False with `error`
// set when memory ran out; a side without a composite is no failure (not
// compared).
bool FindPixelChanges(const CPairPipeline& pipeline, PixelFindings& findings, std::string& error);

// {"changed": N, "share": x, "threshold": N, "regions": [[x, y, width, height], ...]},
// or null when the composites were not compared.
void WritePixelsJson(JsonWriter& json, const PixelFindings& findings);

// "pixels: identical", "pixels: N changed (x.xx %), R regions" (with "above
// threshold T" when T is not 0), or that they were not compared; ends in a
// newline.
std::string PixelsLine(const PixelFindings& findings);

// {"source": "stored" | "layers", "leftOut": [...]}, or null without a picture.
void WriteCompositeSourceJson(JsonWriter& json, const std::optional<CompositeSource>& source);

// One line per side whose picture was drawn from its layers ("left composite:
// drawn from layers (without layer effects on 2 layers)"); empty when none was.
std::string CompositeSourceLines(const PixelFindings& findings);

// The canvas with the right composite in pale grey (the left's where the
// right has no pixels, white outside both), the changed pixels red and the
// regions outlined, written row by row. Nothing is written (and true
// returned) when the composites were not compared.
bool WriteDifferencePng(const std::string& path, const PixelFindings& findings, std::string& error);

// The difference picture as PNG bytes, fitted to maxSide pixels on its longer
// side (a shown pixel is red when any changed pixel lies under it); empty when
// the composites were not compared or do not differ. Throws std::bad_alloc
// when memory runs out.
std::vector<uint8_t> DifferencePng(const PixelFindings& findings, int32_t maxSide);

}  // namespace tandrel
