#pragma once
// The command line that writes the window's HTML report: tandrel-diff with
// the counting the window shows (its threshold, whether appearance changes
// count, which composite it shows), so that the report says what it said.
#include <cstdint>
#include <string>
#include <vector>

namespace tandrel {

struct ReportCounting {
  int32_t threshold = 0;  // 0 ... 255, as the window's slider has it
  bool countAppearance = false;
  // The composite the window shows ("auto", "stored", "layers"); none: the command's default.
  std::string composite;
};

// The arguments after the program's name: the options, "--", then the two files.
std::vector<std::string> ReportArguments(const std::string& reportPath, const std::string& left,
                                         const std::string& right, const ReportCounting& counting);

}  // namespace tandrel
