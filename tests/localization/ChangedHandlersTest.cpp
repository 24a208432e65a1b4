// Change handlers: order, removal, and additions and removals racing on several threads.
#include "localization/ChangedHandlers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Orvane::Localization::ChangedHandlers;

TEST(ChangedHandlersTest, RaisesAddedHandlersInOrderUntilRemoved)
{
    ChangedHandlers handlers;
    std::vector<std::string> calls;
    const auto first = handlers.Add([&](const std::string& code) { calls.push_back("1:" + code); });
    handlers.Add([&](const std::string& code) { calls.push_back("2:" + code); });
    handlers.Raise("de");
    handlers.Remove(first);
    // Removing a token twice, or removing a number that belongs to no handler here, has to pass
    // quietly and leave the second handler in place.
    handlers.Remove(first);
    handlers.Remove(12345);
    handlers.Raise("ja");
    EXPECT_EQ(calls, (std::vector<std::string>{"1:de", "2:de", "2:ja"}));
}

TEST(ChangedHandlersTest, AHandlerMayRemoveItselfWhileRaised)
{
    ChangedHandlers handlers;
    int calls = 0;
    // Declared ahead of the handler, which captures it by reference and so sees the token that Add
    // returns later; a copy would still hold 0.
    ChangedHandlers::Token self = 0;
    self = handlers.Add([&](const std::string&) {
        ++calls;
        handlers.Remove(self);
    });
    handlers.Add([&](const std::string&) { ++calls; });
    handlers.Raise("ru");
    handlers.Raise("ru");
    // The first raise runs both handlers and the second only the remaining one. If the removal
    // made the raise skip the next handler, the count would be 2.
    EXPECT_EQ(calls, 3);
}

TEST(ChangedHandlersTest, AFailingHandlerStopsTheRaise)
{
    ChangedHandlers handlers;
    bool later = false;
    handlers.Add([](const std::string&) { throw std::runtime_error("handler"); });
    handlers.Add([&](const std::string&) { later = true; });
    EXPECT_THROW(handlers.Raise("ru"), std::runtime_error);
    EXPECT_FALSE(later);
}

TEST(ChangedHandlersTest, ConcurrentAddsAndRemovesLoseNothing)
{
    constexpr int Threads = 8;
    constexpr int PerThread = 200;
    ChangedHandlers handlers;
    std::atomic<int> calls = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&] {
            // Each thread keeps every other handler it adds.
            for (int i = 0; i < PerThread; ++i) {
                handlers.Add([&](const std::string&) { ++calls; });
                // A handler that outlived its removal would add 1000000, so a lost removal shows
                // as a huge count and a lost addition as one below 1600.
                handlers.Remove(handlers.Add([&](const std::string&) { calls += 1000000; }));
            }
        });
    }
    // The workers use handlers and calls by reference, so all of them must end before the raise
    // below.
    for (std::thread& worker : workers) {
        worker.join();
    }
    handlers.Raise("ru");
    EXPECT_EQ(calls.load(), Threads * PerThread);
}
