/*
 * Turns argv into two file names: the first argument sets the left name, and each later one
 * overwrites the right name.
 */
#include "platform/tandrel_cmd_line.h"

namespace tandrel {

void CTandrelCmdLine::ParseCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    // A null entry, like "-" alone, gives an empty argument; as the first one it leaves the left
    // name for the next argument.
    std::string_view arg = argv[i] ? argv[i] : "";
    const bool flag = !arg.empty() && arg.front() == '-';
    if (flag) arg.remove_prefix(1);
    ParseParam(arg, flag, i == argc - 1);
  }
}

void CTandrelCmdLine::ParseParam(std::string_view param, bool /*flag*/, bool /*last*/) {
  if (leftName_.empty())
    leftName_ = param;
  else
    rightName_ = param;
}

}  // namespace tandrel
