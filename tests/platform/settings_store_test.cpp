/*
 * Tests CSettingsStore, which keeps named values of type string, DWORD or none in a
 * line-structured file, together with the program's helpers built on it: history lists, current
 * file names, the splitter position and path settings. Each test works in a fresh mkdtemp folder,
 * with the store one subfolder deep, which the store creates on first write. The tests cover round
 * trips, type and capacity checks, salvage of damaged files, unreadable files, batched writes,
 * failing writes, appending versus rewriting the whole file, writing through a symlink, rereading
 * changed files, concurrent writers and the default path.
 */
#include "platform/settings_store.h"
#include "platform/tandrel_settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace tandrel {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place; the Quenwick subfolder does not exist yet.
    char pattern[] = "/tmp/tandrel-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/Quenwick/Tandrel.conf";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string FileText() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_;
  std::string path_;
};

TEST_F(SettingsStoreTest, ValuesOfEveryTypeSurviveARoundTrip) {
  CSettingsStore store(path_);
  // The value holds '=', a backslash, a newline, a tab, control bytes and non-UTF-8 bytes. The
  // literal has 14 characters, so a length of 15 also takes in its closing zero byte, and the
  // value ends in a NUL.
  const std::string awkward = std::string("a=b\\c\nd\te\x01\x7f \xe9\xff", 15);
  struct {
    std::string name;
    std::string text;
  } strings[] = {{"LeftName", "/home/ann/art work.psd"}, {"with=equals", awkward}, {"Empty", ""}};
  for (const auto& s : strings) ASSERT_TRUE(store.WriteString(s.name, s.text));
  // 0x3F000000 is the IEEE 754 bit pattern of 0.5f, the same value WriteSplitterPos stores below.
  ASSERT_TRUE(store.WriteDWord("SplitterPos", 0x3F000000u));
  ASSERT_TRUE(store.WriteEmpty("RightName"));

  CSettingsStore again(path_);  // nothing is cached
  for (const auto& s : strings) {
    std::string out;
    EXPECT_TRUE(again.ReadString(s.name, out)) << s.name;
    EXPECT_EQ(out, s.text) << s.name;
  }
  uint32_t number = 0;
  EXPECT_TRUE(again.ReadDWord("SplitterPos", number));
  EXPECT_EQ(number, 0x3F000000u);
  // Read returns the typed value; a name written with WriteEmpty is present with type kNone, not
  // missing.
  auto none = again.Read("RightName");
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->type, CSettingsStore::ValueType::kNone);

  // One value per line whatever the bytes: the file stays line-structured.
  std::string text = FileText();
  // Six newlines means the newline inside the awkward value was written in an escaped form rather
  // than as a line break.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);  // the header and five values
}

// ReadString by default admits up to 259 characters. Passing a capacity of 261 reads the
// 260-character value, so the capacity counts one place beyond the text. A read of the wrong type
// fails in both directions.
TEST_F(SettingsStoreTest, TypeAndCapacityDecideWhatReads) {
  CSettingsStore store(path_);
  std::string out;
  uint32_t number = 0;
  EXPECT_FALSE(store.ReadString("LeftName", out)) << "missing file";
  ASSERT_TRUE(store.WriteString("Fits", std::string(259, 'x')));
  ASSERT_TRUE(store.WriteString("TooLong", std::string(260, 'x')));
  ASSERT_TRUE(store.WriteDWord("Number", 7));
  EXPECT_TRUE(store.ReadString("Fits", out));
  EXPECT_FALSE(store.ReadString("TooLong", out));
  EXPECT_TRUE(store.ReadString("TooLong", out, 261));
  EXPECT_FALSE(store.ReadString("Number", out));
  EXPECT_FALSE(store.ReadDWord("Fits", number));
  EXPECT_TRUE(store.Delete("Number"));
  EXPECT_FALSE(store.ReadDWord("Number", number));
  // Deleting a name that was never set still succeeds.
  EXPECT_TRUE(store.Delete("NeverThere"));
}

// A line that is not a value loses that line only; each damaged file met is
// kept beside the store under a name no earlier copy has.
TEST_F(SettingsStoreTest, AMalformedLineLosesOnlyThatLineAndEveryDamagedFileIsKept) {
  // The folder is made by hand here because the test writes the damaged file itself, before any
  // store exists.
  fs::create_directories(fs::path(path_).parent_path());
  const std::string damaged[2] = {"LeftName0=s:/a.psd\nthis line is not a value\nAppPath=s:/usr/bin/tandrel\n",
                                  "LeftName0=s:/b.psd\nPhotoshopPath=q:broken\nRightName0=s:/c.psd\n"};
  // Round 1 finds .damaged already present, so its copy gets the next free name, .damaged-2.
  const std::string keptNames[2] = {path_ + ".damaged", path_ + ".damaged-2"};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::ofstream(path_, std::ios::binary) << damaged[round];
    CSettingsStore store(path_);
    std::string out;
    EXPECT_TRUE(store.ReadString("LeftName0", out));
    EXPECT_EQ(out, round == 0 ? "/a.psd" : "/b.psd");
    // Round 0 has no RightName entries; round 1's file has RightName0. So the right-hand history
    // length equals the round number.
    EXPECT_EQ(LoadHistory(store, 1).size(), size_t(round));
    // The first write after a damaged read keeps the original content aside and rewrites the file
    // with valid lines only. In round 1, the unknown type letter "q" makes that line the damaged
    // one.
    ASSERT_TRUE(store.WriteString("RightName", "/b.psd"));
    EXPECT_TRUE(store.ReadString(round == 0 ? "AppPath" : "RightName0", out)) << "values around the bad line stay";
    EXPECT_TRUE(store.ReadString("RightName", out));
    std::ifstream kept(keptNames[round], std::ios::binary);
    std::stringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(keptText.str(), damaged[round]);
    EXPECT_EQ(FileText().find("not a value"), std::string::npos) << "the new file holds values only";
  }
}

// A file that exists but cannot be read is never written over: the store
// says so once and keeps later values in memory.
TEST_F(SettingsStoreTest, AnUnreadableFileIsNeverReplaced) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::function<bool(const std::string&)> unchanged;
  };
  const Case cases[] = {
      {"a folder in its place", [](const std::string& p) { fs::create_directories(p); },
       [](const std::string& p) { return fs::is_directory(p); }},
      {"larger than any real store",
       [](const std::string& p) {
         std::ofstream(p) << "AppPath=s:/usr/bin/tandrel\n";
         // 20u << 20 is 20 MiB. The added bytes are zeros, and the size lies beyond what the store
         // will load.
         fs::resize_file(p, 20u << 20);
       },
       [](const std::string& p) { return fs::file_size(p) == (20u << 20); }},
      {"no permission to read",
       [](const std::string& p) {
         std::ofstream(p) << "AppPath=s:/usr/bin/tandrel\n";
         ::chmod(p.c_str(), 0);
       },
       [](const std::string& p) { return fs::file_size(p) == 27; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Root can read a file with mode 0, so this case cannot fail for root and is skipped.
    if (std::string(c.what) == "no permission to read" && ::geteuid() == 0) continue;  // root reads anyway
    // The folder is rebuilt for each case so that no leftover from the previous case changes what
    // make creates.
    fs::remove_all(dir_ + "/Quenwick");
    fs::create_directories(dir_ + "/Quenwick");
    c.make(path_);
    CSettingsStore store(path_);
    std::string out;
    EXPECT_FALSE(store.ReadString("AppPath", out));
    const std::string problem = store.TakeProblem();
    EXPECT_NE(problem.find("cannot be read"), std::string::npos) << problem;
    EXPECT_EQ(store.TakeProblem(), "") << "said once";
    EXPECT_TRUE(store.WriteString("LeftName0", "/a.psd"));
    // These writes cannot reach the file, yet later reads through the same store return them.
    SaveHistory(store, 1, {"/r.psd"});
    EXPECT_EQ(LoadHistory(store, 0), std::vector<std::string>{"/a.psd"}) << "kept in memory";
    EXPECT_EQ(LoadHistory(store, 1), std::vector<std::string>{"/r.psd"});
    EXPECT_TRUE(c.unchanged(path_));
  }
}

// The writes of one action reach the file once, together.
TEST_F(SettingsStoreTest, ABatchWritesOnceWhenItEnds) {
  CSettingsStore store(path_);
  ASSERT_TRUE(store.WriteString("LeftName1", "/old.psd"));
  {
    // Batches nest: the inner batch's end does not write, and only the outer batch's end does. A
    // fresh store on the same path sees the old file until then.
    CSettingsStore::Batch batch(store);
    SaveHistory(store, 0, {"/new.psd"});
    const std::string name = "/new.psd";
    WriteCurrentFile(store, 0, &name);
    {
      CSettingsStore::Batch inner(store);
      store.WriteDWord("SplitterPos", 1);
    }
    std::string out;
    EXPECT_TRUE(store.ReadString("LeftName", out)) << "the batch reads its own writes";
    EXPECT_FALSE(CSettingsStore(path_).ReadString("LeftName", out)) << "nothing written before the end";
    EXPECT_TRUE(CSettingsStore(path_).ReadString("LeftName1", out));
  }
  CSettingsStore again(path_);
  // SaveHistory with one entry removed LeftName1, so only the new name is left in the history.
  EXPECT_EQ(LoadHistory(again, 0), std::vector<std::string>{"/new.psd"});
  std::string out;
  EXPECT_TRUE(again.ReadString("LeftName", out));
  uint32_t number = 0;
  EXPECT_TRUE(again.ReadDWord("SplitterPos", number));
}

// Writes fail here as on a full disk: files may not grow past a few bytes.
class FullDisk {
 public:
  // Lowers only the soft file-size limit, to 8 bytes, so writes past that fail with EFBIG. SIGXFSZ
  // is ignored because by default it would kill the test process. The destructor restores both, so
  // the limit lasts only for the object's scope.
  FullDisk() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved_;
    tiny.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, signal_);
  }

 private:
  rlimit saved_{};
  void (*signal_)(int) = nullptr;
};

// A write that fails is said once; its changes stay readable and go with the
// next write that succeeds; a damaged file met each time is kept aside once.
TEST_F(SettingsStoreTest, AFailedWriteIsSaidOnceAndItsChangesWaitForTheNext) {
  fs::create_directories(fs::path(path_).parent_path());
  const std::string damaged = "LeftName0=s:/a.psd\nthis line is not a value\n";
  std::ofstream(path_, std::ios::binary) << damaged;
  CSettingsStore store(path_);
  {
    const FullDisk full;
    // LeftName1 to LeftName5 all fail to save while the limit is in force.
    for (int n = 0; n < 5; ++n) EXPECT_FALSE(store.WriteString("LeftName" + std::to_string(n + 1), "/b.psd"));
  }
  const std::string problem = store.TakeProblem();
  EXPECT_NE(problem.find("could not be saved"), std::string::npos) << problem;
  EXPECT_EQ(store.TakeProblem(), "") << "said once";
  // Six entries: LeftName0 from the file plus the five unsaved ones held in memory.
  EXPECT_EQ(LoadHistory(store, 0).size(), 6u) << "the unsaved values read as set";
  EXPECT_EQ(FileText(), damaged) << "the file is left as it was";
  size_t copies = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path()))
    copies += entry.path().filename().string().find(".damaged") != std::string::npos;
  // Five failed saves of the same damaged content left just one copy of it.
  EXPECT_EQ(copies, 1u) << "one copy of one damaged content";

  // With the limit lifted, this one write also carries the five waiting values to the file.
  ASSERT_TRUE(store.WriteString("RightName0", "/r.psd"));
  CSettingsStore again(path_);
  EXPECT_EQ(LoadHistory(again, 0).size(), 6u) << "the waiting values were written too";
  EXPECT_EQ(LoadHistory(again, 1), std::vector<std::string>{"/r.psd"});
  // A store with an empty path can neither write nor read.
  CSettingsStore nowhere("");
  EXPECT_FALSE(nowhere.WriteString("LeftName", "x"));
  std::string out;
  EXPECT_FALSE(nowhere.ReadString("LeftName", out));
}

// A few changes to a file read or written whole are appended as lines (the
// last value of a name wins when it is read), until the file has grown to
// twice its size, when it is written whole again; a file whose last line is
// unended, or an append that fails, never leaves a merged or partial line.
TEST_F(SettingsStoreTest, ChangesAreAppendedUntilTheFileDoublesThenWrittenWhole) {
  CSettingsStore store(path_);
  // This write replaces the whole file, so its size becomes the base for the doubling rule.
  ASSERT_TRUE(store.WriteString("Padding", std::string(5000, 'p')));  // a file of about 5 KB, written whole
  const size_t whole = FileText().size();
  ASSERT_TRUE(store.WriteString("LeftName", "/a.psd"));
  ASSERT_TRUE(store.WriteString("LeftName", "/b.psd"));
  // Each appended line is 18 bytes; "/a.psd" and "/b.psd" have the same length.
  EXPECT_EQ(FileText().size(), whole + 2 * std::string("LeftName=s:/a.psd\n").size()) << "two lines appended";
  std::string out;
  EXPECT_TRUE(CSettingsStore(path_).ReadString("LeftName", out));
  EXPECT_EQ(out, "/b.psd") << "the last line of a name wins";

  // 400 lines of 53 bytes, about 21 KB, pass double the base several times. Each time, the file is
  // rewritten with one line per name.
  for (int n = 0; n < 400; ++n) ASSERT_TRUE(store.WriteString("RightName", std::string(40, char('a' + n % 26))));
  EXPECT_LE(FileText().size(), 2 * std::max<size_t>(whole, 4096)) << "written whole again once doubled";
  EXPECT_TRUE(CSettingsStore(path_).ReadString("RightName", out));
  // 399 % 26 is 9, so the last value is 40 letters 'j'.
  EXPECT_EQ(out, std::string(40, char('a' + 399 % 26)));

  {
    // Leaves the file ending without a newline; the next append must begin on a fresh line.
    std::ofstream(path_, std::ios::binary | std::ios::app) << "Hand=s:edited";  // no line break at the end
  }
  CSettingsStore reread(path_);
  ASSERT_TRUE(reread.WriteString("Next", "1"));
  EXPECT_TRUE(CSettingsStore(path_).ReadString("Hand", out));
  EXPECT_EQ(out, "edited") << "not merged with the next line";

  const std::string before = FileText();
  {
    const FullDisk full;
    // The append fails under the 8-byte limit, and the file is cut back to its earlier content.
    EXPECT_FALSE(reread.WriteString("Next", "2"));
  }
  EXPECT_EQ(FileText(), before) << "a failed append is cut off again";
}

// A settings file that links elsewhere stays a link; its target takes the values.
TEST_F(SettingsStoreTest, ALinkedFileIsWrittenThroughItsLink) {
  fs::create_directories(fs::path(path_).parent_path());
  fs::create_directories(dir_ + "/dotfiles");
  const std::string target = dir_ + "/dotfiles/tandrel.conf";
  std::ofstream(target) << "AppPath=s:/usr/bin/tandrel\n";
  // The relative link target resolves from the Quenwick folder to dir_/dotfiles/tandrel.conf.
  // After the write, the link is still a link, and the target holds both the old and the new
  // values.
  fs::create_symlink("../dotfiles/tandrel.conf", path_);
  CSettingsStore store(path_);
  ASSERT_TRUE(store.WriteString("LeftName0", "/a.psd"));
  EXPECT_TRUE(fs::is_symlink(path_));
  std::ifstream in(target);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("LeftName0=s:/a.psd"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("AppPath"), std::string::npos) << text.str();
}

// Values come from memory only while the file is the one last read: another
// writer's replacement and an edit in place are both read anew.
TEST_F(SettingsStoreTest, AChangedFileIsReadAgain) {
  // Two stores on one path. The reader must notice the writer's changes instead of serving its
  // cached values.
  CSettingsStore reader(path_), writer(path_);
  ASSERT_TRUE(writer.WriteString("AppPath", "/usr/bin/one"));
  std::string out;
  ASSERT_TRUE(reader.ReadString("AppPath", out));
  EXPECT_EQ(out, "/usr/bin/one");
  ASSERT_TRUE(writer.WriteString("AppPath", "/usr/bin/two"));
  ASSERT_TRUE(reader.ReadString("AppPath", out));
  EXPECT_EQ(out, "/usr/bin/two");
  // File times advance by clock ticks: an edit within the tick of the last
  // write would look unchanged, which no person's edit is.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // An in-place rewrite keeps the same file, so only its modification time tells the reader it
  // changed.
  std::ofstream(path_, std::ios::binary) << "AppPath=s:/usr/bin/six\n";  // the same file, rewritten
  ASSERT_TRUE(reader.ReadString("AppPath", out));
  EXPECT_EQ(out, "/usr/bin/six");
}

// Four threads, each with its own store, write 25 distinct names each, v0 to v99. Every value must
// survive the concurrent writes, with v(n) holding n % 25.
TEST_F(SettingsStoreTest, ConcurrentWritersLoseNoValue) {
  constexpr int kThreads = 4, kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      CSettingsStore store(path_);
      for (int i = 0; i < kEach; ++i) store.WriteDWord("v" + std::to_string(t * kEach + i), static_cast<uint32_t>(i));
    });
  }
  for (auto& thread : threads) thread.join();
  CSettingsStore store(path_);
  for (int n = 0; n < kThreads * kEach; ++n) {
    uint32_t value = 0;
    EXPECT_TRUE(store.ReadDWord("v" + std::to_string(n), value)) << n;
    EXPECT_EQ(value, static_cast<uint32_t>(n % kEach));
  }
}

TEST_F(SettingsStoreTest, DefaultPathFollowsTheConfigFolder) {
  // The old values are copied out before setenv so they can be restored at the end; oldConfig is
  // used afterward only as a set-or-unset test.
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  std::string saved = oldConfig ? oldConfig : "";
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(CSettingsStore::DefaultPath(), "/cfg/Quenwick/Tandrel.conf");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the convention says
  ::setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(CSettingsStore::DefaultPath(), "/home/ann/.config/Quenwick/Tandrel.conf");
  if (oldConfig) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ::setenv("HOME", savedHome.c_str(), 1);
}

// ---- the program's values ----

TEST_F(SettingsStoreTest, HistoryStopsAtTheFirstGapAndSaveDeletesUpToIt) {
  // Entries 0, 1 and 3 exist; loading stops at the missing 2. Saving one entry rewrites LeftName0,
  // deletes LeftName1 up to the gap, and leaves LeftName3 untouched.
  CSettingsStore store(path_);
  for (int n : {0, 1, 3}) store.WriteString("LeftName" + std::to_string(n), "f" + std::to_string(n));
  EXPECT_EQ(LoadHistory(store, 0), (std::vector<std::string>{"f0", "f1"}));
  EXPECT_TRUE(LoadHistory(store, 1).empty());

  SaveHistory(store, 0, {"new"});
  std::string out;
  EXPECT_TRUE(store.ReadString("LeftName0", out));
  EXPECT_EQ(out, "new");
  EXPECT_FALSE(store.ReadString("LeftName1", out)) << "deleted: it lay before the gap";
  EXPECT_TRUE(store.ReadString("LeftName3", out)) << "stays: it lies behind the gap";
}

// All 20 hand-written entries load. Saving 11 deletes RightName11 to RightName19, so the shorter
// list is read back exactly.
TEST_F(SettingsStoreTest, TwentyHandEnteredEntriesLoadAndAnElevenEntrySaveTrimsTheRest) {
  CSettingsStore store(path_);
  std::vector<std::string> twenty;
  for (int n = 0; n < 20; ++n) {
    twenty.push_back("/f" + std::to_string(n));
    store.WriteString("RightName" + std::to_string(n), twenty.back());
  }
  EXPECT_EQ(LoadHistory(store, 1), twenty);
  std::vector<std::string> eleven(twenty.begin(), twenty.begin() + 11);
  SaveHistory(store, 1, eleven);
  EXPECT_EQ(LoadHistory(store, 1), eleven);
  std::string out;
  EXPECT_FALSE(store.ReadString("RightName19", out));
}

TEST_F(SettingsStoreTest, CurrentFilesSplitterAndPaths) {
  CSettingsStore store(path_);
  float fraction = 1.0f;
  // With no SplitterPos stored, the read reports failure.
  EXPECT_FALSE(ReadSplitterPos(store, fraction));
  ASSERT_TRUE(WriteSplitterPos(store, 0.5f));
  uint32_t bits = 0;
  EXPECT_TRUE(store.ReadDWord("SplitterPos", bits));
  EXPECT_EQ(bits, 0x3F000000u);
  EXPECT_TRUE(ReadSplitterPos(store, fraction));
  EXPECT_EQ(fraction, 0.5f);

  const std::string name = "/art/a.psd";
  WriteCurrentFile(store, 0, &name);
  // A null name stores RightName as an empty (kNone) value. Side 2 is outside the two sides and
  // writes nothing, which the search after "RightName" confirms.
  WriteCurrentFile(store, 1, nullptr);
  WriteCurrentFile(store, 2, &name);  // no such side
  std::string out;
  EXPECT_TRUE(store.ReadString("LeftName", out));
  EXPECT_EQ(out, name);
  auto right = store.Read("RightName");
  ASSERT_TRUE(right.has_value());
  EXPECT_EQ(right->type, CSettingsStore::ValueType::kNone);
  EXPECT_EQ(FileText().find("/art/a.psd", FileText().find("RightName")), std::string::npos);

  // An unset path setting reads as an empty string.
  EXPECT_EQ(ReadPathSetting(store, kSettingAppPath), "");
  store.WriteString(kSettingAppPath, "/usr/bin/tandrel");
  EXPECT_EQ(ReadPathSetting(store, kSettingAppPath), "/usr/bin/tandrel");
}

}  // namespace
}  // namespace tandrel
