#pragma once
#include <string>
#include <string_view>

#include "compare/row_changes.h"
#include "json_writer.h"

namespace tandrel {

// One change as a line of the text form, without indentation or newline:
// "property: detail" where a detail says it, else "property: left → right";
// " (not counted)" after a change that never makes a row differ. Control
// characters from the files never reach the terminal, and the line is
// valid UTF-8 whatever bytes the files hold.
std::string ChangeLine(const RowChange& change);

// The value of a row's "changes" key: [{"property", "left", "right",
// "counts", "detail"}], "detail" null where the two values say it.
void WriteChangesJson(JsonWriter& json, const RowChanges& changes);

}  // namespace tandrel
