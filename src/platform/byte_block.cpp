#include "platform/byte_block.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace tandrel {

namespace {

// Below this a plain allocation is cheaper than a mapping of its own.
constexpr size_t kMappedFrom = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

}  // namespace

bool CByteBlock::Allocate(size_t size, bool hugePages) {
  Clear();
  if (size == 0) return true;
  if (size >= kMappedFrom) {
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* block = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
      // Advice only: without huge pages the block still works, just slower.
      if (hugePages) ::madvise(block, rounded, MADV_HUGEPAGE);
#endif
      data_ = static_cast<uint8_t*>(block);
      size_ = size;
      mappedSize_ = rounded;
      return true;
    }
  }
  data_ = new (std::nothrow) uint8_t[size];
  if (!data_) return false;
  size_ = size;
  return true;
}

void CByteBlock::Clear() {
  if (mappedSize_ != 0)
    ::munmap(data_, mappedSize_);
  else
    delete[] data_;
  data_ = nullptr;
  size_ = mappedSize_ = 0;
}

void CByteBlock::Swap(CByteBlock& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(mappedSize_, other.mappedSize_);
}

}  // namespace tandrel
