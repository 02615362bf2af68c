#pragma once
// The composite image as 32-bit pixels, converted a band of rows at a time;
// bands may be converted on several threads at once. An RLE composite whose
// rows all unpack whole is unpacked row by row from the file's bytes and a
// raw one is read where it is stored, so neither holds its decoded planes;
// any other is decoded whole once (CPSDDocument::CompositeData).
#include <cstdint>
#include <vector>

#include "psd/pixels.h"

namespace tandrel {

class CPSDDocument;

class CCompositeRows {
 public:
  // Prepares the conversion of the document's composite, which must stay
  // loaded and unchanged while this is used. False when it has no image in
  // 32-bit pixels (CPSDDocument::GetCompositePixels gives 0 bytes).
  bool Open(const CPSDDocument& document);
  int32_t Width() const { return int32_t(job_.width); }
  int32_t Height() const { return height_; }
  // Writes rows [first, first + count) of the image (clipped to it) as rows
  // of Width() pixels, `stride` bytes apart, at out. `scratch` holds a few
  // unpacked rows of each plane; one per thread, kept from call to call.
  void Convert(int64_t first, int64_t count, uint8_t* out, int64_t stride, std::vector<uint8_t>& scratch) const;

 private:
  // Unpacks `count` rows of composite plane `plane` from image row `first`.
  void UnpackRows(int plane, int64_t first, int64_t count, uint8_t* out) const;

  PixelJob job_;  // the whole planes, or none where rows are unpacked per band
  int32_t height_ = 0;
  // Unpacking per band: which composite plane feeds each slot (colours 0..3,
  // alpha), -1 for none; the packed rows and where each one starts.
  int planeOf_[5] = {-1, -1, -1, -1, -1};
  const uint8_t* counts_ = nullptr;
  std::vector<uint64_t> rowStart_;
  uint64_t rowBytes_ = 0;
};

}  // namespace tandrel
