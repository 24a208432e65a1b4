// The program's worker threads: the end joins running work, stopping what listens; work after the
// end is refused; no work waits behind another or sees another's thread state; and the installed
// threads are the ones the program's work reaches.
#include "appcore/work/ProgramWorkers.h"
#include "appcore/work/WorkerThreads.h"
#include "appcore/work/WorkRefusedError.h"
#include "core/services/ScopedServices.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tamsel::ProgramWorkers;
using Tamsel::WorkerThreads;
using Tamsel::WorkRefusedError;

// Sleeps until the time has passed or the token is stopped.
void SleepUnlessStopped(std::stop_token stop, std::chrono::milliseconds duration)
{
    std::mutex lock;
    std::condition_variable_any never;
    std::unique_lock guard(lock);
    never.wait_for(guard, stop, duration, [] { return false; });
}

TEST(WorkerThreads, TheEndWaitsForWorkThatDoesNotListenAndStopsWorkThatDoes)
{
    std::atomic<bool> deafEnded = false;
    std::atomic<bool> listenerStopped = false;
    std::latch bothRunning(2);
    {
        WorkerThreads threads;
        threads.Submit([&](std::stop_token) {
            bothRunning.count_down();
            std::this_thread::sleep_for(200ms);
            deafEnded = true;
        });
        threads.Submit([&](std::stop_token stop) {
            bothRunning.count_down();
            SleepUnlessStopped(stop, std::chrono::hours(1));
            listenerStopped = stop.stop_requested();
        });
        bothRunning.wait();
    }
    EXPECT_TRUE(deafEnded);
    EXPECT_TRUE(listenerStopped);
}

TEST(WorkerThreads, WorkAfterTheEndIsRefusedAndNeverRuns)
{
    WorkerThreads threads;
    threads.Shutdown();
    std::atomic<bool> ran = false;
    try {
        threads.Submit([&](std::stop_token) { ran = true; });
        ADD_FAILURE() << "work taken after the end";
    } catch (const WorkRefusedError& refusal) {
        EXPECT_STREQ(refusal.what(), "the worker threads are shut down and take no more work");
    }
    // A second end returns at once.
    threads.Shutdown();
    EXPECT_FALSE(ran);
}

TEST(WorkerThreads, TheFutureHoldsTheResultOrTheFailure)
{
    WorkerThreads threads;
    EXPECT_EQ(threads.Submit([](std::stop_token) { return 42; }).get(), 42);
    std::future<int> failing = threads.Submit([](std::stop_token) -> int { throw std::runtime_error("spooler gone"); });
    try {
        failing.get();
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "spooler gone");
    }
}

// Hung spooler calls must not hold back a later submission, and libcups's per-thread server choice
// must not follow one piece of work into the next.
TEST(WorkerThreads, EachWorkStartsAtOnceOnAFreshThread)
{
    WorkerThreads threads;
    std::promise<void> hung;
    const std::shared_future<void> released = hung.get_future().share();
    std::vector<std::future<void>> blocked;
    for (int i = 0; i < 4; ++i) {
        blocked.push_back(threads.Submit([released](std::stop_token) { released.wait(); }));
    }
    std::future<int> later = threads.Submit([](std::stop_token) { return 1; });
    EXPECT_EQ(later.wait_for(10s), std::future_status::ready);
    hung.set_value();

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const int seen = threads.Submit([](std::stop_token) {
                                     thread_local int uses = 0;
                                     return ++uses;
                                 }).get();
        EXPECT_EQ(seen, 1);
    }
}

// Work nobody awaits: its failure goes to the process-wide handler on the work's own thread, and
// the threads take more work afterwards.
TEST(WorkerThreads, StartedWorkHandsItsFailureToTheUnobservedFailureHandler)
{
    std::vector<std::string> failures;
    std::thread::id handledOn;
    const WorkerThreads::FailureHandler previous = WorkerThreads::SetUnobservedFailureHandler([&](std::exception_ptr failure) {
        handledOn = std::this_thread::get_id();
        try {
            std::rethrow_exception(failure);
        } catch (const std::runtime_error& error) {
            failures.push_back(error.what());
        }
    });
    std::thread::id ranOn;
    std::atomic<bool> stopSeen = false;
    {
        WorkerThreads threads;
        threads.Start([&](std::stop_token) {
            ranOn = std::this_thread::get_id();
            throw std::runtime_error("spooler gone");
        });
        threads.Start([&](std::stop_token stop) {
            SleepUnlessStopped(stop, std::chrono::hours(1));
            stopSeen = stop.stop_requested();
        });
    }
    WorkerThreads::SetUnobservedFailureHandler(previous);
    EXPECT_EQ(failures, std::vector<std::string> {"spooler gone"});
    EXPECT_EQ(handledOn, ranOn);
    EXPECT_TRUE(stopSeen);

    WorkerThreads ended;
    ended.Shutdown();
    EXPECT_THROW(ended.Start([](std::stop_token) {}), WorkRefusedError);
}

// Nobody would ever learn of it otherwise: the failure ends the process as on any other thread.
TEST(WorkerThreads, StartedWorkWithoutAHandlerEndsTheProcessWithItsFailure)
{
    const int outcome = TestSupport::ChildProcess::Run([] {
        WorkerThreads::SetUnobservedFailureHandler({});
        WorkerThreads threads;
        threads.Start([](std::stop_token) { throw std::runtime_error("spooler gone"); });
        threads.Shutdown();
    });
    EXPECT_EQ(outcome, -SIGABRT);
}

TEST(ProgramWorkers, ASetsEndShutsItsThreadsDownBeforeTheSetBeforeReturns)
{
    WorkerThreads& before = ProgramWorkers::Threads();
    const WorkerThreads* inScope = nullptr;
    std::atomic<const WorkerThreads*> inForceAsWorkEnded = nullptr;
    std::atomic<bool> finished = false;
    std::atomic<bool> stopped = false;
    {
        const Orvane::Core::ScopedServices services;
        inScope = &ProgramWorkers::Threads();
        EXPECT_NE(inScope, &before);
        ProgramWorkers::Threads().Submit([&](std::stop_token) {
            std::this_thread::sleep_for(100ms);
            inForceAsWorkEnded = &ProgramWorkers::Threads();
            finished = true;
        });
        ProgramWorkers::Threads().Start([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(1ms);
            }
            stopped = true;
        });
    }
    // Work that cannot stop finished, work that listens was stopped, both while the scope's
    // threads were still the ones in force; only then did the earlier threads come back.
    EXPECT_TRUE(finished);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(inForceAsWorkEnded.load(), inScope);
    EXPECT_EQ(&ProgramWorkers::Threads(), &before);
}

}
