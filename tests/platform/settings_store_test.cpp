#include "platform/settings_store.h"
#include "platform/tandrel_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tandrel {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  const std::string awkward = std::string("a=b\\c\nd\te\x01\x7f \xe9\xff", 15);
  struct {
    std::string name;
    std::string text;
  } strings[] = {{"LeftName", "/home/ann/art work.psd"}, {"with=equals", awkward}, {"Empty", ""}};
  for (const auto& s : strings) ASSERT_TRUE(store.WriteString(s.name, s.text));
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
  auto none = again.Read("RightName");
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->type, CSettingsStore::ValueType::kNone);

  // One value per line whatever the bytes: the file stays line-structured.
  std::string text = FileText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);  // the header and five values
}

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
  EXPECT_TRUE(store.Delete("NeverThere"));
}

TEST_F(SettingsStoreTest, ADamagedFileReadsEmptyAndIsKeptAsideByTheNextWrite) {
  fs::create_directories(fs::path(path_).parent_path());
  const std::string damaged = "LeftName=s:ok\nthis line is not a value\n";
  std::ofstream(path_, std::ios::binary) << damaged;
  CSettingsStore store(path_);
  std::string out;
  EXPECT_FALSE(store.ReadString("LeftName", out));
  ASSERT_TRUE(store.WriteString("RightName", "/b.psd"));
  EXPECT_TRUE(store.ReadString("RightName", out));
  std::ifstream kept(path_ + ".damaged", std::ios::binary);
  std::stringstream keptText;
  keptText << kept.rdbuf();
  EXPECT_EQ(keptText.str(), damaged);
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenFailsQuietly) {
  fs::create_directories(dir_ + "/Quenwick");
  ::chmod((dir_ + "/Quenwick").c_str(), 0500);
  CSettingsStore store(path_);
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_FALSE(store.WriteString("LeftName", "x"));
  }
  ::chmod((dir_ + "/Quenwick").c_str(), 0700);
  CSettingsStore nowhere("");
  EXPECT_FALSE(nowhere.WriteString("LeftName", "x"));
  std::string out;
  EXPECT_FALSE(nowhere.ReadString("LeftName", out));
}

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
  EXPECT_FALSE(ReadSplitterPos(store, fraction));
  ASSERT_TRUE(WriteSplitterPos(store, 0.5f));
  uint32_t bits = 0;
  EXPECT_TRUE(store.ReadDWord("SplitterPos", bits));
  EXPECT_EQ(bits, 0x3F000000u);
  EXPECT_TRUE(ReadSplitterPos(store, fraction));
  EXPECT_EQ(fraction, 0.5f);

  const std::string name = "/art/a.psd";
  WriteCurrentFile(store, 0, &name);
  WriteCurrentFile(store, 1, nullptr);
  WriteCurrentFile(store, 2, &name);  // no such side
  std::string out;
  EXPECT_TRUE(store.ReadString("LeftName", out));
  EXPECT_EQ(out, name);
  auto right = store.Read("RightName");
  ASSERT_TRUE(right.has_value());
  EXPECT_EQ(right->type, CSettingsStore::ValueType::kNone);
  EXPECT_EQ(FileText().find("/art/a.psd", FileText().find("RightName")), std::string::npos);

  EXPECT_EQ(ReadPathSetting(store, kSettingAppPath), "");
  store.WriteString(kSettingAppPath, "/usr/bin/tandrel");
  EXPECT_EQ(ReadPathSetting(store, kSettingAppPath), "/usr/bin/tandrel");
}

}  // namespace
}  // namespace tandrel
