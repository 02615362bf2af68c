#pragma once
// The whole content of a file, held in one block that is read with as few
// page faults as the system allows: large blocks come from their own mapping,
// advised to use huge pages, and are filled by several threads at once.
// The block is a copy, so a file that is rewritten while it is open changes
// nothing here.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/byte_block.h"

namespace tandrel {

// A pipe or a device has no size to check against: it is read up to this
// many bytes and refused past them (a real document comes from a regular file).
inline constexpr uint64_t kMaxUnsizedFileBytes = uint64_t(2) << 30;

struct FileReadOptions {
  // When set, the first headBytes bytes (fewer when the file is shorter) are
  // read and handed to checkHead before anything else: a file that is not
  // what the caller reads is refused without reading the rest.
  size_t headBytes = 0;
  std::function<bool(const uint8_t* head, size_t size)> checkHead;
  uint64_t maxUnsizedBytes = kMaxUnsizedFileBytes;
  // Polled while reading; once true the read stops and fails as cancelled.
  const std::atomic<bool>* cancel = nullptr;
};

// The last-write time of the file that was read, taken from the open file.
struct FileStamp {
  bool known = false;
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
};

class CFileBytes {
 public:
  CFileBytes() = default;
  ~CFileBytes();
  CFileBytes(const CFileBytes&) = delete;
  CFileBytes& operator=(const CFileBytes&) = delete;

  // Replaces the content with the file's; on failure the content is empty and
  // `error` says why ("cannot open the file: ...", "is a folder", ...; empty
  // when checkHead refused the file: the check says why itself).
  bool ReadFile(const std::string& path, std::string& error, const FileReadOptions& options = {});
  // True after a read that stopped because options.cancel was set.
  bool Cancelled() const { return cancelled_; }
  const FileStamp& Stamp() const { return stamp_; }
  // Replaces the content with a copy of [data, data + size); false when out of
  // memory.
  bool Assign(const uint8_t* data, size_t size);
  void Clear();

  const uint8_t* data() const { return block_.data(); }
  size_t size() const { return size_; }

 private:
  bool Allocate(size_t capacity);
  bool Grow(size_t capacity);
  bool ReadRegularFile(int fd, size_t expected, const FileReadOptions& options, int& readError);
  bool ReadStream(int fd, uint64_t limit, size_t stopAt, const FileReadOptions& options, int& readError);
  bool ReadRegularHead(int fd, const FileReadOptions& options, int& readError);

  CByteBlock block_;  // its size is the room; size_ bytes of it hold the file
  size_t size_ = 0;
  bool cancelled_ = false;
  FileStamp stamp_;
};

}  // namespace tandrel
