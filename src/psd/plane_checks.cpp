/*
 * Runs deferred plane checks in parallel, then reports the first failure in list order as a load
 * error.
 */
#include "psd/plane_checks.h"

#include <algorithm>
#include <string>

#include "platform/byte_block.h"
#include "platform/worker_pool.h"
#include "psd/channel_decoders.h"

namespace tandrel {

bool RunPlaneChecks(const std::vector<PendingPlaneCheck>& checks, PsdLoadError& error,
                    const std::function<bool(const StoredPlane&)>& skip) {
  struct Outcome {
    bool failed = false;
    std::string message;
    uint64_t offset = 0;
  };
  // One slot per check, so each worker writes only its own and the result does not depend on which
  // thread finishes first.
  std::vector<Outcome> outcomes(checks.size());
  // A block per thread for the planes inflated whole, let go at the end.
  std::vector<CByteBlock> scratch(std::max<size_t>(1, std::min<size_t>(WorkerThreadCount(), checks.size())));
  ParallelFor(checks.size(), unsigned(scratch.size()), [&](size_t i, unsigned worker) {
    if (skip && skip(*checks[i].plane)) return;
    Outcome& o = outcomes[i];
    o.failed = !CheckStoredPlane(*checks[i].plane, o.message, o.offset, &scratch[worker]);
  });
  for (size_t i = 0; i < checks.size(); ++i) {
    if (!outcomes[i].failed) continue;
    error.message = outcomes[i].message;
    // The check's offset is relative to its plane; adding the check's start makes it a file
    // offset.
    error.offset = checks[i].start + outcomes[i].offset;
    error.context = checks[i].context;
    return false;
  }
  return true;
}

bool RunDeferredChecks(CPSDStream& stream, std::vector<PendingPlaneCheck>* left) {
  std::vector<PendingPlaneCheck> checks = stream.TakeDeferredChecks();
  // A stream that already failed runs its checks now, since an earlier plane's failure replaces
  // its error.
  if (left && !stream.Failed()) {
    *left = std::move(checks);
    return true;
  }
  PsdLoadError error = stream.Error();
  // error keeps the stream's own unless a check fails.
  if (RunPlaneChecks(checks, error)) return true;
  stream.ReplaceError(error);
  return false;
}

}  // namespace tandrel
