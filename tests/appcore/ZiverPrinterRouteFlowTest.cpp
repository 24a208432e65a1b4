// The command flow against a fake transport: batches and copies, job ids, approvals and digests,
// pacing by the estimated print time on a manual clock, stop requests, a lost printer, build and
// delivery failures.
#include "appcore/printing/PrintClock.h"
#include "appcore/printing/SubmissionErrors.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "core/digests/Sha256.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "support/TempFolder.h"
#include "ZiverPrinterRouteTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <new>
#include <regex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using namespace ZiverPrinterRouteTestSupport;
using Tamsel::PrintClock;
using Tamsel::ZiverPrintCommandsRequest;
using Tamsel::ZiverPrintCommandsResult;
using Tamsel::ZiverPrinterRoute;
using Tamsel::ZiverPrintProblem;
using Tamsel::ZiverPrintProblemKind;
using Bytes = ZiverPrintCommandsRequest::Bytes;

// Where the manual clock starts.
const system_clock::time_point Start = ManualTime().UtcNow();

// Runs PrintCommands through a real dispatcher and a journal in a temporary folder, with only the
// transport and the clock replaced. The fixture's Distinct builds a request whose hooks record
// pauses, progress, status and link checks; its Sleep hook moves the manual clock, so minutes of
// pacing pass at once. The transport notes the bytes and the time of each submission, and the
// tests compare these with the journal and with the result. Records add up over flows run in one
// test unless the test clears them.
class FakeTransport final : public Tamsel::ZiverPrinterTransport {
public:
    // One submission, with the manual clock's time at which it arrived.
    struct Call {
        std::string queue;
        std::string bytes;
        system_clock::time_point at;
    };

    explicit FakeTransport(std::shared_ptr<ManualTime> time) : time_(std::move(time)) {}

    // The call is recorded before the failure is raised, so a submission that times out still
    // counts in calls. The job id is ignored here; tests read it from the journal.
    void Submit(const Tamsel::ZiverPrinterBinding& binding, const std::string&, std::span<const unsigned char> bytes) override
    {
        calls.push_back({binding.Queue, {bytes.begin(), bytes.end()}, time_->UtcNow()});
        // The size already includes this call, so it is at least 1 and a failAt of 0 never
        // matches.
        if (calls.size() == failAt) {
            throw Tamsel::SubmissionTimeoutError();
        }
    }

    std::vector<Call> calls;
    // The 1-based submission that does not finish in time; 0 for none.
    std::size_t failAt = 0;

private:
    std::shared_ptr<ManualTime> time_;
};

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// An ending with its kind and the user's exact text.
ZiverPrintCommandsResult Ended(ZiverPrintProblemKind kind, std::string text, std::int32_t handed)
{
    return ZiverPrintCommandsResult {ZiverPrintProblem {kind, std::move(text)}, handed};
}

class ZiverPrinterRouteFlowTest : public testing::Test {
protected:
    // The clock is replaced through a static call, not through the request, so this must happen
    // before a flow starts. The same time object feeds the transport and the Sleep hook, which
    // keeps pauses and submission times on one scale.
    void SetUp() override { PrintClock::Replace(time); }
    void TearDown() override { PrintClock::Replace(nullptr); }

    // Each label's bytes name it, and a batch's first label carries the setup.
    ZiverPrintCommandsRequest Distinct(std::int32_t total)
    {
        // The hooks below capture the fixture, so the request must not outlive the test.
        ZiverPrintCommandsRequest request;
        request.Total = total;
        request.Label = [](std::int32_t index, bool first) {
            return Of((first ? "S" : "") + std::string("L") + std::to_string(index) + ";");
        };
        // The pause is recorded and the clock moved before onSleep runs, so a test's hook already
        // sees the current pause in sleeps. Moving the clock gives later submissions their later
        // times.
        request.Sleep = [this](system_clock::duration pause) {
            sleeps.push_back(pause);
            time->Pass(pause);
            if (onSleep) {
                onSleep();
            }
        };
        request.JobPrefix = "print";
        request.Progress = [this](std::int32_t handed) { progress.push_back(handed); };
        request.Status = [this](std::int64_t first, std::int64_t last) { status.push_back({first, last}); };
        // The counter goes up first, which makes linkProblemAt 1-based and lets 0 stand for never.
        // Only that one check reports a loss, so a flow that carried on would show up in the
        // count.
        request.LinkCheck = [this]() -> std::optional<ZiverPrintProblem> {
            ++linkChecks;
            return linkProblemAt == linkChecks ? std::optional(ZiverPrintProblem::PrinterLost()) : std::nullopt;
        };
        return request;
    }

    // Opens the journal anew from its path, so tests see what was written to the file.
    std::vector<Orvane::Core::Json> Journal() const { return Tamsel::PrintJournal(journalPath).Recent(5000); }

    // Members are initialised in the order they are declared, and several use earlier ones: the
    // transport takes time, the path takes folder, and the dispatcher takes both transport and
    // path. Keep that order when adding or moving members.
    std::shared_ptr<ManualTime> time = std::make_shared<ManualTime>();
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>(time);
    TempFolder folder;
    std::string journalPath = folder.Path("runtime/profile/print-journal.jsonl");
    Tamsel::ZiverPrintDispatcher dispatcher {transport, Tamsel::PrintJournal(journalPath)};
    // 58 × 40 mm with a 2 mm gap at 4 inches a second: 42 / 101.6 s a label.
    ZiverPrinterRoute route {"XP-365B", "Xprinter XP-365B", Profile(58, 40), false};

    std::vector<system_clock::duration> sleeps;
    // Runs after each pause when set; empty by default.
    std::function<void()> onSleep;
    std::vector<std::int32_t> progress;
    std::vector<std::pair<std::int64_t, std::int64_t>> status;
    int linkChecks = 0;
    // The 1-based link check that reports the printer lost; 0 for none.
    int linkProblemAt = 0;
    // Once requested, a stop cannot be taken back, so later flows in the same test that use this
    // token see it too.
    std::stop_source stop;
};

TEST_F(ZiverPrinterRouteFlowTest, NoLabelsEndAtOnceWithoutAskingForTheLink)
{
    EXPECT_EQ(route.PrintCommands(Distinct(0), dispatcher), (ZiverPrintCommandsResult {std::nullopt, 0}));
    EXPECT_EQ(linkChecks, 0);
    EXPECT_TRUE(transport->calls.empty());
}

TEST_F(ZiverPrinterRouteFlowTest, DistinctLabelsGoInApprovedBatchesOfFiveHundred)
{
    ZiverPrintCommandsRequest request = Distinct(1234);
    // Offset shifts the numbers in the status and the job ids, but not the index given to Label or
    // the handed count. Index 0 is reported as label 101 and index 1233 as 1334, while progress
    // still ends at 1234.
    request.Offset = 100;
    EXPECT_EQ(route.PrintCommands(request, dispatcher), (ZiverPrintCommandsResult {std::nullopt, 1234}));

    ASSERT_EQ(transport->calls.size(), 3U);
    EXPECT_TRUE(transport->calls[0].bytes.starts_with("SL0;L1;L2;"));
    EXPECT_TRUE(transport->calls[0].bytes.ends_with(";L499;"));
    EXPECT_TRUE(transport->calls[1].bytes.starts_with("SL500;L501;"));
    EXPECT_TRUE(transport->calls[2].bytes.starts_with("SL1000;L1001;"));
    EXPECT_TRUE(transport->calls[2].bytes.ends_with(";L1233;"));
    EXPECT_EQ(status, (std::vector<std::pair<std::int64_t, std::int64_t>> {{101, 600}, {601, 1100}, {1101, 1334}}));
    EXPECT_EQ(progress, (std::vector<std::int32_t> {500, 1000, 1234}));

    const auto lines = Journal();
    ASSERT_EQ(lines.size(), 3U);
    const std::string ends[] = {"-101-600", "-601-1100", "-1101-1334"};
    const std::int32_t copies[] = {500, 500, 234};
    std::smatch first;
    // The match keeps iterators into this string, so it has to be a named variable that outlives
    // the uses of first.
    const std::string firstJob = lines[0]["job"];
    ASSERT_TRUE(std::regex_match(firstJob, first, std::regex("print-([0-9a-f]{12})-101-600")));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // One run id for every batch of the flow; every approval matched its job exactly.
        EXPECT_EQ(lines[i]["job"], "print-" + first[1].str() + ends[i]);
        EXPECT_EQ(lines[i]["state"], "Submitted");
        EXPECT_EQ(lines[i]["copies"], copies[i]);
        EXPECT_EQ(lines[i]["printer"], "XP-365B");
        // The digest is worked out from the bytes the transport received, so the journal entry is
        // tied to what was really sent.
        Orvane::Core::Sha256 digest;
        digest.Update(transport->calls[i].bytes);
        EXPECT_EQ(lines[i]["sha256"], digest.Final());
    }

    // Another flow has another run id.
    route.PrintCommands(Distinct(1), dispatcher);
    const std::string next = Journal().back()["job"];
    EXPECT_TRUE(next.ends_with("-1-1"));
    // The prefix and its dash take six characters, so the 12 digits of the run id start at
    // position 6.
    EXPECT_NE(next.substr(6, 12), first[1].str());
}

TEST_F(ZiverPrinterRouteFlowTest, IdenticalLabelsGoAsOneBitmapWithCopiesWithinTheCopyLimit)
{
    ZiverPrintCommandsRequest request = Distinct(20000);
    std::vector<std::pair<std::int32_t, std::int32_t>> batches;
    // With Batch set, one call supplies the bytes for a whole batch and the count goes into the
    // command as copies. The limit is then 9999 instead of 500, so 20000 splits into 9999, 9999
    // and 2.
    request.Batch = [&batches](std::int32_t start, std::int32_t count) {
        batches.push_back({start, count});
        return Of("PRINT 1," + std::to_string(count) + ";");
    };
    EXPECT_EQ(route.PrintCommands(request, dispatcher), (ZiverPrintCommandsResult {std::nullopt, 20000}));

    EXPECT_EQ(batches, (std::vector<std::pair<std::int32_t, std::int32_t>> {{0, 9999}, {9999, 9999}, {19998, 2}}));
    const auto lines = Journal();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0]["copies"], 9999);
    EXPECT_EQ(lines[2]["copies"], 2);
    // Batch starts are zero-based and job ids one-based: start 19998 with two labels becomes 19999
    // to 20000.
    EXPECT_TRUE(lines[2]["job"].get<std::string>().ends_with("-19999-20000"));
    EXPECT_EQ(transport->calls[2].bytes, "PRINT 1,2;");
}

TEST_F(ZiverPrinterRouteFlowTest, BatchesArePacedUntilAFifthOfThePreviousIsLeftToPrint)
{
    EXPECT_EQ(route.PrintCommands(Distinct(1234), dispatcher), (ZiverPrintCommandsResult {std::nullopt, 1234}));

    // 500 labels take 500 × 42 / 101.6 = 206.693 s; the next batch goes after 0.8 of that, and the
    // third 206.693 s later still, less a fifth of the printer's second batch.
    ASSERT_EQ(transport->calls.size(), 3U);
    // Seconds from the start of the manual clock to the given submission.
    const auto at = [this](std::size_t call) {
        return duration<double>(transport->calls[call].at - Start).count();
    };
    EXPECT_EQ(transport->calls[0].at, Start);
    EXPECT_NEAR(at(1), 165.3543, 1e-3);
    // Two batches would finish printing at 413.386 s; taking off a fifth of the second, 41.339 s,
    // leaves 372.047 s.
    EXPECT_NEAR(at(2), 372.0472, 1e-3);
    // Waits are cut into pauses of at most 3 s, which bounds how long a stop or a lost printer
    // goes unnoticed, and a pause of zero is never asked for.
    for (const system_clock::duration pause : sleeps) {
        EXPECT_GT(pause, system_clock::duration::zero());
        EXPECT_LE(pause, seconds(3));
    }
    // 165.354 s in 56 pauses (55 of 3 s and the rest), then 206.693 s in 69; the link is checked
    // after every pause and once more before every batch.
    EXPECT_EQ(sleeps.size(), 56U + 69U);
    EXPECT_EQ(linkChecks, 56 + 69 + 3);
    EXPECT_DOUBLE_EQ(route.PrintTime(500).count(), 500 * 42 / 101.6);
}

TEST_F(ZiverPrinterRouteFlowTest, AStopWhileWaitingEndsWithinOnePauseAndKeepsTheHandedCount)
{
    ZiverPrintCommandsRequest request = Distinct(1234);
    request.Stop = stop.get_token();
    // The stop comes during the second pause after the first batch. No third pause may follow, and
    // the 500 labels already handed over stay in the result.
    onSleep = [this] {
        if (sleeps.size() == 2) {
            stop.request_stop();
        }
    };
    EXPECT_EQ(route.PrintCommands(request, dispatcher), Ended(ZiverPrintProblemKind::Stopped, "печать остановлена", 500));
    EXPECT_EQ(sleeps.size(), 2U);
    EXPECT_EQ(transport->calls.size(), 1U);

    // A stop asked before the flow starts sends nothing.
    sleeps.clear();
    // The request holds the same token, which is still stopped, so this flow ends before its first
    // batch and the call count stays at 1.
    EXPECT_EQ(route.PrintCommands(request, dispatcher), Ended(ZiverPrintProblemKind::Stopped, "печать остановлена", 0));
    EXPECT_EQ(transport->calls.size(), 1U);
}

TEST_F(ZiverPrinterRouteFlowTest, ALostPrinterEndsTheFlowBeforeTheNextBatch)
{
    struct Row {
        int line;
        int lostAt;
        std::int32_t handed;
        std::size_t sent;
    };
    // Check 1 comes before the first batch. Check 10 follows the ninth pause, with 500 labels
    // handed over. The last row adds up to 128: one check before each of three batches, plus 56
    // and 69 pauses.
    const Row rows[] = {
        {__LINE__, 1, 0, 0},
        // During the pause before the second batch.
        {__LINE__, 10, 500, 1},
        // The check right before the third batch.
        {__LINE__, 1 + 56 + 1 + 69 + 1, 1000, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // The rows share one fixture, so the records they compare are reset here. The clock runs
        // on, yet a new flow does not wait for the batch of an earlier one.
        transport->calls.clear();
        linkChecks = 0;
        linkProblemAt = row.lostAt;
        EXPECT_EQ(route.PrintCommands(Distinct(1234), dispatcher),
            Ended(ZiverPrintProblemKind::PrinterLost, "нет связи с принтером", row.handed));
        EXPECT_EQ(transport->calls.size(), row.sent);
        // The flow must end at the first check that reports the loss, without asking again.
        EXPECT_EQ(linkChecks, row.lostAt);
    }
}

TEST_F(ZiverPrinterRouteFlowTest, ALabelThatCannotBeBuiltIsNamedByItsNumberInTheFlow)
{
    ZiverPrintCommandsRequest request = Distinct(1234);
    request.Offset = 7000;
    request.Label = [](std::int32_t index, bool) {
        // Index 501 lies in the second batch, so the first 500 labels are already handed over and
        // nothing of the second is sent. The message says 502: the index plus one, without the
        // offset of 7000.
        if (index == 501) {
            throw Tamsel::TamselError("RASTER_CAP", "ziver raster larger than the profile");
        }
        return Of("L;");
    };
    EXPECT_EQ(route.PrintCommands(request, dispatcher),
        Ended(ZiverPrintProblemKind::LabelNotPrepared,
            "не удалось подготовить этикетку 502: RASTER_CAP: ziver raster larger than the profile", 500));

    // In whole-batch mode the batch's first label is named.
    ZiverPrintCommandsRequest identical = Distinct(20000);
    identical.Batch = [](std::int32_t start, std::int32_t) {
        // The first batch succeeds; the second starts at 9999, hence label 10000 in the message. A
        // plain exception adds only its text, while a TamselError also puts its code in front.
        if (start > 0) {
            throw std::runtime_error("сцена не построена");
        }
        return Of("B;");
    };
    EXPECT_EQ(route.PrintCommands(identical, dispatcher),
        Ended(ZiverPrintProblemKind::LabelNotPrepared, "не удалось подготовить этикетку 10000: сцена не построена",
            9999));

    // Running out of memory is not a label's fault.
    request.Label = [](std::int32_t, bool) -> Bytes { throw std::bad_alloc(); };
    // This error must pass through PrintCommands instead of becoming a result that blames a label.
    EXPECT_THROW(route.PrintCommands(request, dispatcher), std::bad_alloc);
}

TEST_F(ZiverPrinterRouteFlowTest, AnUnknownDeliveryEndsTheFlowWithItsWording)
{
    // The second batch reaches the transport and then times out. Whether it arrived is unknown, so
    // it is not counted: the result stays at 500 and no further progress is reported.
    transport->failAt = 2;
    EXPECT_EQ(route.PrintCommands(Distinct(1234), dispatcher),
        Ended(ZiverPrintProblemKind::Undelivered, "не удалось передать принтеру: принтер не ответил за 30 секунд",
            500));
    EXPECT_EQ(progress, (std::vector<std::int32_t> {500}));
}

TEST_F(ZiverPrinterRouteFlowTest, AnInvalidBindingOrProfileIsRaisedToTheCaller)
{
    // Returns the code of the raised error, or none if the flow returned normally, so a missing
    // exception shows up as a plain mismatch. Problems with the route itself are thrown, unlike
    // those met while printing, which come back in the result.
    const auto codeOf = [this](const ZiverPrinterRoute& invalid) {
        try {
            invalid.PrintCommands(Distinct(3), dispatcher);
        } catch (const Tamsel::TamselError& error) {
            return error.Code();
        }
        return std::string("none");
    };
    ZiverPrinterProfile::Fields fields = Profile(58, 40).Values();
    // Building a profile with this resolution does not throw; it is refused only when the flow
    // runs. The route is built outside the try block, so an error raised earlier would not be
    // caught.
    fields.Dpi = 100;
    EXPECT_EQ(codeOf(ZiverPrinterRoute {"", "Без имени", Profile(58, 40), false}), "PRINTER_BINDING");
    EXPECT_EQ(codeOf(ZiverPrinterRoute {"XP-365B", "Xprinter", ZiverPrinterProfile(fields), false}), "PRINTER_PROFILE");
    // Both routes must be refused before a single byte is submitted.
    EXPECT_TRUE(transport->calls.empty());
}

}
