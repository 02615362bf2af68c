#pragma once
// The threads that share the large, independent pieces of work (checking
// channel data at load, building thumbnails): one per core by default.
#include <cstddef>
#include <functional>

namespace tandrel {

// 0: one thread per core the process may run on; 1: everything on the
// calling thread. Process-wide,
// for tests and callers that want a single thread.
void SetWorkerThreadCount(unsigned count);
unsigned WorkerThreadCount();

// Runs work(index, worker) for every index in [0, count), each index once,
// spread over WorkerThreadCount() threads of which the caller is worker 0;
// returns when all are done. Indices are handed out in order, one at a time,
// so the pieces should be coarse. An exception thrown by a piece is rethrown
// here after every thread has stopped.
void ParallelFor(size_t count, const std::function<void(size_t index, unsigned worker)>& work);
// The same over at most `threads` threads (worker below `threads`).
void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t index, unsigned worker)>& work);

}  // namespace tandrel
