#pragma once
#include <optional>
#include <string>

#include "json_writer.h"
#include "output_sink.h"
#include "pipeline/composite_choice.h"
#include "psd/psd_document.h"

namespace tandrel {

// The document object of the JSON output: header facts of one loaded file,
// with "path" unless `path` is null, and with "composite" (the picture
// compared, see WriteCompositeSourceJson) when `composite` is given.
void WriteDocumentJson(JsonWriter& json, const CPSDDocument& document, const std::string* path,
                       const std::optional<CompositeSource>* composite = nullptr);
// The one-file form: {"document": ..., "layers": [...]}.
void WriteDocumentJson(OutputSink& out, const CPSDDocument& document, const std::string* path);
// The one-file form as indented text, top-most layer first; the first line
// is the path unless `path` is null.
void WriteDocumentText(OutputSink& out, const CPSDDocument& document, const std::string* path);

const char* ColorModeName(uint16_t colorMode);
const char* CompressionName(uint16_t compression);

}  // namespace tandrel
