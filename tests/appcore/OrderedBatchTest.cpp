// A batch made on worker threads and taken in order: the order and the bound on items in flight hold
// on any number of threads, each thread sets up once for itself, a failure reaches the consumer as
// a one-thread run reports it, and no thread outlives the batch.
#include "appcore/work/OrderedBatch.h"
#include "appcore/work/WorkRefusedError.h"
#include "appcore/work/WorkerThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tamsel::BatchThreads;
using Tamsel::OrderedBatch;
using Tamsel::WorkerThreads;

// An item that takes a little time, longer for some indexes, so that threads finish out of order.
std::string OrderedBatchSlowItem(std::int32_t index)
{
    std::this_thread::sleep_for(std::chrono::microseconds(index % 3 == 0 ? 900 : 100));
    return "item " + std::to_string(index);
}

TEST(OrderedBatch, ItemsComeInOrderAndNoMoreThanInFlightAreMadeAhead)
{
    for (const std::int32_t threadCount : {1, 2, 8}) {
        SCOPED_TRACE(threadCount);
        WorkerThreads threads;
        std::atomic<std::int32_t> ahead = 0;
        std::atomic<std::int32_t> mostAhead = 0;
        std::mutex lock;
        std::set<std::thread::id> setUp;
        std::int32_t setups = 0;
        const BatchThreads shape {.Threads = threadCount, .InFlight = 3};
        {
            OrderedBatch<std::string> batch(threads, 5, 40, [&] {
                {
                    std::lock_guard guard(lock);
                    setUp.insert(std::this_thread::get_id());
                    ++setups;
                }
                return [&](std::int32_t index) {
                    const std::int32_t now = ++ahead;
                    for (std::int32_t most = mostAhead; now > most && !mostAhead.compare_exchange_weak(most, now);) {
                    }
                    return OrderedBatchSlowItem(index);
                };
            }, shape);
            for (std::int32_t index = 5; index < 45; ++index) {
                EXPECT_EQ(batch.Take(), "item " + std::to_string(index));
                --ahead;
            }
            EXPECT_THROW(batch.Take(), std::out_of_range);
        }
        // The item just taken still counts here until the consumer's decrement: one more than the bound.
        EXPECT_LE(mostAhead, 3 + 1);
        // Counted once the batch has ended: a thread scheduled late sets up after the last item is taken.
        std::lock_guard guard(lock);
        EXPECT_EQ(setups, threadCount);
        EXPECT_EQ(std::int32_t(setUp.size()), threadCount);
        EXPECT_FALSE(setUp.contains(std::this_thread::get_id()));
    }
}

TEST(OrderedBatch, ALateItemHoldsUpNoOtherThreadUntilTheWindowIsFull)
{
    constexpr std::int32_t Window = 12;
    WorkerThreads threads;
    std::mutex lock;
    std::condition_variable madeOne;
    std::int32_t made = 0;
    std::int32_t lastBegun = -1;
    bool filledWhileLate = false;
    OrderedBatch<std::string> batch(threads, 0, 40, [&] {
        return [&](std::int32_t index) {
            std::unique_lock guard(lock);
            lastBegun = std::max(lastBegun, index);
            if (index == 0) {
                // The first item waits for every other one the window has room for; the wait is
                // bounded only so that a fault fails the test instead of hanging it.
                filledWhileLate = madeOne.wait_for(guard, 60s, [&] { return made == Window - 1; });
                EXPECT_EQ(lastBegun, Window - 1) << "nothing past the window is begun";
            } else {
                ++made;
                madeOne.notify_all();
            }
            return "item " + std::to_string(index);
        };
    }, {.Threads = 4, .InFlight = Window});
    for (std::int32_t index = 0; index < 40; ++index) {
        EXPECT_EQ(batch.Take(), "item " + std::to_string(index));
    }
    EXPECT_TRUE(filledWhileLate);
}

TEST(OrderedBatch, AFailureComesAtItsItemAfterEveryItemBeforeItAndNothingLaterIsBegun)
{
    for (const std::int32_t threadCount : {1, 2, 8}) {
        SCOPED_TRACE(threadCount);
        WorkerThreads threads;
        std::atomic<std::int32_t> lastBegun = -1;
        {
            OrderedBatch<std::string> batch(threads, 0, 100, [&] {
                return [&](std::int32_t index) {
                    for (std::int32_t last = lastBegun; index > last && !lastBegun.compare_exchange_weak(last, index);) {
                    }
                    if (index == 7) {
                        throw std::runtime_error("label 7 does not build");
                    }
                    return OrderedBatchSlowItem(index);
                };
            }, {.Threads = threadCount, .InFlight = 4});
            for (std::int32_t index = 0; index < 7; ++index) {
                EXPECT_EQ(batch.Take(), "item " + std::to_string(index));
            }
            try {
                batch.Take();
                ADD_FAILURE() << "the failing item was taken";
            } catch (const std::runtime_error& failure) {
                EXPECT_STREQ(failure.what(), "label 7 does not build");
            }
            EXPECT_THROW(batch.Take(), std::out_of_range) << "nothing comes after the failure";
        }
        // Claimed before the failure at most: 7 taken, so no index beyond 7 + 4 was ever begun.
        EXPECT_LE(lastBegun, 10);
    }
}

TEST(OrderedBatch, AFailedSetupFailsTheFirstItemItsThreadWouldMake)
{
    WorkerThreads threads;
    OrderedBatch<std::string> batch(threads, 0, 3, []() -> OrderedBatch<std::string>::Produce {
        throw std::runtime_error("no fonts");
    }, {.Threads = 1});
    EXPECT_THROW(
        try { batch.Take(); } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "no fonts");
            throw;
        },
        std::runtime_error);
}

TEST(OrderedBatch, AnAbandonedBatchEndsEveryThreadAndReleasesWhatTheyHeld)
{
    WorkerThreads threads;
    std::atomic<std::int32_t> running = 0;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watched = held;
    {
        OrderedBatch<std::string> batch(threads, 0, 1000, [&, held = std::move(held)] {
            return [&, held](std::int32_t index) {
                ++running;
                std::string item = OrderedBatchSlowItem(index);
                --running;
                return item;
            };
        }, {.Threads = 8});
        EXPECT_EQ(batch.Take(), "item 0");
        EXPECT_EQ(batch.Take(), "item 1");
    }
    EXPECT_EQ(running, 0);
    EXPECT_TRUE(watched.expired());
}

TEST(OrderedBatch, ThreadsShutDownRefuseTheItemsNotMade)
{
    WorkerThreads threads;
    OrderedBatch<std::string> batch(threads, 0, 1000, [] { return OrderedBatchSlowItem; }, {.Threads = 2, .InFlight = 2});
    EXPECT_EQ(batch.Take(), "item 0");
    threads.Shutdown();
    EXPECT_THROW(
        for (std::int32_t index = 1; index < 1000; ++index) { batch.Take(); }, Tamsel::WorkRefusedError);
    EXPECT_THROW((OrderedBatch<std::string>(threads, 0, 1, [] { return OrderedBatchSlowItem; })),
                 Tamsel::WorkRefusedError);
}

}
