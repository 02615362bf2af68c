#pragma once
#include <cstdint>

namespace tandrel {

// Status of one aligned row. Both boxes use the same codes: 1 always means
// right only and 2 left only, whichever box shows the row. Consumers only
// ever ask whether a row is Same.
enum class RowStatus : int32_t {
  Same = 0,
  OnlyRight = 1,
  OnlyLeft = 2,
  Moved = 3,
  Differs = 4,
};

// "same", "onlyRight", "onlyLeft", "moved", "differs".
const char* RowStatusName(RowStatus status);

}  // namespace tandrel
