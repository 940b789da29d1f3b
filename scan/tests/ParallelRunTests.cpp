#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ParallelRun.h"

namespace corvelle {
namespace {

TEST(ParallelRun, RunsEveryItemOnceOnTheGivenWorkers) {
    std::vector<std::atomic<int>> runs(1000);
    std::atomic<bool> workerInRange{true};
    RunParallel(runs.size(), 3, [&](size_t i, unsigned worker) {
        ++runs[i];
        if (worker >= 3) workerInRange = false;
    });
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    EXPECT_TRUE(workerInRange);
    RunParallel(0, 2, [](size_t, unsigned) { FAIL() << "no items, no calls"; });
}

TEST(ParallelRun, RaisesTheFirstFailureAfterAllThreadsStop) {
    std::atomic<int> started{0};
    EXPECT_THROW(RunParallel(100000, 2,
                             [&](size_t i, unsigned) {
                                 ++started;
                                 if (i == 10) throw std::runtime_error("item 10");
                             }),
                 std::runtime_error);
    EXPECT_LT(started.load(), 100000);  // the rest is skipped
    EXPECT_THROW(RunParallel(
                     4, 2, [](size_t, unsigned) { std::this_thread::sleep_for(std::chrono::milliseconds(30)); },
                     [] { throw std::logic_error("tick"); }, std::chrono::milliseconds(1)),
                 std::logic_error);
}

}  // namespace
}  // namespace corvelle
