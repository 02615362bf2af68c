#pragma once
#include <string>
#include <vector>

#include "compare/comparison_options.h"
#include "pipeline/composite_choice.h"

namespace tandrel {

struct CliOptions {
  bool help = false;
  bool version = false;
  bool json = false;
  bool textconv = false;       // one file as text, without its path
  bool filterGiven = false;
  bool explain = false;  // with two files: what changed, under every row
  std::string filter = "all";  // all | differences | matches
  bool pngGiven = false;
  std::string pngDir;
  bool htmlGiven = false;
  std::string htmlPath;        // two files: the report file; two folders: its folder
  int width = -1;              // --width N; -1: from the terminal, 0: no limit
  bool thresholdGiven = false;
  int threshold = 0;           // --threshold N: composite differences up to N do not count
  bool countAppearance = false;  // --count-appearance: opacity, blend mode, ... make rows differ
  bool compositeGiven = false;
  CompositeChoice composite = CompositeChoice::kAuto;  // --composite stored|layers|auto
  bool layers = false;  // --layers: each differing row's layer drawn alone, in --png and --html
  std::vector<std::string> files;  // "-" is standard input; two folders compare their PSD files
};

// Parses the command line; on a usage error returns false with `error` set.
bool ParseArguments(int argc, const char* const* argv, CliOptions& options, std::string& error);

// Options that make sense for two folders (the two names are folders):
// --json, --html and --count-appearance. False with `error` naming the first other one.
bool CheckFolderOptions(const CliOptions& options, std::string& error);

// The comparison's options as the command line sets them.
ComparisonOptions ComparisonOptionsOf(const CliOptions& options);

extern const char kUsageText[];

}  // namespace tandrel
