// The settings file at the size a long-used store reaches: 2,000 history
// values of full-length names (about 575 KB). Loading a side's history and
// reading one value (what the file-manager command does) each read the
// whole file once; one opened file is one batched rewrite. A run slower than
// its budget is reported as an error: the costs must stay linear in the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_history.h"
#include "platform/settings_store.h"
#include "platform/tandrel_settings.h"

namespace tandrel {
namespace {

constexpr size_t kHistoryValues = 2000;
// Far above what linear work on this file costs, far below the seconds that
// reading the file once per value took.
constexpr double kBudgetSeconds = 0.25;

class LargeStore {
 public:
  LargeStore() {
    char pattern[] = "/tmp/tandrel-settings-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    CSettingsStore store(Path());
    std::vector<CSettingsStore::Change> changes;
    for (size_t n = 0; n < kHistoryValues; ++n) {
      // The longest name a history entry holds: 259 bytes.
      const std::string file = "/art" + std::to_string(n) + ".psd";
      std::string name = "/home/user/projects/" + std::string(kSettingNameCapacity - 1 - 20 - file.size(), 'x') + file;
      changes.push_back({"LeftName" + std::to_string(n),
                         CSettingsStore::Value{CSettingsStore::ValueType::kString, std::move(name), 0}});
    }
    changes.push_back({kSettingAppPath, CSettingsStore::Value{CSettingsStore::ValueType::kString, "/usr/bin/tandrel", 0}});
    store.Apply(changes);
  }
  ~LargeStore() { std::filesystem::remove_all(folder_); }
  std::string Path() const { return folder_ + "/Tandrel.conf"; }

 private:
  std::string folder_;
};

template <typename Work>
void RunWithinBudget(benchmark::State& state, Work work) {
  LargeStore large;
  CSettingsStore store(large.Path());
  state.counters["file_KB"] = double(std::filesystem::file_size(large.Path())) / 1024.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work(store);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > kBudgetSeconds) {
      state.SkipWithError(("took " + std::to_string(seconds) + " s, over the budget").c_str());
      break;
    }
  }
}

void BM_LoadHistoryOf2000Values(benchmark::State& state) {
  RunWithinBudget(state, [](CSettingsStore& store) {
    const std::vector<std::string> history = LoadHistory(store, 0);
    if (history.size() != kHistoryValues) throw std::runtime_error("history lost");
    benchmark::DoNotOptimize(history.data());
  });
}
BENCHMARK(BM_LoadHistoryOf2000Values)->Unit(benchmark::kMillisecond);

void BM_ReadAppPath(benchmark::State& state) {
  RunWithinBudget(state, [](CSettingsStore& store) {
    const std::string path = ReadPathSetting(store, kSettingAppPath);
    if (path.empty()) throw std::runtime_error("AppPath lost");
  });
}
BENCHMARK(BM_ReadAppPath)->Unit(benchmark::kMillisecond);

// What opening one file writes: the side's history and its current name.
void BM_RecordOpenedFile(benchmark::State& state) {
  RunWithinBudget(state, [](CSettingsStore& store) {
    CSettingsStore::Batch batch(store);
    std::vector<std::string> history = LoadHistory(store, 1);
    AddToHistory(history, "/home/user/b.psd");
    SaveHistory(store, 1, history);
    const std::string name = "/home/user/b.psd";
    WriteCurrentFile(store, 1, &name);
  });
}
BENCHMARK(BM_RecordOpenedFile)->Unit(benchmark::kMillisecond);

// What opening a pair in the window does with its settings: both sides'
// histories and current names written in one batch, then the values the
// window reads while it shows the pair. Argument: the extra lines the file
// holds (0, or 150,000 values of about 100 bytes: 15.6 MB, under the 16 MB
// the store reads). The file is parsed once; the reads after it come from
// memory, so the large file costs what writing it costs.
void BM_OpenAPair(benchmark::State& state) {
  char pattern[] = "/tmp/tandrel-settings-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
  const std::string folder = pattern, path = folder + "/Tandrel.conf";
  {
    CSettingsStore store(path);
    std::vector<CSettingsStore::Change> changes;
    for (int64_t n = 0; n < state.range(0); ++n)
      changes.push_back({"Unused" + std::to_string(n),
                         CSettingsStore::Value{CSettingsStore::ValueType::kString, std::string(80, 'v'), 0}});
    store.Apply(changes);
  }
  CSettingsStore store(path);
  std::error_code noFile;
  const auto bytes = std::filesystem::file_size(path, noFile);
  state.counters["file_KB"] = noFile ? 0.0 : double(bytes) / 1024.0;
  for (auto _ : state) {
    {
      CSettingsStore::Batch batch(store);
      for (int side = 0; side < 2; ++side) {
        std::vector<std::string> history = LoadHistory(store, side);
        const std::string name = "/home/user/" + std::to_string(side) + ".psd";
        AddToHistory(history, name);
        SaveHistory(store, side, history);
        WriteCurrentFile(store, side, &name);
      }
    }
    for (const char* name : {kSettingPhotoshopPath, kSettingAppPath, "PixelViewMode", "CountAppearance"}) {
      std::string text;
      benchmark::DoNotOptimize(store.ReadString(name, text));
    }
    benchmark::DoNotOptimize(LoadHistory(store, 0).size() + LoadHistory(store, 1).size());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenAPair)->Arg(0)->Arg(150000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tandrel

BENCHMARK_MAIN();
