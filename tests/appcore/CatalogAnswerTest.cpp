// The catalog's answers: one question in flight, waits by whether an answer exists, the last good
// answer kept, failures raised once and asked anew.
#include "appcore/printers/CatalogAnswer.h"
#include "appcore/work/ProgramWorkers.h"
#include "appcore/work/WorkRefusedError.h"
#include "core/services/ScopedServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Tamsel::CatalogAnswer;

// A question whose every asking blocks until the test lets it answer, or fail.
class Spooler {
public:
    std::string Ask()
    {
        std::unique_lock guard(lock_);
        const int number = ++asked_;
        answered_.wait(guard, [&] { return allowed_ >= number; });
        if (failNext_) {
            failNext_ = false;
            throw std::runtime_error("spooler refused");
        }
        return "answer " + std::to_string(number);
    }
    // Lets the next asking answer (or fail).
    void Answer(bool fail = false)
    {
        std::lock_guard guard(lock_);
        ++allowed_;
        failNext_ = fail;
        answered_.notify_all();
    }
    int Asked() const
    {
        std::lock_guard guard(lock_);
        return asked_;
    }

private:
    mutable std::mutex lock_;
    std::condition_variable answered_;
    int asked_ = 0;
    int allowed_ = 0;
    bool failNext_ = false;
};

// Short waits stand for the 3 s and 20 s ones.
constexpr auto WithAnswer = 30ms;
constexpr auto WithoutAnswer = 150ms;
// Where a question is already let through, the call waits as long as it takes (a loaded machine
// may start the question's thread late).
constexpr auto Answered = 10s;

TEST(CatalogAnswer, TheWaitsAreThreeAndTwentySeconds)
{
    EXPECT_EQ(CatalogAnswer<int>::WaitWithAnswer, 3s);
    EXPECT_EQ(CatalogAnswer<int>::WaitWithoutAnswer, 20s);
}

TEST(CatalogAnswer, ASlowFirstAnswerGivesTheFallbackThenTheFreshAnswerAtOnce)
{
    Spooler spooler;
    CatalogAnswer<std::string> answer([&] { return spooler.Ask(); }, WithAnswer, WithoutAnswer);

    const Clock::time_point start = Clock::now();
    EXPECT_EQ(answer.Get("fallback"), "fallback");
    EXPECT_GE(Clock::now() - start, WithoutAnswer);

    // A second caller waits on the same question, which is not asked twice.
    EXPECT_EQ(answer.Get("fallback"), "fallback");
    EXPECT_EQ(spooler.Asked(), 1);

    spooler.Answer();
    EXPECT_EQ(answer.Get("fallback", Answered), "answer 1");
}

TEST(CatalogAnswer, WhileARefreshRunsCallersSeeThePreviousAnswerAfterTheShortWait)
{
    Spooler spooler;
    CatalogAnswer<std::string> answer([&] { return spooler.Ask(); }, WithAnswer, 10s);
    spooler.Answer();
    ASSERT_EQ(answer.Get("fallback"), "answer 1");

    // Each call asks anew once the last question finished; this one does not answer in time.
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(answer.Get("fallback"), "answer 1");
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, WithAnswer);
    EXPECT_LT(waited, 5s);
    EXPECT_EQ(answer.Get("fallback"), "answer 1");
    EXPECT_EQ(spooler.Asked(), 2);

    spooler.Answer();
    EXPECT_EQ(answer.Get("fallback", Answered), "answer 2");
}

TEST(CatalogAnswer, AFailureReachesTheCallerOnceAndTheNextCallAsksAgain)
{
    Spooler spooler;
    CatalogAnswer<std::string> answer([&] { return spooler.Ask(); }, WithAnswer, 10s);
    spooler.Answer();
    ASSERT_EQ(answer.Get("fallback"), "answer 1");

    spooler.Answer(true);
    EXPECT_THROW(answer.Get("fallback", Answered), std::runtime_error);

    // The failure did not replace the last answer.
    spooler.Answer();
    EXPECT_EQ(answer.Get("fallback", Answered), "answer 3");
    EXPECT_EQ(spooler.Asked(), 3);
}

TEST(CatalogAnswer, AGivenWaitOverridesTheChosenOne)
{
    Spooler spooler;
    CatalogAnswer<std::string> answer([&] { return spooler.Ask(); }, 10s, 10s);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(answer.Get("fallback", 20ms), "fallback");
    EXPECT_LT(Clock::now() - start, 5s);
    spooler.Answer();
    EXPECT_EQ(answer.Get("fallback"), "answer 1");
}

TEST(CatalogAnswer, ConcurrentCallersShareOneQuestion)
{
    // Shared with the question, which could outlive the test if a late caller asked again.
    auto spooler = std::make_shared<Spooler>();
    CatalogAnswer<std::string> answer([spooler] { return spooler->Ask(); }, 10s, 10s);
    std::atomic<int> fresh = 0;
    std::latch started(8);
    std::vector<std::jthread> callers;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&] {
            started.count_down();
            if (answer.Get("fallback") == "answer 1") {
                ++fresh;
            }
        });
    }
    started.wait();
    std::this_thread::sleep_for(50ms);
    spooler->Answer();
    callers.clear();
    EXPECT_EQ(fresh, 8);
    EXPECT_EQ(spooler->Asked(), 1);
}


TEST(CatalogAnswer, AQuestionItsCallerGaveUpOnIsWaitedForByTheProgramsEnd)
{
    Spooler spooler;
    CatalogAnswer<std::string> answer([&] { return spooler.Ask(); }, WithAnswer, WithoutAnswer);
    {
        const Orvane::Core::ScopedServices services;
        EXPECT_EQ(answer.Get("fallback"), "fallback");
        const std::jthread lateSpooler([&] {
            std::this_thread::sleep_for(50ms);
            spooler.Answer();
        });
    }
    // The question ended within the owner's end, and its answer is kept for the next caller.
    EXPECT_EQ(answer.Get("fallback", 0ms), "answer 1");
    EXPECT_EQ(spooler.Asked(), 1);
}

TEST(CatalogAnswer, AfterTheProgramsEndANewQuestionIsRefusedToTheCaller)
{
    Spooler spooler;
    CatalogAnswer<std::string> answer([&] { return spooler.Ask(); }, WithAnswer, WithoutAnswer);
    const Orvane::Core::ScopedServices services;
    Tamsel::ProgramWorkers::Threads().Shutdown();
    EXPECT_THROW(answer.Get("fallback"), Tamsel::WorkRefusedError);
    EXPECT_EQ(spooler.Asked(), 0);
}

}
