// What tandrel-diff writes and says when folders, disks, memory or names are
// against it: reports never written through a link or into another user's
// folder, failed writes that keep the previous output, folders that cannot
// be listed, memory that runs out while a report is made, Unicode names.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "cli/compare_output.h"
#include "cli/folder_pairs.h"
#include "cli/html_report.h"
#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"

// Allocations above this many bytes fail while it is not zero: memory running
// out at one chosen step, without starving the rest of the test program.
static std::atomic<size_t> g_failAllocationsAbove{0};

// Tests what tandrel-diff does when its outputs meet links, another user's folders, a full disk,
// unreadable folders, scarce memory and names held only in Unicode blocks, partly by running the
// program and partly by calling report and folder functions in this process. The global operator
// new and delete are replaced for the whole test program, so while g_failAllocationsAbove is set
// any larger request throws bad_alloc; tests set it around one call and clear it right after.
// OutputTrustTest makes L/a.psd and R/a.psd under a per-process root, and TearDown unmounts any
// small disk and restores owner rights so everything can be removed.
void* operator new(size_t size) {
  const size_t limit = g_failAllocationsAbove.load(std::memory_order_relaxed);
  // Zero means no limit; a request equal to the limit still succeeds.
  if (limit != 0 && size > limit) throw std::bad_alloc();
  // A zero-byte request asks malloc for one byte, so it gets a real block or throws.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
// The nothrow form goes through the throwing one, so it keeps the same limit and turns bad_alloc
// into nullptr.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Every delete form calls free, matching the malloc behind each new.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace tandrel {
namespace {

using namespace fixtures;
using testing::RunDiffTool;
using testing::RunShell;
using testing::ShellQuote;
namespace fs = std::filesystem;

// The user and group id given to folders and to the tool with dropped privileges, as a user other
// than the one running the tests.
constexpr uid_t kTrustNobody = 65534;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadTrustFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// line runs.
void WriteTrustFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

DocumentSpec TrustDesign(const std::string& top) {
  DocumentSpec spec;
  spec.layers = {PlainLayer("Bottom", {0, 0, 4, 4}), PlainLayer(top, {0, 0, 2, 2})};
  return spec;
}

// Names of temporary files left in a folder.
std::vector<std::string> PartFilesIn(const std::string& dir) {
  std::vector<std::string> names;
  // Matches ".part" anywhere in a file name, in the folder and all folders below it.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.path().filename().string().find(".part") != std::string::npos) names.push_back(entry.path().string());
  return names;
}

class OutputTrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::ProcessTempPath("tandrel-trust", "");
    fs::remove_all(root_);
    fs::create_directories(root_ + "/L");
    fs::create_directories(root_ + "/R");
    // Clears group and others write on root_ itself; the folders under it keep their own modes.
    fs::permissions(root_, fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    left_ = root_ + "/L/a.psd";
    right_ = root_ + "/R/a.psd";
    WriteFile(left_, BuildPsd(TrustDesign("Top")));
    WriteFile(right_, BuildPsd(TrustDesign("Changed")));
  }
  void TearDown() override {
    // Unmounts first, since the mount point cannot be removed while the small file system sits on
    // it.
    if (!mounted_.empty()) ::umount(mounted_.c_str());
    std::error_code ignored;
    // Owner rights go back before the walk and on each entry as it is visited, before the iterator
    // descends into it, so folders left with no permissions can be entered and emptied.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Links are skipped because permissions follows them and would change their target.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // Errors go into ignored, so TearDown never throws, even after a failed test.
    fs::remove_all(root_, ignored);
  }
  // A small file system of its own; false where none can be mounted.
  bool SmallDisk(const std::string& dir) {
    fs::create_directories(dir);
    // Mounting needs privileges; without them the caller skips. Fill counts against the 256 KiB
    // size.
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0) return false;
    // Recorded so that TearDown unmounts it.
    mounted_ = dir;
    return true;
  }
  // Fills it up to `free` bytes.
  static void Fill(const std::string& dir, size_t free) {
    std::ofstream filler(dir + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Writes 4096-byte blocks while used + free stays under 256 KiB: with free 2048 the loop runs
    // while used < 260096, so it writes 64 blocks.
    for (size_t used = 0; used + free < 256 * 1024; used += block.size()) filler << block;
    filler.flush();
  }

  std::string root_, left_, right_, mounted_;
};

TEST_F(OutputTrustTest, AReportFolderOfAnotherUserIsRefusedAndItsLinksNotFollowed) {
  // Giving a folder to another user with chown needs root.
  if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user can only be made here as root";
  const std::string victim = root_ + "/notes.txt";
  WriteTrustFile(victim, "mine\n");
  // Both a plain world-writable folder and a sticky one must be refused.
  for (const bool sticky : {false, true}) {
    SCOPED_TRACE(sticky ? "sticky" : "not sticky");
    const std::string shared = root_ + "/review";
    fs::remove_all(shared);
    fs::create_directories(shared);
    // The link in place of the report would lead to victim if it were followed.
    fs::create_symlink(victim, shared + "/index.html");
    ASSERT_EQ(::chown(shared.c_str(), kTrustNobody, kTrustNobody), 0);
    ASSERT_EQ(::chmod(shared.c_str(), sticky ? 01777 : 0777), 0);
    // A folder report, a single-file report inside the folder and a PNG folder inside it each fail
    // with status 2 and write nothing.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--html", shared, root_ + "/L", root_ + "/R"},
          std::vector<std::string>{"--html", shared + "/index.html", left_, right_},
          std::vector<std::string>{"--png", shared + "/pictures", left_, right_}}) {
      const auto result = RunDiffTool(args);
      EXPECT_EQ(result.exitCode, 2) << args[1];
      EXPECT_NE(result.err.find("belongs to another user"), std::string::npos) << result.err;
      EXPECT_EQ(ReadTrustFile(victim), "mine\n");
      EXPECT_FALSE(fs::exists(shared + "/pictures"));
    }
  }
}

TEST_F(OutputTrustTest, OutputsReplaceLinksInTheirPlaceInsteadOfWritingThroughThem) {
  const std::string victim = root_ + "/notes.txt";
  WriteTrustFile(victim, "mine\n");
  const std::string html = root_ + "/html", png = root_ + "/png";
  fs::create_directories(html);
  fs::create_directories(png);
  // Each future output starts as a link to victim: in a report folder, in a PNG folder and at a
  // single-file path.
  fs::create_symlink(victim, html + "/index.html");
  fs::create_symlink(victim, html + "/a.psd.html");
  fs::create_symlink(victim, png + "/left.png");
  fs::create_symlink(victim, root_ + "/single.html");
  ::umask(027);
  // Status 1: the documents differ and every output is written.
  EXPECT_EQ(RunDiffTool({"--html", html, root_ + "/L", root_ + "/R"}).exitCode, 1);
  EXPECT_EQ(RunDiffTool({"--png", png, "--html", root_ + "/single.html", left_, right_}).exitCode, 1);
  ::umask(022);
  EXPECT_EQ(ReadTrustFile(victim), "mine\n");
  for (const std::string& output : {html + "/index.html", html + "/a.psd.html", png + "/left.png",
                                    root_ + "/single.html"}) {
    SCOPED_TRACE(output);
    struct stat info;
    // lstat looks at the path itself, so a link left in place would fail S_ISREG.
    ASSERT_EQ(::lstat(output.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the mode the user's umask gives";
  }
  EXPECT_TRUE(PartFilesIn(root_).empty());

  // A link where a report's subfolder goes is not entered.
  fs::create_directories(root_ + "/L/art");
  fs::create_directories(root_ + "/R/art");
  WriteFile(root_ + "/L/art/b.psd", BuildPsd(TrustDesign("Top")));
  WriteFile(root_ + "/R/art/b.psd", BuildPsd(TrustDesign("Other")));
  fs::create_directories(root_ + "/elsewhere");
  // The report's subfolder art is made a link to an empty folder elsewhere.
  fs::create_directory_symlink(root_ + "/elsewhere", html + "/art");
  const auto result = RunDiffTool({"--html", html, root_ + "/L", root_ + "/R"});
  // Writing into art fails with status 2, yet the folder behind the link stays empty and the
  // listing is still printed.
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_TRUE(fs::is_empty(root_ + "/elsewhere"));
  EXPECT_NE(result.out.find("differs     art/b.psd"), std::string::npos) << "the listing stands: " << result.out;
}

TEST_F(OutputTrustTest, AWriteThatFailsOnAFullDiskKeepsThePreviousOutputAndTheListing) {
  const std::string disk = root_ + "/disk";
  // Skips where tmpfs cannot be mounted.
  if (!SmallDisk(disk)) GTEST_SKIP() << "no small file system can be mounted here";
  const std::string old = "<p>the report of yesterday</p>\n";
  WriteTrustFile(disk + "/old.html", old);
  fs::create_directories(disk + "/folder");
  WriteTrustFile(disk + "/folder/index.html", old);
  // Fills the disk around the two old reports with the filler file.
  Fill(disk, 2048);
  // More documents, so that reports fail after the first one too.
  for (const char* name : {"b.psd", "c.psd"}) {
    WriteFile(root_ + "/L/" + name, BuildPsd(TrustDesign("Top")));
    WriteFile(root_ + "/R/" + name, BuildPsd(TrustDesign("Else")));
  }

  // A single-file report over old.html fails with the system's message and leaves the old content
  // in place.
  const auto single = RunDiffTool({"--html", disk + "/old.html", left_, right_});
  EXPECT_EQ(single.exitCode, 2);
  EXPECT_NE(single.err.find("No space left on device"), std::string::npos) << single.err;
  EXPECT_EQ(ReadTrustFile(disk + "/old.html"), old);

  // The folder report fails too, yet every pair is still listed, along with the totals.
  const auto folders = RunDiffTool({"--html", disk + "/folder", root_ + "/L", root_ + "/R"});
  EXPECT_EQ(folders.exitCode, 2);
  EXPECT_NE(folders.err.find("No space left on device"), std::string::npos) << folders.err;
  EXPECT_EQ(ReadTrustFile(disk + "/folder/index.html"), old);
  for (const char* line : {"differs     a.psd", "differs     b.psd", "differs     c.psd", "3 documents: 0 same, 3 differ"})
    EXPECT_NE(folders.out.find(line), std::string::npos) << line << "\n" << folders.out;
  // No temporary file stays behind on the full disk.
  EXPECT_TRUE(PartFilesIn(disk).empty());

  // Standard output full: the same message and status.
  const auto full = RunDiffTool({root_ + "/L", root_ + "/R"}, {}, {"", "/dev/full"});
  EXPECT_EQ(full.exitCode, 2);
  EXPECT_NE(full.err.find("cannot write to standard output"), std::string::npos) << full.err;
}

TEST_F(OutputTrustTest, FoldersAndFilesThatCannotBeReadAreCannotOpenLines) {
  // Root reads every folder: the tool then runs as a user without that right.
  const std::string asUser =
      ::geteuid() == 0 ? "setpriv --reuid=" + std::to_string(kTrustNobody) + " --regid=" + std::to_string(kTrustNobody) +
                             " --clear-groups "
                       : std::string();
  // As root without setpriv the tool could read every folder, so the test is skipped; setpriv runs
  // the tool as kTrustNobody with no extra groups.
  if (::geteuid() == 0 && std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to drop root";
  // Lets the other user into root_ so it can reach L and R.
  fs::permissions(root_, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  for (const char* side : {"L", "R"}) {
    fs::create_directories(root_ + "/" + side + "/secret");
    WriteFile(root_ + "/" + side + "/secret/s.psd", BuildPsd(TrustDesign("Top")));
    fs::create_directories(root_ + "/" + side + "/half");
    WriteFile(root_ + "/" + side + "/half/h.psd", BuildPsd(TrustDesign("Top")));
  }
  // With a.psd gone, only the unreadable entries remain, so all four counted documents fail to
  // open.
  fs::remove(left_);
  fs::remove(right_);
  // secret cannot be listed on either side, half only on the right, and locked.psd cannot be read
  // on the right.
  fs::permissions(root_ + "/L/secret", fs::perms::none);
  fs::permissions(root_ + "/R/secret", fs::perms::none);
  fs::permissions(root_ + "/R/half", fs::perms::none);
  WriteFile(root_ + "/L/locked.psd", BuildPsd(TrustDesign("Top")));
  WriteFile(root_ + "/R/locked.psd", BuildPsd(TrustDesign("Top")));
  fs::permissions(root_ + "/R/locked.psd", fs::perms::none);

  // Runs through the shell so that the setpriv prefix can apply.
  const auto result =
      RunShell(asUser + ShellQuote(TANDREL_DIFF_EXE) + " " + ShellQuote(root_ + "/L") + " " + ShellQuote(root_ + "/R"));
  EXPECT_EQ(result.exitCode, 2);
  const std::string denied = "cannot list the folder: Permission denied";
  // The folder that cannot be listed is itself a line, with the side and the system's reason.
  EXPECT_NE(result.out.find("cannot open half: right: " + denied + "\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("cannot open half/h.psd: right: its folder cannot be listed\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("cannot open locked.psd: right: "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("cannot open secret: left: " + denied + "; right: " + denied + "\n"), std::string::npos)
      << result.out;
  // h.psd exists on the left, but a right folder that cannot be listed leaves its presence
  // unknown, so it is a cannot-open line and not onlyLeft.
  EXPECT_EQ(result.out.find("onlyLeft"), std::string::npos) << result.out;
  // The four lines are half, half/h.psd, locked.psd and secret, each counted as a document.
  EXPECT_NE(result.out.find("4 documents: 0 same, 0 differ, 0 only left, 0 only right, 4 cannot be opened"),
            std::string::npos)
      << result.out;
}

TEST_F(OutputTrustTest, MemoryRunningOutWhileAReportIsMadeFailsItInsteadOfLeavingAnImageOut) {
  // Runs in this process so that the allocation limit reaches the report writer.
  CPSDDocument left, right;
  const std::vector<uint8_t> leftBytes = BuildPsd(TrustDesign("Top")), rightBytes = BuildPsd(TrustDesign("Changed"));
  ASSERT_TRUE(left.LoadFromMemory(leftBytes.data(), leftBytes.size()));
  ASSERT_TRUE(right.LoadFromMemory(rightBytes.data(), rightBytes.size()));
  DocumentComparison comparison;
  ASSERT_TRUE(CompareDocuments(left, right, comparison));
  // A composite larger than the report shows, so that it is scaled down (a 4 MB picture).
  constexpr int32_t kSide = 4096;
  // 4096 x 4096 x 4 = 67,108,864 bytes, allocated before the limit is set.
  std::vector<uint8_t> pixels(size_t{kSide} * kSide * 4, 0x80);
  const BgraImage composite{pixels.data(), kSide, kSide, int64_t{kSide} * 4};
  const std::string report = root_ + "/report.html";
  const std::string old = "<p>the report of yesterday</p>\n";
  WriteTrustFile(report, old);

  std::string error;
  // From here on, any request above 1 MiB, 1,048,576 bytes, throws.
  g_failAllocationsAbove = size_t{1} << 20;
  const bool written = WriteHtmlReportFile(report, {left, left_, composite}, {right, right_, composite}, comparison, error);
  // Cleared right after the call, so the checks and later tests allocate freely.
  g_failAllocationsAbove = 0;
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("out of memory"), std::string::npos) << error;
  // The old report stays, and no partial file is left behind.
  EXPECT_EQ(ReadTrustFile(report), old);
  EXPECT_TRUE(PartFilesIn(root_).empty());

  // Without the limit the same call succeeds, and the report holds a composite.
  ASSERT_TRUE(WriteHtmlReportFile(report, {left, left_, composite}, {right, right_, composite}, comparison, error))
      << error;
  EXPECT_EQ(ReadTrustFile(report).find("no composite image"), std::string::npos);
}

// A folder report whose composites memory cannot hold fails its document
// rather than saying the documents have no composite image.
TEST_F(OutputTrustTest, AFolderReportWithoutRoomForItsImagesFailsItsDocument) {
  for (const std::string& path : {left_, right_}) {
    DocumentSpec spec = TrustDesign(path == left_ ? "Top" : "Changed");
    spec.width = spec.height = 900;  // 3.2 MB of pixels, stored in a few kilobytes
    spec.compositeCompression = 1;
    // 900 x 900 x 3 = 2,430,000 bytes of composite, above the 2 MiB (2,097,152-byte) limit set
    // below.
    spec.composite.assign(size_t{900} * 900 * 3, 0x80);
    WriteFile(path, BuildPsd(spec));
  }
  CliOptions options;
  // Asks for an HTML report folder, so each pair gets a report page.
  options.htmlGiven = true;
  options.htmlPath = root_ + "/html";
  std::vector<DocumentResult> results;
  std::string error, writeError;
  g_failAllocationsAbove = size_t{2} << 20;
  // The folder walk itself succeeds; the failure is carried by the single result, for a.psd.
  const bool compared = CompareFolders(root_ + "/L", root_ + "/R", options, results, error, writeError);
  g_failAllocationsAbove = 0;
  ASSERT_TRUE(compared) << error;
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, DocumentOutcome::kFailed);
  EXPECT_NE(results[0].reason.find("out of memory"), std::string::npos) << results[0].reason;
  EXPECT_FALSE(fs::exists(options.htmlPath + "/a.psd.html"));
  // A failed document makes the folder status 2.
  EXPECT_EQ(FolderExitStatus(results), 2);
}

// A 'luni' block: the count of UTF-16 units, then the units big-endian.
std::vector<uint8_t> TrustLuniBlock(const std::u16string& text) {
  const uint32_t count = static_cast<uint32_t>(text.size());
  // Example: two units give 00 00 00 02, then four bytes, the high byte of each unit first.
  std::vector<uint8_t> data = {uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count)};
  for (const char16_t unit : text) {
    data.push_back(static_cast<uint8_t>(unit >> 8));
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
  }
  return data;
}

TEST_F(OutputTrustTest, TheOutputsShowTheUnicodeNameTheListsShow) {
  const std::string unicode = "\xE8\x83\x8C\xE6\x99\xAF";  // no single-byte code page holds it
  for (const std::string& path : {left_, right_}) {
    DocumentSpec spec = TrustDesign(path == left_ ? "Top" : "Changed");
    spec.layers[0].name = "??";
    spec.layers[0].Info("luni", TrustLuniBlock(u"\u80CC\u666F"));
    WriteFile(path, BuildPsd(spec));
  }
  // --width 0 lifts the column limit, so no name is cut.
  const auto text = RunDiffTool({"--width", "0", left_, right_});
  EXPECT_NE(text.out.find(unicode), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("??"), std::string::npos) << text.out;

  const auto json = RunDiffTool({"--json", left_, right_});
  // The JSON keeps the legacy name under left and adds the Unicode one beside it.
  EXPECT_NE(json.out.find("\"left\": \"??\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"leftUnicode\": \"" + unicode + "\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"rightUnicode\": \"" + unicode + "\""), std::string::npos) << json.out;

  const std::string report = root_ + "/report.html";
  // Status 1 because the top layers differ.
  EXPECT_EQ(RunDiffTool({"--html", report, left_, right_}).exitCode, 1);
  EXPECT_NE(ReadTrustFile(report).find("<span class=\"nm\">" + unicode + "</span>"), std::string::npos);

  const auto one = RunDiffTool({left_});
  EXPECT_NE(one.out.find("[layer] " + unicode), std::string::npos) << one.out;
  const auto oneJson = RunDiffTool({"--json", left_});
  EXPECT_NE(oneJson.out.find("\"unicodeName\": \"" + unicode + "\""), std::string::npos) << oneJson.out;
}

}  // namespace
}  // namespace tandrel
