#pragma once
#include <string>

#include "json_writer.h"
#include "psd/psd_document.h"

namespace tandrel {

// The document object of the JSON output: header facts of one loaded file.
void WriteDocumentJson(JsonWriter& json, const CPSDDocument& document, const std::string& path);
// The one-file form: {"document": ..., "layers": [...]}.
std::string DocumentToJson(const CPSDDocument& document, const std::string& path);
// The one-file form as indented text, top-most layer first.
std::string DocumentToText(const CPSDDocument& document, const std::string& path);

const char* ColorModeName(uint16_t colorMode);
const char* CompressionName(uint16_t compression);

}  // namespace tandrel
