/*
 * Hands numbered items to threads through a shared atomic counter while the calling thread waits
 * on a condition variable, ticking each interval; a failure flag stops further items, and the
 * first exception is raised after all threads are joined.
 */
#include "ParallelRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace corvelle {

unsigned WorkerCount(unsigned requested) {
    if (requested > 0) return requested;
    // hardware_concurrency may report 0, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunParallel(size_t count, unsigned workers, const std::function<void(size_t, unsigned)>& item,
                 const std::function<void()>& tick, std::chrono::milliseconds interval) {
    if (count == 0) return;
    // No more threads than items: 3 items with 8 requested workers start 3 threads.
    workers = static_cast<unsigned>(std::clamp<size_t>(workers, 1, count));
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex lock;
    std::condition_variable finished;
    unsigned running = workers;

    auto work = [&](unsigned worker) {
        try {
            for (size_t i = next++; i < count && !failed; i = next++) item(i, worker);
        } catch (...) {
            std::lock_guard<std::mutex> guard(lock);
            if (!error) error = std::current_exception();
            failed = true;
        }
        std::lock_guard<std::mutex> guard(lock);
        // Decremented under the lock so the waiting loop cannot miss the last thread's notify.
        if (--running == 0) finished.notify_all();
    };

    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work, w);
    {
        std::unique_lock<std::mutex> guard(lock);
        while (running > 0) {
            finished.wait_for(guard, interval);
            if (running > 0 && tick && !failed) {
                // The lock is released during tick so finishing threads are not held up.
                guard.unlock();
                try {
                    tick();
                } catch (...) {
                    // Stop the items and raise it below, once no thread runs any more.
                    guard.lock();
                    if (!error) error = std::current_exception();
                    failed = true;
                    // Later ticks are skipped once failed is set; the loop keeps waiting until
                    // every thread has stopped.
                    continue;
                }
                guard.lock();
            }
        }
    }
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace corvelle
