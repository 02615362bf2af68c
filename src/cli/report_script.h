#pragma once
// The HTML report's script: folding, the three filters and the changes
// folded under each row. The page is complete without it.

namespace tandrel {

extern const char kReportScript[];

}  // namespace tandrel
