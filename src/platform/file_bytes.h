#pragma once
// The whole content of a file, held in one block that is read with as few
// page faults as the system allows: large blocks come from their own mapping,
// advised to use huge pages, and are filled by several threads at once.
// The block is a copy, so a file that is rewritten while it is open changes
// nothing here.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tandrel {

class CFileBytes {
 public:
  CFileBytes() = default;
  ~CFileBytes();
  CFileBytes(const CFileBytes&) = delete;
  CFileBytes& operator=(const CFileBytes&) = delete;

  // Replaces the content with the file's; on failure the content is empty and
  // `error` says why ("cannot open the file: ...", "is a folder", ...).
  bool ReadFile(const std::string& path, std::string& error);
  // Replaces the content with a copy of [data, data + size); false when out of
  // memory.
  bool Assign(const uint8_t* data, size_t size);
  void Clear();

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  bool Allocate(size_t capacity);
  bool Grow(size_t capacity);
  bool ReadRegularFile(int fd, size_t expected, int& readError);
  bool ReadStream(int fd, int& readError);

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool mapped_ = false;
};

}  // namespace tandrel
