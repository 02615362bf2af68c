#pragma once
#include <cstdint>
#include <vector>

#include "stream/psd_stream.h"

namespace tandrel {

class CByteBlock;
class CPSDDocument;

enum PsdCompression : uint16_t {
  kCompressionRaw = 0,
  kCompressionRLE = 1,
  kCompressionZip = 2,
  kCompressionZipPrediction = 3,
};

// A plane as it is stored: the data after the compression field, decoded only
// when someone asks. `bytes` points into the document's copy of the file, or
// at a plane held decoded (raw). No bytes: the channel has no plane.
struct StoredPlane {
  uint16_t compression = kCompressionRaw;
  const uint8_t* bytes = nullptr;  // RLE: the row counts, then the packed rows
  uint64_t size = 0;               // bytes at `bytes` that belong to the plane
  uint64_t rowBytes = 0;
  uint64_t rows = 0;
  // RLE: every row unpacks to exactly rowBytes bytes, so a row can be unpacked
  // on its own. Otherwise short rows shift the rows after them.
  bool rowsFull = true;
  // ZIP with prediction: each row stores the differences between neighbouring
  // samples of this many bytes (1 or 2, big-endian), undone when decoding;
  // 0 leaves the inflated bytes as they are.
  uint8_t predictionBytes = 0;
  // RLE: bytes of each row count, 2 (4 in the large document format).
  uint8_t countBytes = 2;

  bool Present() const { return bytes != nullptr && DecodedSize() != 0; }
  // Bytes of the decoded plane: a raw plane is what is stored, any other is
  // rows x rowBytes.
  uint64_t DecodedSize() const {
    if (!bytes) return 0;
    return compression == kCompressionRaw ? size : rows * rowBytes;
  }
};

// RLE: the bytes of the row counts at the plane's start, and row `row`'s count.
inline uint64_t RleCountsSize(const StoredPlane& plane) { return plane.rows * plane.countBytes; }
inline uint32_t RleRowLength(const StoredPlane& plane, uint64_t row) {
  const uint8_t* p = plane.bytes + row * plane.countBytes;
  if (plane.countBytes == 2) return uint32_t(p[0]) << 8 | p[1];
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Checks a plane of `rows` rows of `rowBytes` bytes at the stream's position
// and records where it is stored, without decoding it. `compressedSize` is
// the stored size of the data; raw and RLE data consume what their own
// structure says, ZIP consumes exactly compressedSize. RLE row counts are as
// wide as the stream says (CPSDStream::RleCountBytes). Only the sizes are
// checked here; CheckStoredPlane checks the PackBits rows or the ZIP stream.
bool ReadStoredPlane(CPSDStream& file, uint64_t compressedSize, uint64_t rowBytes, uint64_t rows, uint16_t compression,
                     StoredPlane& plane, uint64_t& consumed);

// The full check of a stored plane's data: every PackBits row, or the whole
// ZIP stream inflated through a small window. On failure `message` and
// `offset` (into the stored data) say what the reader reports. With
// `scratch`, a ZIP plane of bounded size is inflated whole into it first,
// which is faster; the verdict is the same.
bool CheckStoredPlane(StoredPlane& plane, std::string& message, uint64_t& offset, CByteBlock* scratch = nullptr);

// Turns the first `length` bytes of a row of sample differences back into
// samples of `sampleBytes` (1 or 2) bytes.
void UndoRowPrediction(uint8_t* row, uint64_t length, uint8_t sampleBytes);

// Decodes a checked plane into out, which holds DecodedSize() bytes. Bytes
// the data does not produce are zero.
void DecodeStoredPlane(const StoredPlane& plane, uint8_t* out);
// The same into a vector sized to the plane (empty when there is none).
void DecodeStoredPlane(const StoredPlane& plane, std::vector<uint8_t>& out);
// Decodes a plane that has not been checked yet into out (DecodedSize()
// bytes), checking it in the same pass: true when CheckStoredPlane would
// pass, rowsFull what it would find. ZIP soundness is zlib's verdict: the
// strict inflater, which accepts only what zlib accepts, or else zlib.
bool DecodeAndCheckStoredPlane(const StoredPlane& plane, uint8_t* out, bool& rowsFull);

// Hands out the rows of a checked plane one after another, unpacking or
// inflating each into a buffer it reuses; raw rows are not copied. A plane
// whose check its document left pending is checked on the way (zlib's
// verdict for ZIP) and the document told when the last row shows it sound
// (or at once when the plane is checked whole: RLE with short rows, ZIP of
// bounded size that the strict inflater accepts); a plane otherwise read only
// in part stays pending.
class CPlaneRowReader {
 public:
  CPlaneRowReader();
  ~CPlaneRowReader();
  CPlaneRowReader(const CPlaneRowReader&) = delete;
  CPlaneRowReader& operator=(const CPlaneRowReader&) = delete;

  // Starts on a plane with rows of plane.rowBytes bytes, of `document` when
  // given. False when it has none.
  bool Open(const StoredPlane& plane, const CPSDDocument* document = nullptr);
  // The next row (valid until the next call), nullptr after the last.
  const uint8_t* NextRow();
  // A plane being checked: reads past the rows not asked for, so that the
  // check ends here rather than in a second pass over the whole plane.
  void CompleteCheck();

 private:
  void CloseZip();
  // A pending RLE plane with a short or malformed row: decoded and checked
  // whole, its rows read from there on; the row asked for.
  const uint8_t* DecodeWholeAndCheck(uint64_t row);
  // The last row of a pending ZIP plane was inflated: the stream must end there.
  void FinishZipCheck();
  // ZIP: inflates the band of rows that starts at `row` into buffer_.
  void InflateBand(uint64_t row);
  static uint64_t BandRows(uint64_t rowBytes);

  StoredPlane plane_;
  uint64_t row_ = 0;
  const uint8_t* packed_ = nullptr;  // RLE: the next row's packed bytes
  // One RLE row, a band of ZIP rows, or the whole plane (RLE with short rows,
  // a ZIP plane being checked that the strict inflater accepted).
  std::vector<uint8_t> buffer_;
  uint64_t bandStart_ = 0, bandEnd_ = 0;  // ZIP: the rows in buffer_
  bool whole_ = false;  // rows come from the whole plane in buffer_
  const CPSDDocument* checkFor_ = nullptr;  // the document told when the plane is sound
  int zipResult_ = 0;  // zlib's last result
  struct ZipState;
  ZipState* zip_ = nullptr;
};

// PackBits: unpacks `packedLength` bytes into at most `capacity` bytes; what a
// row decodes beyond `capacity` is dropped. Returns false on a run that needs
// more input than there is.
bool UnpackBitsRow(const uint8_t* packed, uint64_t packedLength, uint8_t* output, uint64_t capacity,
                   uint64_t& produced);

}  // namespace tandrel
