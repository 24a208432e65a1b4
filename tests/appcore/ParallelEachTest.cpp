// Work spread over the cores: every index runs once, and a failure reaches the caller after the join.
#include "appcore/work/ParallelEach.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Tamsel::ParallelEach;

TEST(ParallelEach, RunsEveryIndexOnceWhateverTheCount)
{
    for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(10'000)}) {
        std::vector<std::atomic<int>> runs(count);
        ParallelEach(count, [&runs](std::size_t index) { ++runs[index]; });
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(runs[i], 1) << "index " << i << " of " << count;
        }
    }
}

TEST(ParallelEach, AFailureIsRethrownOnceEveryThreadHasStopped)
{
    std::atomic<int> running {0};
    std::atomic<int> begunAfterFailure {0};
    std::atomic<bool> failed {false};
    EXPECT_THROW(ParallelEach(1'000,
                     [&](std::size_t index) {
                         ++running;
                         if (failed) {
                             ++begunAfterFailure;
                         }
                         // Long enough for the throw to be caught before the other threads run out of work.
                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         if (index == 10) {
                             failed = true;
                             --running;
                             throw std::runtime_error("broken");
                         }
                         --running;
                     }),
        std::runtime_error);
    EXPECT_EQ(running, 0);
    // Indexes other threads took while the throw was on its way may still run; the rest are never begun.
    EXPECT_LT(begunAfterFailure, 200);
}

}
