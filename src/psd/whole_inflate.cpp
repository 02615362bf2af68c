#include "psd/whole_inflate.h"

#include <libdeflate.h>

#include <cstddef>
#include <memory>

namespace tandrel {

namespace {

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// A decompressor is not to be shared between threads; each thread keeps one.
libdeflate_decompressor* ThreadDecompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  return decompressor.get();
}

}  // namespace

bool InflateWhole(const uint8_t* in, uint64_t inSize, uint8_t* out, uint64_t size) {
  if (inSize > SIZE_MAX || size > SIZE_MAX) return false;
  libdeflate_decompressor* decompressor = ThreadDecompressor();
  if (!decompressor) return false;
  // No room for the actual size: a stream that ends short fails as well.
  return libdeflate_zlib_decompress(decompressor, in, size_t(inSize), out, size_t(size), nullptr) ==
         LIBDEFLATE_SUCCESS;
}

}  // namespace tandrel
