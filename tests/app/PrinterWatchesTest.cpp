// The after-run watches end when asked: stopping them all waits for every thread, so none is left
// running into the application's shutdown.
#include "printqueue/PrinterWatches.h"

#include "core/services/ScopedServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

TEST(PrinterWatches, StopAllStopsAndJoinsEveryRunningWatch)
{
    std::atomic<int> ended = 0;
    for (int i = 0; i < 3; ++i) {
        Tamsel::PrinterWatches::Start([&ended](std::stop_token stop) {
            std::mutex lock;
            std::condition_variable_any wake;
            std::unique_lock guard(lock);
            wake.wait_for(guard, stop, std::chrono::hours(1), [] { return false; });
            ++ended;
        });
    }
    Tamsel::PrinterWatches::StopAll();
    EXPECT_EQ(ended, 3);
}

TEST(PrinterWatches, EndedWatchesAreForgottenAndNewOnesStillRun)
{
    std::atomic<bool> first = false;
    Tamsel::PrinterWatches::Start([&first](std::stop_token) { first = true; });
    std::atomic<bool> second = false;
    Tamsel::PrinterWatches::Start([&second](std::stop_token) { second = true; });
    Tamsel::PrinterWatches::StopAll();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}


// Whoever ends the program's worker threads ends the watches on them as well.
TEST(PrinterWatches, TheWorkersEndStopsAWatch)
{
    std::atomic<bool> stopped = false;
    {
        const Orvane::Core::ScopedServices services;
        Tamsel::PrinterWatches::Start([&stopped](std::stop_token stop) {
            std::mutex lock;
            std::condition_variable_any wake;
            std::unique_lock guard(lock);
            wake.wait_for(guard, stop, std::chrono::hours(1), [] { return false; });
            stopped = stop.stop_requested();
        });
    }
    EXPECT_TRUE(stopped);
    Tamsel::PrinterWatches::StopAll();
}

}
