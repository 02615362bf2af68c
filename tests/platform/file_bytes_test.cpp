#include "platform/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "platform/worker_pool.h"
#include "platform_test_support.h"

namespace tandrel {
namespace {

using testing::TempFolder;

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 131 + (i >> 12));
  return bytes;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool Holds(const CFileBytes& read, const std::vector<uint8_t>& expected) {
  return read.size() == expected.size() && std::equal(expected.begin(), expected.end(), read.data());
}

struct ThreadCount {
  explicit ThreadCount(unsigned count) { SetWorkerThreadCount(count); }
  ~ThreadCount() { SetWorkerThreadCount(0); }
};

// Sizes around the cases of the reader: nothing, small, the size from which a
// block is mapped, and several parallel pieces with a short last one.
TEST(FileBytes, ReadsEveryByteOnOneAndSeveralThreads) {
  TempFolder folder;
  for (unsigned threads : {1u, 3u}) {
    ThreadCount count(threads);
    for (size_t size : {size_t(0), size_t(1), size_t(70000), size_t(4) << 20, (size_t(17) << 20) + 5}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(size) + " bytes");
      const std::vector<uint8_t> bytes = Pattern(size);
      Write(folder / "f.bin", bytes);
      CFileBytes read;
      std::string error;
      ASSERT_TRUE(read.ReadFile(folder / "f.bin", error)) << error;
      EXPECT_TRUE(Holds(read, bytes));
    }
  }
}

// A pipe has no size: it is read to its end.
TEST(FileBytes, ReadsAStreamWithoutSize) {
  TempFolder folder;
  const std::string fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<uint8_t> bytes = Pattern(300000);
  std::thread writer([&] { Write(fifo, bytes); });
  CFileBytes read;
  std::string error;
  const bool ok = read.ReadFile(fifo, error);
  writer.join();
  ASSERT_TRUE(ok) << error;
  EXPECT_TRUE(Holds(read, bytes));
}

TEST(FileBytes, FailuresSayWhyAndLeaveNothing) {
  TempFolder folder;
  CFileBytes read;
  ASSERT_TRUE(read.Assign(Pattern(10).data(), 10));
  std::string error;
  EXPECT_FALSE(read.ReadFile(folder / "missing.psd", error));
  EXPECT_EQ(error, "cannot open the file: No such file or directory");
  EXPECT_EQ(read.size(), 0u);
  EXPECT_FALSE(read.ReadFile(folder.Path(), error));
  EXPECT_EQ(error, "is a folder");
}

TEST(FileBytes, AssignCopiesAndClearEmpties) {
  const std::vector<uint8_t> bytes = Pattern(size_t(5) << 20);
  CFileBytes held;
  ASSERT_TRUE(held.Assign(bytes.data(), bytes.size()));
  EXPECT_TRUE(Holds(held, bytes));
  EXPECT_NE(held.data(), bytes.data());
  held.Clear();
  EXPECT_EQ(held.size(), 0u);
}

}  // namespace
}  // namespace tandrel
