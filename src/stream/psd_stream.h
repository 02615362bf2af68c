#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stream/psd_limits.h"

namespace tandrel {

struct StoredPlane;

// Why a load failed: the section or block being read, the check that failed
// and the file offset where it failed.
struct PsdLoadError {
  std::string context;  // e.g. "layer info > layer record 3 > additional info 'lyid'"
  std::string message;  // e.g. "length must be 4, is 8"
  uint64_t offset = 0;

  bool Empty() const { return message.empty(); }
  std::string ToString() const;
};

// The full check of a plane's data (CheckStoredPlane), left for later: the
// plane, where its data starts in the file and the context it was read in.
struct PendingPlaneCheck {
  StoredPlane* plane;
  uint64_t start;
  std::string context;
};

// Whether the large document format stores this additional information
// block's length in 8 bytes. The keys are those of Adobe's "Photoshop File
// Formats Specification" (August 2016), section "Additional Layer
// Information": LMsk, Lr16, Lr32, Layr, Mt16, Mt32, Mtrn, Alph, FMsk, lnk2,
// FEid, FXid, PxSD. The list holds for the blocks of a layer record and for
// those after the global layer mask info alike.
bool IsWidenedBlockKey(const char key[4]);

// Bounded big-endian reading over the bytes of one PSD file held in memory.
// Every read fails on short data instead of producing zeros; the first failure
// is recorded with the current context and offset.
class CPSDStream {
 public:
  CPSDStream(const uint8_t* data, size_t size, const PsdLimits& limits = PsdLimits());

  bool ReadExact(void* buffer, uint64_t n);
  bool ReadByte(uint8_t& v);
  bool ReadBE16(uint16_t& v);
  bool ReadBE16(int16_t& v);
  bool ReadBE32(uint32_t& v);
  bool ReadBE32(int32_t& v);
  bool ReadBE64(uint64_t& v);
  bool ReadBE16Array(uint16_t* values, size_t n);
  bool ReadBEDouble(double& d);
  // Relative seek forward. Seeking past the end succeeds; the next read fails.
  bool Skip(uint64_t n);

  // Direct access to the next n bytes without copying (for zlib input), or
  // nullptr (with the failure recorded) when fewer than n bytes are left.
  const uint8_t* Take(uint64_t n);
  // The next n bytes without moving past them, or nullptr when fewer are
  // left (nothing recorded).
  const uint8_t* Peek(uint64_t n) const { return n <= Remaining() ? data_ + position_ : nullptr; }

  uint64_t Position() const { return position_; }
  uint64_t Size() const { return size_; }
  uint64_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }

  const PsdLimits& Limits() const { return limits_; }

  // ---- The large document format (PSB, header version 2) ----
  // Set from the header: one reader serves both versions, and this flag
  // decides how wide the lengths are that the large format widens.
  void SetLargeDocument(bool large) { large_ = large; }
  bool LargeDocument() const { return large_; }
  // The length of the layer and mask information section, of a layer info
  // sub-section, or of one channel's data: 4 bytes, 8 in the large format.
  bool ReadSectionLength(uint64_t& v) { return large_ ? ReadBE64(v) : ReadLength32(v); }
  // The length of an additional information block with this key: 8 bytes
  // for the keys the large format widens (IsWidenedBlockKey), else 4.
  bool ReadBlockLength(const char key[4], uint64_t& v) {
    return large_ && IsWidenedBlockKey(key) ? ReadBE64(v) : ReadLength32(v);
  }
  // Checks an additional information block's signature: "8BIM", or in the
  // large format also "8B64", which Photoshop writes there. False, with the
  // failure recorded, for any other.
  bool CheckBlockSignature(const char signature[4]);
  // Bytes of one RLE row count: 2, 4 in the large format.
  uint8_t RleCountBytes() const { return large_ ? 4 : 2; }

  // Records why reading failed (only the first, innermost reason is kept) and
  // returns false so that readers can `return stream.Fail(...)`.
  bool Fail(const std::string& message);
  // The same, for a failure found at another position of the file.
  bool FailAt(uint64_t position, const std::string& message);
  bool Failed() const { return !error_.Empty(); }
  const PsdLoadError& Error() const { return error_; }

  // Names the block being read for failure messages while it is alive.
  class Scope {
   public:
    Scope(CPSDStream& stream, std::string name);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CPSDStream& stream_;
  };

  // Counts decoded bytes against the document-wide bound.
  bool ReserveDecoded(uint64_t bytes);

  // Leaves the full check of a plane whose data starts at `start` for later
  // (RunDeferredChecks in psd/plane_checks.h). The plane must stay where it
  // is until then.
  void DeferCheck(StoredPlane& plane, uint64_t start);
  // The checks left so far, in file order; the stream keeps none.
  std::vector<PendingPlaneCheck> TakeDeferredChecks();
  // Replaces the recorded failure by one found earlier in the file.
  void ReplaceError(const PsdLoadError& error) { error_ = error; }

 private:
  bool Need(uint64_t n);
  bool ReadLength32(uint64_t& v) {
    uint32_t u;
    if (!ReadBE32(u)) return false;
    v = u;
    return true;
  }
  std::string Context() const;

  const uint8_t* data_;
  uint64_t size_;
  uint64_t position_ = 0;
  uint64_t decoded_ = 0;
  PsdLimits limits_;
  bool large_ = false;
  std::vector<std::string> scopes_;
  PsdLoadError error_;
  std::vector<PendingPlaneCheck> deferred_;
};

}  // namespace tandrel
