#include "platform/file_bytes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/worker_pool.h"

namespace tandrel {

namespace {

// Pieces read in parallel: large enough that the per-call cost is nothing.
constexpr size_t kReadPiece = size_t(8) << 20;

// Reads exactly `size` bytes at `offset` unless the file ends first; returns
// the count read, or -1 on error (errno set).
ssize_t ReadAt(int fd, uint8_t* out, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return ssize_t(done);
}

}  // namespace

CFileBytes::~CFileBytes() { Clear(); }

void CFileBytes::Clear() {
  block_.Clear();
  size_ = 0;
}

bool CFileBytes::Allocate(size_t capacity) {
  Clear();
  return block_.Allocate(capacity);
}

bool CFileBytes::Grow(size_t capacity) {
  CByteBlock bigger;
  if (!bigger.Allocate(capacity)) return false;
  if (size_) std::memcpy(bigger.data(), block_.data(), size_);
  block_ = std::move(bigger);
  return true;
}

bool CFileBytes::Assign(const uint8_t* data, size_t size) {
  if (!Allocate(size)) return false;
  if (size) std::memcpy(block_.data(), data, size);
  size_ = size;
  return true;
}

namespace {

bool CancelRequested(const FileReadOptions& options) { return options.cancel && options.cancel->load(); }

// Waits until fd has bytes or its end, looking at the cancel flag in between
// (a pipe whose writer never writes must not hold the read for ever).
bool WaitReadable(int fd, const FileReadOptions& options) {
  for (;;) {
    if (CancelRequested(options)) return false;
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, 100);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the read says what is wrong
  }
}

// Sentinels of readError beside errno values.
constexpr int kHeadRefused = -1;
constexpr int kTooLong = -2;

}  // namespace

bool CFileBytes::ReadRegularHead(int fd, const FileReadOptions& options, int& readError) {
  if (!options.checkHead || options.headBytes == 0) return true;
  std::string head(options.headBytes, '\0');
  const ssize_t n = ReadAt(fd, reinterpret_cast<uint8_t*>(head.data()), head.size(), 0);
  if (n < 0) {
    readError = errno;
    return false;
  }
  if (!options.checkHead(reinterpret_cast<const uint8_t*>(head.data()), size_t(n))) {
    readError = kHeadRefused;
    return false;
  }
  return true;
}

// The size is known: the pieces are read in parallel. A file that turns out
// shorter or longer than its size said is read again from the start, in order.
bool CFileBytes::ReadRegularFile(int fd, size_t expected, const FileReadOptions& options, int& readError) {
  if (!ReadRegularHead(fd, options, readError)) return false;
  if (!Allocate(expected)) {
    readError = ENOMEM;
    return false;
  }
  const size_t pieces = (expected + kReadPiece - 1) / kReadPiece;
  std::atomic<bool> failed{false}, sizeChanged{false};
  std::atomic<int> firstError{0};
  ParallelFor(pieces, [&](size_t piece, unsigned) {
    if (failed || sizeChanged) return;
    if (CancelRequested(options)) {
      int none = 0;
      firstError.compare_exchange_strong(none, ECANCELED);
      failed = true;
      return;
    }
    const size_t offset = piece * kReadPiece, length = std::min(kReadPiece, expected - offset);
    const ssize_t n = ReadAt(fd, block_.data() + offset, length, offset);
    if (n < 0) {
      int none = 0;
      firstError.compare_exchange_strong(none, errno);
      failed = true;
    } else if (size_t(n) != length) {
      sizeChanged = true;
    }
  });
  if (failed) {
    readError = firstError;
    return false;
  }
  size_ = expected;
  uint8_t probe;
  const ssize_t more = sizeChanged ? 0 : ReadAt(fd, &probe, 1, expected);
  if (more < 0) {
    readError = errno;
    return false;
  }
  if (!sizeChanged && more == 0) return true;
  if (::lseek(fd, 0, SEEK_SET) < 0) {
    readError = errno;
    return false;
  }
  return ReadStream(fd, options.maxUnsizedBytes, 0, options, readError);
}

// Reads to the end, at most `limit` bytes; the head is checked once the
// first `checkAt` bytes (or all there are) have come, 0 for no check.
bool CFileBytes::ReadStream(int fd, uint64_t limit, size_t checkAt, const FileReadOptions& options, int& readError) {
  size_ = 0;
  bool checked = checkAt == 0 || !options.checkHead;
  auto checkHead = [&] {
    checked = true;
    if (options.checkHead(block_.data(), std::min(size_, checkAt))) return true;
    readError = kHeadRefused;
    return false;
  };
  for (;;) {
    // Never more room than the limit and one byte: that byte tells a stream past it.
    const size_t room = size_t(std::min<uint64_t>(std::max<size_t>(block_.size() * 2, size_t(1) << 16), limit + 1));
    if (size_ == block_.size() && !Grow(room)) {
      readError = ENOMEM;
      return false;
    }
    if (!WaitReadable(fd, options)) {
      readError = ECANCELED;
      return false;
    }
    const ssize_t n = ::read(fd, block_.data() + size_, block_.size() - size_);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      readError = errno;
      return false;
    }
    if (n == 0) return checked || checkHead();
    size_ += size_t(n);
    if (!checked && size_ >= checkAt && !checkHead()) return false;
    if (size_ > limit) {
      readError = kTooLong;
      return false;
    }
  }
}

bool CFileBytes::ReadFile(const std::string& path, std::string& error, const FileReadOptions& options) {
  Clear();
  cancelled_ = false;
  stamp_ = {};
  // Not blocking: opening a pipe that no one writes would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::string("cannot open the file: ") + std::strerror(errno);
    return false;
  }
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    ::close(fd);
    error = "is a folder";
    return false;
  }
  // The time of the file as opened: a save that replaces it while it is
  // read shows as a change afterwards.
  if (known) stamp_ = {true, int64_t(info.st_mtim.tv_sec), int64_t(info.st_mtim.tv_nsec)};
  int readError = 0;
  const bool regular = known && S_ISREG(info.st_mode) && info.st_size > 0;
  const bool ok = regular ? ReadRegularFile(fd, size_t(info.st_size), options, readError)
                          : ReadStream(fd, options.maxUnsizedBytes, options.headBytes, options, readError);
  ::close(fd);
  if (ok) return true;
  Clear();
  cancelled_ = readError == ECANCELED;
  if (readError == kHeadRefused) {
    error.clear();
  } else if (readError == kTooLong) {
    error = "is not a regular file and holds more than " + std::to_string(options.maxUnsizedBytes) +
            " bytes, the most read from a pipe or device";
  } else if (cancelled_) {
    error = "loading was cancelled";
  } else {
    error = std::string("cannot read the file: ") + std::strerror(readError);
  }
  return false;
}

}  // namespace tandrel
