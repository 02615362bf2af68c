#pragma once
// Without a display the program prints what tandrel-diff prints: the layer
// tree of one file or the side-by-side comparison of two.
#include <string>

namespace tandrel {

// Returns the exit status of tandrel-diff for the same files.
int PrintTextComparison(const std::string& left, const std::string& right);

}  // namespace tandrel
