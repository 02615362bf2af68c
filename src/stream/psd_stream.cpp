/*
 * Implements CPSDStream's bounded big-endian reads over one in-memory PSD file. Each read first
 * asks Need for enough bytes; a short read goes through Fail to FailAt, which keeps only the first
 * failure together with the joined names of the live Scope objects. Skip may move past the end, so
 * the failure shows up at the next read instead. The stream also charges decoded sizes against the
 * document limit and gathers plane checks for later, each with the context in force when it was
 * deferred.
 */
#include "stream/psd_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>


namespace tandrel {

// Only the first four bytes of key are compared, so key need not be NUL-terminated; the table rows
// hold five chars only to fit the literals' terminators.
bool IsWidenedBlockKey(const char key[4]) {
  static const char kWidened[][5] = {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                     "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD"};
  for (const char* widened : kWidened)
    if (std::memcmp(key, widened, 4) == 0) return true;
  return false;
}

// For example, context "layer info", message "bad length" and offset 12 give "layer info: bad
// length (at offset 12)".
std::string PsdLoadError::ToString() const {
  std::string text;
  if (!context.empty()) text = context + ": ";
  text += message;
  // Without a section the failure is about the file as a whole (it cannot be
  // opened or read), where an offset says nothing.
  if (!context.empty()) text += " (at offset " + std::to_string(offset) + ")";
  return text;
}

CPSDStream::CPSDStream(const uint8_t* data, size_t size, const PsdLimits& limits)
    : data_(data), size_(size), limits_(limits) {}

// Remaining is zero once Skip has gone past the end, so any n above zero fails there, while n of
// zero always succeeds.
bool CPSDStream::Need(uint64_t n) {
  if (n <= Remaining()) return true;
  return Fail("file ends early: " + std::to_string(n) + " bytes needed, " +
              std::to_string(Remaining()) + " left");
}

// The memcpy is skipped for n of zero, so a null buffer is allowed in that case.
bool CPSDStream::ReadExact(void* buffer, uint64_t n) {
  if (!Need(n)) return false;
  if (n > 0) std::memcpy(buffer, data_ + position_, n);
  position_ += n;
  return true;
}

bool CPSDStream::ReadByte(uint8_t& v) {
  if (!Need(1)) return false;
  v = data_[position_++];
  return true;
}

bool CPSDStream::ReadBE16(uint16_t& v) {
  if (!Need(2)) return false;
  const uint8_t* p = data_ + position_;
  // Bytes 0x12 0x34 give 0x1234.
  v = static_cast<uint16_t>((p[0] << 8) | p[1]);
  position_ += 2;
  return true;
}

bool CPSDStream::ReadBE16(int16_t& v) {
  uint16_t u;
  if (!ReadBE16(u)) return false;
  // The bits are reinterpreted, not range-checked: 0xFFFF gives -1.
  v = static_cast<int16_t>(u);
  return true;
}

bool CPSDStream::ReadBE32(uint32_t& v) {
  if (!Need(4)) return false;
  const uint8_t* p = data_ + position_;
  // Each byte is widened before it is shifted, so a first byte of 0x80 cannot overflow int.
  v = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
  position_ += 4;
  return true;
}

bool CPSDStream::ReadBE32(int32_t& v) {
  uint32_t u;
  if (!ReadBE32(u)) return false;
  v = static_cast<int32_t>(u);
  return true;
}

bool CPSDStream::ReadBE64(uint64_t& v) {
  if (!Need(8)) return false;
  v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | data_[position_ + i];
  position_ += 8;
  return true;
}

bool CPSDStream::CheckBlockSignature(const char signature[4]) {
  if (std::memcmp(signature, "8BIM", 4) == 0 || (large_ && std::memcmp(signature, "8B64", 4) == 0)) return true;
  return Fail(large_ ? "signature is neither 8BIM nor 8B64" : "signature is not 8BIM");
}

bool CPSDStream::ReadBE16Array(uint16_t* values, size_t n) {
  // The size is checked once in 64 bits, so n * 2 cannot wrap and the ReadBE16 calls in the loop
  // cannot fail, which is why their results are ignored.
  if (!Need(uint64_t{n} * 2)) return false;
  for (size_t i = 0; i < n; ++i) ReadBE16(values[i]);
  return true;
}

bool CPSDStream::ReadBEDouble(double& d) {
  if (!Need(8)) return false;
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | data_[position_ + i];
  position_ += 8;
  // The bit pattern is copied unchanged into the double, not converted as a number.
  std::memcpy(&d, &bits, sizeof d);
  return true;
}

bool CPSDStream::Skip(uint64_t n) {
  // Past the end is allowed (the next read fails); saturate so the position cannot wrap.
  position_ = n > UINT64_MAX - position_ ? UINT64_MAX : position_ + n;
  return true;
}

const uint8_t* CPSDStream::Take(uint64_t n) {
  if (!Need(n)) return nullptr;
  const uint8_t* p = data_ + position_;
  position_ += n;
  return p;
}

bool CPSDStream::Fail(const std::string& message) { return FailAt(position_, message); }

bool CPSDStream::FailAt(uint64_t position, const std::string& message) {
  // Later failures return false without overwriting the first one, so the messages of outer
  // readers never replace the inner cause.
  if (!error_.Empty()) return false;
  error_.message = message;
  error_.offset = position;
  error_.context = Context();
  return false;
}

std::string CPSDStream::Context() const {
  std::string context;
  for (const std::string& scope : scopes_) {
    if (!context.empty()) context += " > ";
    context += scope;
  }
  return context;
}

// The context is captured now, because the scopes that name it are gone by the time the check
// runs.
void CPSDStream::DeferCheck(StoredPlane& plane, uint64_t start) { deferred_.push_back({&plane, start, Context()}); }

std::vector<PendingPlaneCheck> CPSDStream::TakeDeferredChecks() {
  std::vector<PendingPlaneCheck> checks;
  checks.swap(deferred_);
  return checks;
}

bool CPSDStream::ReserveDecoded(uint64_t bytes) {
  // The comparison subtracts from the limit instead of adding to decoded_, so it cannot wrap. With
  // a limit of 100 and 90 already decoded, 11 bytes fail and 10 succeed.
  if (bytes > limits_.maxDecodedBytes - decoded_)
    return Fail("decoded data would exceed the limit of " + std::to_string(limits_.maxDecodedBytes) +
                " bytes");
  decoded_ += bytes;
  return true;
}

// Scopes form a stack: the destructor pops the most recent name, so Scope objects must end in
// reverse order of creation.
CPSDStream::Scope::Scope(CPSDStream& stream, std::string name) : stream_(stream) {
  stream_.scopes_.push_back(std::move(name));
}

CPSDStream::Scope::~Scope() { stream_.scopes_.pop_back(); }

}  // namespace tandrel
