#pragma once
// Whether a pair's composites are kept once converted for the pictures
// tandrel-diff writes (--png, --html, folder reports), or converted again from
// the files, a band of rows at a time, as each picture is written: kept while
// both together fit a modest budget, so that small pairs are converted once
// and large ones cost little beyond their files.
#include <cstdint>

namespace tandrel {

class CPSDDocument;

// 256 MiB, or TANDREL_KEPT_PICTURES_MB mebibytes from the environment (0:
// never kept).
uint64_t KeptPicturesBudget();

bool KeepPicturesOf(const CPSDDocument& left, const CPSDDocument& right);

}  // namespace tandrel
