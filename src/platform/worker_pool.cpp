/*
 * Spreads independent pieces of work over threads that take indices from a shared atomic counter,
 * with the calling thread as worker 0. The thread count comes from a process-wide setting, or else
 * from the cores the process may use. The first exception from any piece stops further indices and
 * is rethrown once every thread has joined.
 */
#include "platform/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tandrel {

namespace {
// 0 means no count was set.
std::atomic<unsigned> requestedThreads{0};
}  // namespace

void SetWorkerThreadCount(unsigned count) { requestedThreads = count; }

unsigned WorkerThreadCount() {
  const unsigned requested = requestedThreads;
  if (requested != 0) return requested;
  // The cores this process may run on (taskset, a container's share), which
  // can be fewer than the machine has.
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 0)
    return static_cast<unsigned>(CPU_COUNT(&usable));
  // hardware_concurrency may report 0, so the result is at least 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(size_t count, const std::function<void(size_t, unsigned)>& work) {
  ParallelFor(count, WorkerThreadCount(), work);
}

void ParallelFor(size_t count, unsigned maxThreads, const std::function<void(size_t, unsigned)>& work) {
  // The count is capped by the number of indices: 3 pieces with 8 allowed use 3 threads. With 0 or
  // 1 threads, everything runs inline.
  const unsigned threads = static_cast<unsigned>(std::min<size_t>(maxThreads, count));
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) work(i, 0);
    return;
  }
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto run = [&](unsigned worker) {
    try {
      // fetch_add gives each index to exactly one worker. Once stop is set, no new index is taken,
      // but pieces already running finish.
      for (size_t i; !stop && (i = next.fetch_add(1)) < count;) work(i, worker);
    } catch (...) {
      std::lock_guard<std::mutex> guard(failureLock);
      // Only the first exception is kept, and later ones are dropped.
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  try {
    for (unsigned w = 1; w < threads; ++w) helpers.emplace_back(run, w);
  } catch (const std::system_error&) {
    // Fewer threads than asked: the ones there are do the work.
  }
  run(0);
  // All helpers are joined before returning or rethrowing, because they refer to the locals of
  // this call.
  for (std::thread& t : helpers) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tandrel
