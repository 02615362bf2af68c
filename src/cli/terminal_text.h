#pragma once
#include <string>
#include <string_view>

#include "stream/text_encoding.h"  // CleanText: what reaches a terminal

namespace tandrel {

// Text for a terminal, measured in display columns.

// Display columns of valid UTF-8 text: combining marks take none, East Asian
// wide and full-width characters two, everything else one.
int DisplayWidth(std::string_view utf8);

// Clean UTF-8 text fitted to exactly `width` columns: padded with spaces, or
// cut at a character boundary with '~' marking the cut. keepEnd keeps the
// end (where a path has its file name) and marks the start.
std::string FitColumns(std::string_view utf8, int width, bool keepEnd = false);

}  // namespace tandrel
