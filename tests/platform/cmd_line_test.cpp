// Splitting the command line into the left and right file names.
#include <gtest/gtest.h>

#include <vector>

#include "platform/tandrel_cmd_line.h"

namespace tandrel {
namespace {

TEST(CommandLine, FirstArgumentLeftLastOfTheOthersRight) {
  struct Case {
    std::vector<const char*> args;
    const char* left;
    const char* right;
  };
  for (const Case& c : {
           Case{{"tandrel"}, "", ""},
           Case{{"tandrel", "a.psd"}, "a.psd", ""},
           Case{{"tandrel", "a.psd", "b.psd"}, "a.psd", "b.psd"},
           Case{{"tandrel", "a.psd", "b.psd", "c.psd"}, "a.psd", "c.psd"},
           Case{{"tandrel", "-a.psd"}, "a.psd", ""},             // one leading "-" goes
           Case{{"tandrel", "--a.psd"}, "-a.psd", ""},           // only one
           Case{{"tandrel", "/tmp/a.psd"}, "/tmp/a.psd", ""},    // an absolute path stays whole
           Case{{"tandrel", "", "b.psd", "c.psd"}, "b.psd", "c.psd"},  // empty first: next is left
           Case{{"tandrel", "a.psd", "-"}, "a.psd", ""},         // "-" alone names nothing
       }) {
    CTandrelCmdLine cmd;
    cmd.ParseCommandLine(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(cmd.LeftName(), c.left) << c.args.size() << " " << c.args.back();
    EXPECT_EQ(cmd.RightName(), c.right) << c.args.size() << " " << c.args.back();
  }
}

TEST(CommandLine, SwitchesAreFileNames) {
  CTandrelCmdLine cmd;
  cmd.ParseParam("help", true, false);
  cmd.ParseParam("b.psd", false, true);
  EXPECT_EQ(cmd.LeftName(), "help");
  EXPECT_EQ(cmd.RightName(), "b.psd");
}

}  // namespace
}  // namespace tandrel
