#pragma once
// The program's command line: every argument is a file name. The first one
// names the left file; of the others the last names the right file.
#include <string>
#include <string_view>

namespace tandrel {

class CTandrelCmdLine {
 public:
  // Splits argv[1 .. argc-1] as the framework does: one leading "-" is
  // removed (and marks the argument as a flag), then ParseParam runs for it.
  // A leading "/" starts an absolute path here and stays.
  void ParseCommandLine(int argc, const char* const* argv);
  // One argument; both markers are ignored, so no switch is recognised.
  void ParseParam(std::string_view param, bool flag, bool last);

  std::string LeftName() const { return leftName_; }
  std::string RightName() const { return rightName_; }

 private:
  std::string leftName_;
  std::string rightName_;
};

}  // namespace tandrel
