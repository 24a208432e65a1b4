// A direct run over the real command flow and raw transport against a spooler in memory: labels
// handed with progress and the tally, scenes made on the given UI-thread function, a lost printer
// whose waiting jobs are withdrawn, and the after-run watch on a manual clock.
#include "../rendering/SceneDrawingTestScenes.h"
#include "FakePrintSpooler.h"
#include "ZiverPrinterRouteTestSupport.h"
#include "appcore/direct/DirectPrintScenes.h"
#include "appcore/direct/DirectPrintSending.h"
#include "appcore/direct/DirectPrintWatch.h"
#include "appcore/printing/PrintClock.h"
#include "rendering/pdf/CancelledError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;
using namespace ZiverPrinterRouteTestSupport;
using Tamsel::DirectPrintHanded;
using Tamsel::DirectPrintRequest;
using Tamsel::DirectPrintScenes;
using Tamsel::DirectPrintSending;
using Tamsel::DirectPrintWatch;
using Tamsel::PrintClock;
using Tamsel::ZiverPrinterRoute;

// A point is 1/72 inch and an inch is 25.4 mm, so a 20 mm wide label is about 56.7 points.
constexpr float PointsPerMm = float(72 / 25.4);
constexpr const char* Queue = "Xprinter Direct";

// A catalog whose queue goes off line when the test says so.
class SwitchedCatalog final : public Tamsel::PrinterCatalogView {
public:
    std::vector<PrinterDescription> List() const override { return {Printer(Queue, "XP-365B")}; }
    std::optional<Tamsel::PrinterQueueState> QueueState(const std::string&) const override
    {
        // A state with the reason "offline" is what makes a run see the printer as lost; no state
        // at all lets it go on.
        return offline ? std::optional(Tamsel::PrinterQueueState {.Reasons = "offline"}) : std::nullopt;
    }
    // The printer is on USB: nothing is probed.
    std::optional<int> Probe(const std::string&, std::int32_t) const override { return std::nullopt; }

    // Tests flip this in the middle of a run or a watch; QueueState reads it afresh on each call,
    // so the next check sees the change.
    std::atomic<bool> offline = false;
};

// One manual clock serves both PrintClock and the pauses of a run, so waits between batches and
// watch deadlines pass without real waiting. Only the transport's time limit and the thread test
// use real time.
class DirectPrintRunTest : public testing::Test {
protected:
    void SetUp() override { PrintClock::Replace(time); }
    // The replaced clock is shared by the whole program, so it must be taken out again or later
    // tests would run on this fixture's clock.
    void TearDown() override { PrintClock::Replace(nullptr); }

    // A 20 × 10 mm label with one black bar whose width tells the label's number.
    static std::unique_ptr<Tamsel::Scene> Label(std::int32_t index)
    {
        using namespace SceneDrawingTestScenes;
        // Widths run from 1 mm at index 0 to 15 mm at index 14 and start over at 15, so the bar
        // stays inside the 20 mm label. Labels 15 apart look the same.
        const float width = float(1 + index % 15) * PointsPerMm;
        return MakeScene({.WidthPt = 20 * PointsPerMm,
            .HeightPt = 10 * PointsPerMm,
            .Paths = {Fill("bar", RectSvg(0, 0, width, 5 * PointsPerMm), "#ff000000")},
            .Order = {"bar"}});
    }

    // The request holds lambdas that capture the fixture, and it takes the spooler and catalog
    // that are set at the time of the call. A test that swaps the spooler must do so first.
    DirectPrintRequest Request(std::int32_t total, bool identical = false)
    {
        DirectPrintRequest request {.Route = route};
        // Runs the work at once on the calling thread and counts the call, so a test can tell how
        // many scenes were made and disposed.
        auto onUi = [this](const std::function<void()>& work) {
            ++uiCalls;
            work();
        };
        request.Commands.Total = total;
        request.Commands.Label = DirectPrintScenes::Label(route, Label, onUi);
        // With Batch set, a run of equal labels is drawn once and printed as copies; without it
        // each label gets its own scene from Label.
        if (identical) {
            request.Commands.Batch = DirectPrintScenes::Batch(route, Label, onUi);
        }
        request.Commands.JobPrefix = "run-direct";
        request.Commands.Sleep = [this](system_clock::duration pause) { time->Pass(pause); };
        // Progress counts from here: a run of 3 labels reports 13.
        request.Commands.Offset = 10;
        request.Progress = [this](std::int32_t shown) { shownProgress.push_back(shown); };
        // The time is how long the transport waits for a spooler call before it reports the labels
        // as undelivered.
        request.Transport = std::make_shared<Tamsel::SpoolerRawTransport>(spooler, 2s);
        request.Catalog = catalog;
        return request;
    }

    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& call : spooler->Recorded().calls) {
            if (call.starts_with(prefix)) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::shared_ptr<ManualTime> time = std::make_shared<ManualTime>();
    std::shared_ptr<FakePrintSpooler> spooler = std::make_shared<FakePrintSpooler>();
    std::shared_ptr<SwitchedCatalog> catalog = std::make_shared<SwitchedCatalog>();
    ZiverPrinterRoute route {Queue, "XP-365B", Profile(20, 10), false};
    int uiCalls = 0;
    std::vector<std::int32_t> shownProgress;
};

TEST_F(DirectPrintRunTest, HandsEveryLabelAndReportsProgressAndTheTally)
{
    DirectPrintHanded tally;
    // Stands for labels handed by earlier runs. The tally goes on from 100 to 103, while the
    // progress starts from the request's offset and shows 13.
    tally.Sent = 100;
    std::vector<std::int32_t> totals;
    tally.Listener = [&](std::int32_t total) { totals.push_back(total); };
    auto request = Request(3);
    request.Tally = &tally;

    const auto sent = DirectPrintSending::Send(std::move(request));

    EXPECT_FALSE(sent.Result.Problem);
    EXPECT_EQ(sent.Result.Handed, 3);
    EXPECT_FALSE(sent.Lost);
    EXPECT_TRUE(sent.NothingLeft);
    // Every scene made and disposed through the UI thread's function.
    EXPECT_EQ(uiCalls, 2 * 3);
    // Progress and the listener are called once for a batch, not once for a label, and three
    // labels fit in one batch.
    EXPECT_EQ(shownProgress, std::vector<std::int32_t>({13}));
    EXPECT_EQ(totals, std::vector<std::int32_t>({103}));
    EXPECT_EQ(tally.Sent, 103);
    EXPECT_TRUE(tally.Reported);
    // One raw job for the batch, holding three bitmaps.
    EXPECT_EQ(Calls("StartJob").size(), 1u);
    const std::string written = spooler->Recorded().written;
    std::size_t bitmaps = 0;
    for (auto at = written.find("BITMAP"); at != std::string::npos; at = written.find("BITMAP", at + 1)) {
        ++bitmaps;
    }
    EXPECT_EQ(bitmaps, 3u);
    ASSERT_TRUE(sent.Watch);
    EXPECT_EQ(*sent.Watch, DirectPrintSending::WatchTime(route, 3, DirectPrintSending::DistinctBatch));
    EXPECT_GT(*sent.Watch, system_clock::duration::zero());
}

TEST_F(DirectPrintRunTest, IdenticalLabelsAreOneSceneWithCopies)
{
    const auto sent = DirectPrintSending::Send(Request(40, true));
    EXPECT_EQ(sent.Result.Handed, 40);
    // One call makes the scene and one disposes of it, however many copies are printed.
    EXPECT_EQ(uiCalls, 2);
    EXPECT_NE(spooler->Recorded().written.find("PRINT 1,40"), std::string::npos);
    ASSERT_TRUE(sent.Watch);
    EXPECT_EQ(*sent.Watch, DirectPrintSending::WatchTime(route, 40, DirectPrintSending::IdenticalBatch));
}

TEST_F(DirectPrintRunTest, WatchTimeIsOfTheLastBatch)
{
    const auto of = [&](std::int32_t labels) {
        // The expected time is that of printing the last batch plus 30 percent, rounded to the
        // clock's own ticks so that the two can be compared exactly.
        return round<system_clock::duration>(route.PrintTime(labels) * 1.3);
    };
    // 1200 labels in batches of 500 leave 200 for the last one; 1000 divide evenly, so the last
    // batch is a full 500 and not zero.
    EXPECT_EQ(DirectPrintSending::WatchTime(route, 1200, 500), of(200));
    EXPECT_EQ(DirectPrintSending::WatchTime(route, 1000, 500), of(500));
}

TEST_F(DirectPrintRunTest, ALostPrinterHasItsWaitingJobsWithdrawn)
{
    // The spooler's answer to the deletion decides NothingLeft: a refused deletion means the job
    // may still print later.
    struct Row {
        Orvane::Platform::JobDeletion answer;
        bool nothingLeft;
    };
    for (const Row row : {Row {Orvane::Platform::JobDeletion::Deleted, true},
             Row {Orvane::Platform::JobDeletion::Refused, false}}) {
        SCOPED_TRACE(row.nothingLeft);
        // A fresh spooler for each row starts the recorded calls and job numbers over, so the
        // run's job is 41 both times.
        spooler = std::make_shared<FakePrintSpooler>();
        spooler->AnswerDelete(41, row.answer);
        // The row before left the printer off line, which would stop this run before its first
        // batch.
        catalog->offline = false;
        DirectPrintHanded tally;
        // One label more than a batch of 500, so a second batch remains and the link check before
        // it finds the printer gone.
        auto request = Request(501);
        request.Tally = &tally;
        // The printer goes off line after the first batch of 500.
        request.Progress = [this](std::int32_t) { catalog->offline = true; };

        const auto sent = DirectPrintSending::Send(std::move(request));

        EXPECT_EQ(sent.Result.Problem, Tamsel::ZiverPrintProblem::PrinterLost());
        EXPECT_EQ(sent.Result.Handed, 500);
        EXPECT_TRUE(sent.Lost);
        EXPECT_FALSE(sent.Watch);
        // The one job the run started is the one withdrawn.
        EXPECT_EQ(Calls("StartJob").size(), 1u);
        EXPECT_EQ(Calls("DeleteJob"), std::vector<std::string>({"DeleteJob 41"}));
        EXPECT_EQ(sent.NothingLeft, row.nothingLeft);
        // The first batch was handed over with a clear answer, so losing the printer afterwards
        // does not make its delivery unknown.
        EXPECT_FALSE(tally.Unknown);
        EXPECT_EQ(tally.Sent, 500);
    }
}

TEST_F(DirectPrintRunTest, AHangingSpoolerCallKeepsTheQueueUntilItReturns)
{
    // The labels are already written when the call that ends the job hangs, so nobody can tell
    // whether they will print.
    spooler->Hang(FakePrintSpooler::Step::EndJob);
    DirectPrintHanded tally;
    auto request = Request(2);
    request.Transport = std::make_shared<Tamsel::SpoolerRawTransport>(spooler, 50ms);
    request.Tally = &tally;

    const auto sent = DirectPrintSending::Send(std::move(request));
    ASSERT_TRUE(sent.Result.Problem);
    EXPECT_EQ(sent.Result.Problem->Kind, Tamsel::ZiverPrintProblemKind::Undelivered);
    // The wording is fixed: it says 30 seconds although this transport waits 50 ms.
    EXPECT_EQ(sent.Result.Problem->Text, "не удалось передать принтеру: принтер не ответил за 30 секунд");
    EXPECT_TRUE(tally.Unknown);
    EXPECT_TRUE(tally.MayHaveReached());

    // The run has returned, but the queue's next run waits for the hanging call.
    const auto gate = Tamsel::DirectPrintGate::For(Queue);
    std::atomic<bool> taken = false;
    std::jthread next([&] {
        taken = gate->Take({});
    });
    // Gives the thread time to get through if the gate were free. A slow thread start cannot make
    // this check fail.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(taken);
    // Must come before the join: the thread gets the gate after the hanging call has returned, and
    // the join would otherwise wait forever.
    spooler->Release();
    next.join();
    EXPECT_TRUE(taken);
    gate->Release();
}

TEST_F(DirectPrintRunTest, AStopBeforeTheGateSendsNothing)
{
    const auto gate = Tamsel::DirectPrintGate::For(Queue);
    // With the gate held here, the run could not get past it; the stop already requested makes it
    // give up instead of waiting.
    ASSERT_TRUE(gate->Take({}));
    std::stop_source stop;
    stop.request_stop();
    auto request = Request(3);
    request.Commands.Stop = stop.get_token();
    // A stop leaves Send as an exception, unlike a printer or scene failure, which comes back as a
    // problem in the result.
    EXPECT_THROW(DirectPrintSending::Send(std::move(request)), Tamsel::CancelledError);
    EXPECT_TRUE(spooler->Recorded().calls.empty());
    gate->Release();
}

TEST_F(DirectPrintRunTest, ASceneFailureEndsTheRunWithAProblemAndFreesTheGate)
{
    auto request = Request(3);
    request.Commands.Label = DirectPrintScenes::Label(
        route, [](std::int32_t) -> std::unique_ptr<Tamsel::Scene> { throw std::runtime_error("scene"); },
        [](const std::function<void()>& work) { work(); });
    const auto sent = DirectPrintSending::Send(std::move(request));
    EXPECT_TRUE(sent.Result.Problem);
    EXPECT_EQ(sent.Result.Handed, 0);
    // The label's bytes are made before a job is started, so a scene that throws leaves nothing in
    // the spooler.
    EXPECT_TRUE(spooler->Recorded().calls.empty());
    // The gate is free again.
    const auto gate = Tamsel::DirectPrintGate::For(Queue);
    // An empty stop token cannot end the wait, so a gate still held by the run would hang the test
    // here.
    ASSERT_TRUE(gate->Take({}));
    gate->Release();
}

TEST_F(DirectPrintRunTest, TheWatchEndsAtItsDeadlineOrWithdrawsWhenThePrinterIsLost)
{
    Tamsel::SpoolerRawTransport transport(spooler, 2s);
    int checks = 0;
    const DirectPrintWatch::Sleep sleep = [&](system_clock::duration pause) {
        ++checks;
        time->Pass(pause);
    };
    // The clock moves only by the pauses, so four of them reach the 10 s deadline. No value means
    // the printer was not found lost.
    EXPECT_EQ(DirectPrintWatch::Run(route, *catalog, transport, 10s, {}, sleep), std::nullopt);
    EXPECT_EQ(checks, 4);

    checks = 0;
    const DirectPrintWatch::Sleep losing = [&](system_clock::duration pause) {
        // The printer goes off line during the second pause, and the check after it ends the watch
        // long before 60 s, without a third pause.
        if (++checks == 2) {
            catalog->offline = true;
        }
        time->Pass(pause);
    };
    // Nothing was started by this transport: nothing is left.
    EXPECT_EQ(DirectPrintWatch::Run(route, *catalog, transport, 60s, {}, losing), std::optional<bool>(true));
    EXPECT_EQ(checks, 2);
}

}
