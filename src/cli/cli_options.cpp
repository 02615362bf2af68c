#include "cli_options.h"

#include <string_view>

namespace tandrel {

const char kUsageText[] =
    "Usage: tandrel-diff [OPTIONS] FILE.psd\n"
    "       tandrel-diff [OPTIONS] LEFT.psd RIGHT.psd\n"
    "\n"
    "With one file, prints the document header and its layer tree, top-most layer first.\n"
    "With two files, prints their aligned layer trees side by side.\n"
    "\n"
    "Options:\n"
    "  --json            print JSON instead of text\n"
    "  --filter WHICH    with two files: all (default), differences or matches\n"
    "  --explain         with two files: under every row, what changed (JSON: \"changes\"),\n"
    "                    including changes that never make a row differ (opacity, blend mode, ...)\n"
    "  --png DIR         also write PNG images into DIR: with one file DIR/NAME.png (the composite)\n"
    "                    and DIR/NAME-thumbnails.png (one line per layer row: the layer, its\n"
    "                    layer mask and its vector mask); with two files DIR/left.png,\n"
    "                    DIR/right.png and their -thumbnails.png, line by line in step\n"
    "  --version         print the version\n"
    "  --help            print this help\n"
    "\n"
    "Exit status: 0 when the files load (and, with two files, every row is the same);\n"
    "1 when two files differ; 2 when a file cannot be opened or the command line is wrong.\n";

bool ParseArguments(int argc, const char* const* argv, CliOptions& options, std::string& error) {
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.emplace_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--explain") {
      options.explain = true;
    } else if (arg == "--filter" || arg == "--png") {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      (arg == "--filter" ? options.filter : options.pngDir) = argv[++i];
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return false;
    }
  }
  if (options.help || options.version) return true;
  if (options.filter != "all" && options.filter != "differences" && options.filter != "matches") {
    error = "--filter takes all, differences or matches";
    return false;
  }
  if (options.files.empty() || options.files.size() > 2) {
    error = "expected one or two PSD files";
    return false;
  }
  if (options.explain && options.files.size() != 2) {
    error = "--explain needs two files";
    return false;
  }
  return true;
}

}  // namespace tandrel
