#pragma once
// The full checks of channel planes that the reader left for later, run on
// the worker threads once the whole file has been read.
#include <functional>
#include <vector>

#include "stream/psd_stream.h"

namespace tandrel {

// Runs the checks on the worker threads, except those of planes `skip` names.
// The first failing one in the list's order fills `error`, as if the reader
// had stopped there. False when one failed.
bool RunPlaneChecks(const std::vector<PendingPlaneCheck>& checks, PsdLoadError& error,
                    const std::function<bool(const StoredPlane&)>& skip = {});

// Runs the checks `stream` deferred. A failing one is reported as if the
// reader had stopped there: the first in file order wins, also over a failure
// the reader found later in the file. False when one failed.
// With `left`, when the reader found nothing wrong, no check is run: they are
// moved there, to be run later in the same order.
bool RunDeferredChecks(CPSDStream& stream, std::vector<PendingPlaneCheck>* left = nullptr);

}  // namespace tandrel
