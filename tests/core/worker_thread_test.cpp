/*
 * Runs one piece of work at a time on a background thread. waitFor reports whether the work ended
 * within its limit, and the destructor waits for running work to end.
 */
#include "core/worker_thread.h"

#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

namespace quiral {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThread, AWaitGivesUpAtItsLimitAndTheNextWorkStartsAfterTheOneBefore) {
    WorkerThread worker;
    // With nothing started, a wait succeeds at once even with a zero limit.
    EXPECT_TRUE(worker.waitFor(0ms));  // nothing started
    std::atomic<bool> release{false}, firstEnded{false}, secondSawFirstEnded{false};
    worker.start([&] {
        while (!release) std::this_thread::sleep_for(1ms);
        firstEnded = true;
    });
    EXPECT_TRUE(worker.started());
    // False here means the limit passed while the work was still running.
    EXPECT_FALSE(worker.waitFor(20ms));
    release = true;
    EXPECT_TRUE(worker.waitFor(10s));
    worker.start([&] { secondSawFirstEnded = firstEnded.load(); });
    worker.join();
    EXPECT_TRUE(secondSawFirstEnded);
    // After join the worker no longer counts as started.
    EXPECT_FALSE(worker.started());
}

TEST(WorkerThread, GoingAwayWaitsForTheWork) {
    std::atomic<bool> ended{false};
    {
        WorkerThread worker;
        worker.start([&] {
            std::this_thread::sleep_for(30ms);
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
}

} // namespace
} // namespace quiral
