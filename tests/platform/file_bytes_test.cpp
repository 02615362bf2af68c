#include "platform/file_bytes.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

// Writes into a pipe from a thread of the test until told to stop; a reader
// that gives up early must not end the test with SIGPIPE.
class PipeWriter {
 public:
  PipeWriter(const std::string& fifo, std::vector<uint8_t> bytes, bool holdOpen) {
    ::signal(SIGPIPE, SIG_IGN);
    thread_ = std::thread([this, fifo, bytes = std::move(bytes), holdOpen] {
      const int fd = ::open(fifo.c_str(), O_WRONLY);
      if (fd < 0) return;
      size_t done = 0;
      while (done < bytes.size() && !stop_) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
      }
      while (holdOpen && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ::close(fd);
    });
  }
  ~PipeWriter() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A pipe is never read without bound: past the limit it is refused, a head
// that the caller refuses ends the read at once (the writer still writing),
// and a pipe that no one writes waits only until the read is cancelled.
TEST(FileBytes, APipeIsReadWithinItsLimitAndCanBeCancelled) {
  TempFolder folder;
  const std::string fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  {
    PipeWriter writer(fifo, Pattern(300000), false);
    FileReadOptions options;
    options.maxUnsizedBytes = 100000;
    CFileBytes read;
    EXPECT_FALSE(read.ReadFile(fifo, error, options));
    EXPECT_EQ(error, "is not a regular file and holds more than 100000 bytes, the most read from a pipe or device");
    EXPECT_EQ(read.size(), 0u);
  }
  {
    PipeWriter writer(fifo, Pattern(64), true);
    FileReadOptions options;
    options.headBytes = 26;
    size_t headSize = 0;
    options.checkHead = [&](const uint8_t*, size_t size) {
      headSize = size;
      return false;
    };
    CFileBytes read;
    EXPECT_FALSE(read.ReadFile(fifo, error, options));
    EXPECT_EQ(error, "") << "the check says why";
    EXPECT_EQ(headSize, 26u);
  }
  {
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      cancel = true;
    });
    FileReadOptions options;
    options.cancel = &cancel;
    CFileBytes read;
    EXPECT_FALSE(read.ReadFile(fifo, error, options));
    canceller.join();
    EXPECT_TRUE(read.Cancelled());
    EXPECT_EQ(error, "loading was cancelled");
  }
}

// The time is the one of the file that was read: a save that replaces the
// file while it is read does not pass as read.
TEST(FileBytes, TheStampIsTheTimeOfTheFileRead) {
  TempFolder folder;
  const std::string path = folder / "a.psd";
  Write(path, Pattern(1000));
  const timespec old[2] = {{1000000000, 0}, {1000000000, 250000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  FileReadOptions options;
  options.headBytes = 4;
  options.checkHead = [&](const uint8_t*, size_t) {
    // A save landing now: a new file renamed over the name.
    Write(folder / "new", Pattern(10));
    return std::rename((folder / "new").c_str(), path.c_str()) == 0;
  };
  CFileBytes read;
  std::string error;
  ASSERT_TRUE(read.ReadFile(path, error, options)) << error;
  EXPECT_EQ(read.size(), 1000u);
  EXPECT_TRUE(read.Stamp().known);
  EXPECT_EQ(read.Stamp().seconds, 1000000000);
  EXPECT_EQ(read.Stamp().nanoseconds, 250000000);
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
