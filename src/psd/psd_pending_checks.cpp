// ZIP plane checks a load leaves to the comparison that follows it.
#include "psd/psd_document.h"

namespace tandrel {

void CPSDDocument::NoteSoundPlane(const uint8_t* bytes) const {
  if (pendingChecks_.empty()) return;
  std::lock_guard<std::mutex> guard(soundLock_);
  soundPlanes_.insert(bytes);
}

bool CPSDDocument::FinishPendingChecks() {
  if (pendingChecks_.empty()) return true;
  PsdLoadError error;
  const bool sound = RunPlaneChecks(pendingChecks_, error, [this](const StoredPlane& plane) {
    return soundPlanes_.count(plane.bytes) != 0;
  });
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
