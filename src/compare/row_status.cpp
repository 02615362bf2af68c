/*
 * Maps each RowStatus to its stable lowercase name; a value outside the enumeration falls through
 * to "differs".
 */
#include "compare/row_status.h"

namespace tandrel {

const char* RowStatusName(RowStatus status) {
  switch (status) {
    case RowStatus::Same: return "same";
    case RowStatus::OnlyRight: return "onlyRight";
    case RowStatus::OnlyLeft: return "onlyLeft";
    case RowStatus::Moved: return "moved";
    case RowStatus::Differs: return "differs";
  }
  return "differs";
}

}  // namespace tandrel
