/*
 * Builds the report command's argument list from the window's counting settings, adding an option
 * only where it departs from the command's default.
 */
#include "views/report_arguments.h"

#include <algorithm>

namespace tandrel {

std::vector<std::string> ReportArguments(const std::string& reportPath, const std::string& left,
                                         const std::string& right, const ReportCounting& counting) {
  std::vector<std::string> args = {"--html", reportPath};
  // The command line's own default is 0: a threshold of 0 needs no option.
  const int32_t threshold = std::clamp<int32_t>(counting.threshold, 0, 255);
  // The threshold is clamped first, so 300 passes as 255, and -5 becomes 0 and is left out.
  if (threshold != 0) {
    args.push_back("--threshold");
    args.push_back(std::to_string(threshold));
  }
  if (counting.countAppearance) args.push_back("--count-appearance");
  if (!counting.composite.empty()) {
    args.push_back("--composite");
    args.push_back(counting.composite);
  }
  // The end-of-options marker comes before the two file names.
  args.push_back("--");
  args.push_back(left);
  args.push_back(right);
  return args;
}

}  // namespace tandrel
