#pragma once
#include <cstddef>
#include <string>

namespace tandrel {

// Nested layers are indented two spaces per level up to a number of levels;
// deeper levels keep that indentation and show their depth as a number, so
// that every line stays short however deep the nesting.
constexpr int kMaxIndentLevels = 16;

// Spaces for `depth` levels.
size_t IndentSpaces(int depth, int maxLevels = kMaxIndentLevels);

// "(depth N) " for a depth past maxLevels; empty otherwise.
std::string DepthMarker(int depth, int maxLevels = kMaxIndentLevels);

}  // namespace tandrel
