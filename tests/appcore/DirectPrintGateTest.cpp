// The per-queue gates of direct runs, the deferred release after a lingering spooler call, the
// tally of handed labels and the size of a run's last batch.
#include "appcore/direct/DirectPrintGate.h"
#include "appcore/direct/DirectPrintHanded.h"
#include "appcore/direct/DirectPrintSending.h"
#include "appcore/printing/PendingSubmission.h"
#include "appcore/work/ProgramWorkers.h"
#include "core/services/ScopedServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Tamsel::DirectPrintGate;
using Tamsel::DirectPrintHanded;
using Tamsel::DirectPrintSending;

// Starts a taker of the gate on its own thread; `taken` tells whether it got through.
struct Taker {
    explicit Taker(std::shared_ptr<DirectPrintGate> gate, std::stop_token stop = {})
        : thread([this, gate, stop] { taken = gate->Take(stop) ? 1 : 0; })
    {
    }
    // Whether it finished within the time.
    bool FinishedWithin(std::chrono::milliseconds time)
    {
        const auto until = std::chrono::steady_clock::now() + time;
        while (taken.load() < 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        return taken.load() >= 0;
    }

    std::atomic<int> taken = -1;
    std::jthread thread;
};

TEST(DirectPrintGate, SerialisesOneQueueWhateverTheLetterCaseAndNotTwoQueues)
{
    const auto gate = DirectPrintGate::For("Xprinter Gate-Case");
    EXPECT_EQ(gate, DirectPrintGate::For("XPRINTER gate-case"));
    EXPECT_NE(gate, DirectPrintGate::For("Xprinter Other"));

    ASSERT_TRUE(gate->Take({}));
    Taker sameQueue(DirectPrintGate::For("xprinter gate-CASE"));
    Taker otherQueue(DirectPrintGate::For("Xprinter Other"));
    EXPECT_TRUE(otherQueue.FinishedWithin(2s));
    EXPECT_FALSE(sameQueue.FinishedWithin(50ms));

    gate->Release();
    EXPECT_TRUE(sameQueue.FinishedWithin(2s));
    EXPECT_EQ(sameQueue.taken, 1);
    DirectPrintGate::For("Xprinter Other")->Release();
    gate->Release();
}

TEST(DirectPrintGate, AStopWhileWaitingTakesNothingAndReleasesNothing)
{
    const auto gate = DirectPrintGate::For("Xprinter Gate-Stop");
    ASSERT_TRUE(gate->Take({}));
    std::stop_source stop;
    Taker waiting(gate, stop.get_token());
    EXPECT_FALSE(waiting.FinishedWithin(30ms));
    stop.request_stop();
    ASSERT_TRUE(waiting.FinishedWithin(2s));
    EXPECT_EQ(waiting.taken, 0);

    // The first holder still holds the gate: a new taker waits until it lets go.
    Taker next(gate);
    EXPECT_FALSE(next.FinishedWithin(30ms));
    gate->Release();
    EXPECT_TRUE(next.FinishedWithin(2s));
    gate->Release();
}

TEST(DirectPrintGate, ReleaseAfterWaitsForTheLingeringSubmission)
{
    const auto gate = DirectPrintGate::For("Xprinter Gate-Linger");
    ASSERT_TRUE(gate->Take({}));
    std::promise<void> spoolerCall;
    DirectPrintSending::ReleaseAfter(Tamsel::PendingSubmission(spoolerCall.get_future().share()), gate);

    Taker next(gate);
    EXPECT_FALSE(next.FinishedWithin(50ms));
    spoolerCall.set_value();
    EXPECT_TRUE(next.FinishedWithin(2s));
    EXPECT_EQ(next.taken, 1);

    // Without a pending submission the gate is free at once.
    DirectPrintSending::ReleaseAfter(std::nullopt, gate);
    Taker after(gate);
    EXPECT_TRUE(after.FinishedWithin(2s));
    gate->Release();
}

// At the program's end no run takes the queue again: the gate does not wait for a spooler call.
TEST(DirectPrintGate, ReleaseAfterTheWorkersEndedFreesTheGateAtOnce)
{
    const auto gate = DirectPrintGate::For("Xprinter Gate-Ending");
    ASSERT_TRUE(gate->Take({}));
    const Orvane::Core::ScopedServices services;
    Tamsel::ProgramWorkers::Threads().Shutdown();
    std::promise<void> spoolerCall;
    DirectPrintSending::ReleaseAfter(Tamsel::PendingSubmission(spoolerCall.get_future().share()), gate);
    Taker next(gate);
    EXPECT_TRUE(next.FinishedWithin(2s));
    gate->Release();
}

TEST(DirectPrintHanded, AddCountsLabelsAndKeepsAnUnknownDelivery)
{
    DirectPrintHanded tally;
    EXPECT_FALSE(tally.Reported);
    EXPECT_FALSE(tally.MayHaveReached());

    tally.Add(0, Tamsel::ZiverPrintProblem::PrinterLost());
    EXPECT_TRUE(tally.Reported);
    EXPECT_FALSE(tally.Unknown);
    EXPECT_FALSE(tally.MayHaveReached());

    tally.Add(0, Tamsel::ZiverPrintProblem::Undelivered("принтер не ответил"));
    EXPECT_TRUE(tally.Unknown);
    EXPECT_TRUE(tally.MayHaveReached());

    // A later run without a problem, or with another one, never clears it.
    tally.Add(7, std::nullopt);
    tally.Add(3, Tamsel::ZiverPrintProblem::NotSent("это задание уже было отправлено"));
    EXPECT_EQ(tally.Sent, 10);
    EXPECT_TRUE(tally.Unknown);

    DirectPrintHanded other;
    other.Add(2, std::nullopt);
    EXPECT_TRUE(other.MayHaveReached());
    EXPECT_FALSE(other.Unknown);
}

TEST(DirectPrintSending, LastBatch)
{
    struct Row {
        std::int32_t handed;
        std::int32_t batch;
        std::int32_t last;
    };
    const Row rows[] = {
        {0, 500, 0},
        {-3, 500, 0},
        {1, 500, 1},
        {300, 500, 300},
        {1000, 500, 500},
        {1200, 500, 200},
        {9999, 9999, 9999},
        {10000, 9999, 1},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(DirectPrintSending::LastBatch(rows[i].handed, rows[i].batch), rows[i].last);
    }
}

}
