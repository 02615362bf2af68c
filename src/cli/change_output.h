#pragma once
#include <string>
#include <string_view>

#include "views/row_change_lines.h"
#include "compare/row_changes.h"
#include "json_writer.h"

namespace tandrel {

// The value of a row's "changes" key: [{"property", "left", "right",
// "counts", "detail"}], "detail" null where the two values say it.
void WriteChangesJson(JsonWriter& json, const RowChanges& changes);

}  // namespace tandrel
