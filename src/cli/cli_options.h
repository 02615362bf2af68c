#pragma once
#include <string>
#include <vector>

namespace tandrel {

struct CliOptions {
  bool help = false;
  bool version = false;
  bool json = false;
  bool explain = false;  // with two files: what changed, under every row
  std::string filter = "all";  // all | differences | matches
  std::string pngDir;          // empty: no images written
  std::vector<std::string> files;
};

// Parses the command line; on a usage error returns false with `error` set.
bool ParseArguments(int argc, const char* const* argv, CliOptions& options, std::string& error);

extern const char kUsageText[];

}  // namespace tandrel
