/*
 * Computes the indentation and depth marker for nested layer lines.
 */
#include "indentation.h"

#include <algorithm>

namespace tandrel {

// Negative depths clamp to zero; depth 20 gives 32 spaces.
size_t IndentSpaces(int depth, int maxLevels) { return static_cast<size_t>(std::clamp(depth, 0, maxLevels)) * 2; }

std::string DepthMarker(int depth, int maxLevels) {
  if (depth <= maxLevels) return {};
  return "(depth " + std::to_string(depth) + ") ";
}

}  // namespace tandrel
