// Plane checks a load leaves to the comparison that follows it.
#include "psd/psd_document.h"
#include "psd/plane_checks.h"

namespace tandrel {

// Records that the decode of the plane at `bytes` was sound, and whether its rows were full. It
// does nothing while no checks are pending, and it takes the lock because decodes can note planes
// concurrently.
void CPSDDocument::NoteSoundPlane(const uint8_t* bytes, bool rowsFull) const {
  if (pendingChecks_.empty()) return;
  std::lock_guard<std::mutex> guard(soundLock_);
  soundPlanes_[bytes] = rowsFull;
}

bool CPSDDocument::PlaneCheckPending(const StoredPlane& plane) const {
  // Absent planes and raw planes are never pending. Any other plane stays pending until a sound
  // decode notes its bytes.
  if (pendingChecks_.empty() || !plane.Present() || plane.compression == kCompressionRaw) return false;
  std::lock_guard<std::mutex> guard(soundLock_);
  return soundPlanes_.count(plane.bytes) == 0;
}

bool CPSDDocument::PlaneRowsFull(const StoredPlane& plane) const {
  // A noted result, when there is one, wins over the plane's own stored flag.
  if (pendingChecks_.empty()) return plane.rowsFull;
  std::lock_guard<std::mutex> guard(soundLock_);
  const auto noted = soundPlanes_.find(plane.bytes);
  return noted != soundPlanes_.end() ? noted->second : plane.rowsFull;
}

bool CPSDDocument::FinishPendingChecks() {
  if (pendingChecks_.empty()) return true;
  // What a check records on its plane, a sound decode found too.
  for (PendingPlaneCheck& check : pendingChecks_) {
    const auto noted = soundPlanes_.find(check.plane->bytes);
    if (noted != soundPlanes_.end()) check.plane->rowsFull = noted->second;
  }
  PsdLoadError error;
  // The callback tells RunPlaneChecks which planes a sound decode has already noted.
  const bool sound = RunPlaneChecks(pendingChecks_, error, [this](const StoredPlane& plane) {
    return soundPlanes_.count(plane.bytes) != 0;
  });
  // The checks and notes are dropped whether or not they passed. On failure, the document is
  // cleared and only the error is kept.
  ForgetPendingChecks();
  if (sound) return true;
  Clear();
  loadError_ = error;
  return false;
}

void CPSDDocument::ForgetPendingChecks() {
  pendingChecks_.clear();
  std::lock_guard<std::mutex> guard(soundLock_);
  soundPlanes_.clear();
}

}  // namespace tandrel
