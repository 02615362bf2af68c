/*
 * Turns the command line into a CliOptions and refuses combinations that make no sense.
 * ParseArguments reads the arguments left to right, setting fields and their "given" flags. Only
 * after the loop does it check how options combine, in a fixed order, so the first failing rule's
 * message is the one reported. CheckFolderOptions is a separate, later check for when the two
 * names are folders and looks at the same flags. ComparisonOptionsOf carries the
 * comparison-relevant flags over, and kUsageText is the help text the header exports.
 */
#include "cli_options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace tandrel {

// The options listed here are the ones ParseArguments accepts, plus "-h" as a short form of
// --help.
const char kUsageText[] =
    "Usage: tandrel-diff [OPTIONS] FILE.psd\n"
    "       tandrel-diff [OPTIONS] LEFT.psd RIGHT.psd\n"
    "       tandrel-diff [--json] [--html DIR] [--count-appearance] LEFT_DIR RIGHT_DIR\n"
    "\n"
    "With one file, prints the document header and its layer tree, top-most layer first.\n"
    "With two files, prints their aligned layer trees side by side.\n"
    "With two folders, compares the PSD files of the same relative path and prints\n"
    "one line per document.\n"
    "A file named - is read from standard input.\n"
    "\n"
    "Options:\n"
    "  --json            print JSON instead of text\n"
    "  --filter WHICH    with two files: all (default), differences or matches\n"
    "  --width N         fit the side-by-side text to N columns (at least 40); 0: no limit.\n"
    "                    By default the terminal's width, and no limit when the output\n"
    "                    is not a terminal\n"
    "  --textconv        one file as text without its path line, for git's textconv\n"
    "  --explain         with two files: under every row, what changed (JSON: \"changes\"),\n"
    "                    including changes that never make a row differ (opacity, blend mode, ...)\n"
    "  --png DIR         also write PNG images into DIR: with one file DIR/NAME.png (the composite)\n"
    "                    and DIR/NAME-thumbnails.png (one line per layer row: the layer, its\n"
    "                    layer mask and its vector mask); with two files DIR/left.png,\n"
    "                    DIR/right.png and their -thumbnails.png, line by line in step.\n"
    "                    With two files also DIR/difference.png: the right composite in\n"
    "                    grey (the left one's where the right has none), changed pixels\n"
    "                    red, changed regions outlined.\n"
    "                    A file that is one of the inputs is never written over\n"
    "  --composite WHICH which picture of each file the pixels compare and the\n"
    "                    pictures show: stored (the composite saved in the file),\n"
    "                    layers (drawn from the layers) or auto (default: drawn\n"
    "                    from the layers where the file says its stored composite\n"
    "                    is not real, as without \"Maximize compatibility\")\n"
    "  --layers          with two files and --png or --html: each layer or group row\n"
    "                    that differs drawn by itself on both sides, with their\n"
    "                    difference: DIR/layers/NNN-left.png, -right.png and\n"
    "                    -difference.png (NNN: the row's number, 1 for the top row,\n"
    "                    counted over all rows), and in the report's rows\n"
    "  --html REPORT     with two files: also write the comparison as one HTML file that\n"
    "                    opens offline in a browser; with two folders: a folder with\n"
    "                    index.html and one report per document that differs\n"
    "  --threshold N     with two files: composite pixels whose largest channel difference\n"
    "                    is N or less (0 to 255, default 0) do not count as changed\n"
    "  --count-appearance\n"
    "                    count changes of opacity, fill opacity, blend mode, clipping,\n"
    "                    a layer mask turned off or on, type layer text and settings\n"
    "                    and adjustment settings as\n"
    "                    differences: rows, summary and exit status follow them\n"
    "  --version         print the version\n"
    "  --help            print this help\n"
    "\n"
    "Exit status: 0 when the files load (and, with two files, every row is the same);\n"
    "1 when two files (or any documents of two folders) differ; 2 when a file cannot be\n"
    "read or written, or the command line is wrong.\n";

namespace {

// Accepts only a whole non-negative decimal: from_chars takes no leading '+' or space, and rest
// must reach the end. "80" gives 80; "80x" stops at 'x' and fails; "-1" parses but fails the sign
// test; "" and out-of-range numbers fail on the error code. On failure `width` may still have been
// written, so callers return an error at once.
bool ParseWidth(std::string_view text, int& width) {
  const char* end = text.data() + text.size();
  const auto [rest, failure] = std::from_chars(text.data(), end, width);
  return failure == std::errc() && rest == end && width >= 0;
}

}  // namespace

// A repeated option overwrites the earlier value, while file names accumulate in order; the count
// of names is checked only after the loop.
bool ParseArguments(int argc, const char* const* argv, CliOptions& options, std::string& error) {
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An empty argument, anything not starting with '-', a lone "-" (standard input) and
    // everything after "--" are names. So "-- --json" is a file called "--json".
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
    } else if (arg == "--textconv") {
      options.textconv = true;
    } else if (arg == "--explain") {
      options.explain = true;
    } else if (arg == "--count-appearance") {
      options.countAppearance = true;
    } else if (arg == "--threshold") {
      // A count of levels, read as a column count is.
      if (i + 1 >= argc || !ParseWidth(argv[++i], options.threshold) || options.threshold > 255) {
        error = "--threshold takes a number from 0 to 255";
        return false;
      }
      options.thresholdGiven = true;
    } else if (arg == "--layers") {
      options.layers = true;
    } else if (arg == "--composite") {
      // The next argument is only looked at here; i moves past it after the name is accepted, so a
      // missing or unknown value gives the same message.
      const std::optional<CompositeChoice> choice =
          i + 1 < argc ? CompositeChoiceFromName(argv[i + 1]) : std::nullopt;
      if (!choice) {
        error = "--composite takes stored, layers or auto";
        return false;
      }
      ++i;
      options.composite = *choice;
      options.compositeGiven = true;
    } else if (arg == "--filter" || arg == "--png" || arg == "--width" || arg == "--html") {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      const std::string_view value = argv[++i];
      if (arg == "--filter") {
        options.filter = value;
        options.filterGiven = true;
      } else if (arg == "--html") {
        options.htmlPath = value;
        options.htmlGiven = true;
      } else if (arg == "--png") {
        options.pngDir = value;
        options.pngGiven = true;
      } else if (!ParseWidth(value, options.width)) {
        error = "--width takes a number of columns, or 0 for no limit";
        return false;
      }
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return false;
    }
  }
  // --help and --version succeed without any file and without the checks below.
  if (options.help || options.version) return true;
  // Checked after the loop, so both a given value and the default "all" pass through the same
  // test.
  if (options.filter != "all" && options.filter != "differences" && options.filter != "matches") {
    error = "--filter takes all, differences or matches";
    return false;
  }
  // Two folders also arrive here as two names; folder-specific checks come later, in
  // CheckFolderOptions.
  if (options.files.empty() || options.files.size() > 2) {
    error = "expected one or two PSD files";
    return false;
  }
  if (options.filterGiven && options.files.size() != 2) {
    error = "--filter needs two files";
    return false;
  }
  // With --textconv and --json on one file, this message wins because this check comes first.
  if (options.textconv && (options.files.size() != 1 || options.json)) {
    error = "--textconv takes one file and prints text";
    return false;
  }
  if (options.pngGiven && options.pngDir.empty()) {
    error = "--png needs a folder name";
    return false;
  }
  if (options.files.size() == 2 && options.files[0] == "-" && options.files[1] == "-") {
    error = "standard input (-) can be only one of the files";
    return false;
  }
  // An empty path is reported before a wrong number of names, even when both are true.
  if (options.htmlGiven && (options.files.size() != 2 || options.htmlPath.empty())) {
    error = options.htmlPath.empty() ? "--html needs a file name" : "--html needs two files or two folders";
    return false;
  }
  if (options.thresholdGiven && options.files.size() != 2) {
    error = "--threshold needs two files";
    return false;
  }
  if (options.explain && options.files.size() != 2) {
    error = "--explain needs two files";
    return false;
  }
  // --layers only adds to PNG or HTML output, so one of those must be given.
  if (options.layers && (options.files.size() != 2 || (!options.pngGiven && !options.htmlGiven))) {
    error = "--layers needs two files and --png or --html";
    return false;
  }
  if (options.countAppearance && options.files.size() != 2) {
    error = "--count-appearance needs two files or two folders";
    return false;
  }
  return true;
}

// Only countAppearance reaches the comparison; every other ComparisonOptions field keeps its
// default.
ComparisonOptions ComparisonOptionsOf(const CliOptions& options) {
  ComparisonOptions comparison;
  comparison.countAppearance = options.countAppearance;
  return comparison;
}

// Picks the first refused option in this order. width >= 0 means --width was given, because the
// default is -1 and ParseWidth accepts nothing negative; "--width 0" is therefore refused too.
bool CheckFolderOptions(const CliOptions& options, std::string& error) {
  const char* refused = options.filterGiven      ? "--filter"
                        : options.explain        ? "--explain"
                        : options.pngGiven       ? "--png"
                        : options.width >= 0     ? "--width"
                        : options.thresholdGiven ? "--threshold"
                        : options.compositeGiven ? "--composite"
                        : options.layers         ? "--layers"
                                                 : nullptr;
  if (!refused) return true;
  error = std::string(refused) + " works with two files, not with two folders";
  return false;
}

}  // namespace tandrel
