// Runs numbered work items on several threads while the calling thread stays free to report
// progress. Portable: no platform headers.
#pragma once

#include <chrono>
#include <functional>

namespace corvelle {

// Threads to use for `requested` (0: one per hardware thread, at least 1).
unsigned WorkerCount(unsigned requested);

// Calls item(index, worker) for every index in [0, count) on `workers` threads (worker is
// 0..workers-1, so each thread can own its scratch state) and returns when all are done.
// While they run, the calling thread calls tick() every `interval` (when tick is set). The
// first exception an item or tick throws is raised again here once every thread has stopped;
// the remaining items are then skipped.
void RunParallel(size_t count, unsigned workers, const std::function<void(size_t index, unsigned worker)>& item,
                 const std::function<void()>& tick = {},
                 std::chrono::milliseconds interval = std::chrono::milliseconds(250));

}  // namespace corvelle
