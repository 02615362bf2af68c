#pragma once
// A block of bytes that is not cleared when it is allocated: for buffers
// that are written whole before they are read, such as converted images.
// Large blocks get a mapping of their own advised to use huge pages, so that
// filling them takes a few hundred page faults instead of one per 4 KiB.
#include <cstddef>
#include <cstdint>

namespace tandrel {

class CByteBlock {
 public:
  CByteBlock() = default;
  ~CByteBlock() { Clear(); }
  CByteBlock(CByteBlock&& other) noexcept { Swap(other); }
  CByteBlock& operator=(CByteBlock&& other) noexcept {
    CByteBlock gone;
    gone.Swap(other);
    Swap(gone);
    return *this;
  }
  CByteBlock(const CByteBlock&) = delete;
  CByteBlock& operator=(const CByteBlock&) = delete;

  // Replaces the block by one of `size` bytes whose content is undefined;
  // false (and empty) when out of memory. With `hugePages` a large block
  // asks for huge pages: fewer faults and cheaper reads for pixels painted
  // again and again, though the kernel may first spend time compacting
  // memory to find them, which a block read once does not win back.
  bool Allocate(size_t size, bool hugePages = true);
  void Clear();

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }

 private:
  void Swap(CByteBlock& other) noexcept;

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mappedSize_ = 0;  // 0: allocated with new[]
};

}  // namespace tandrel
