// The raw transport over a fake spooler: the order of the spooler calls, failures raised as they
// came, cancellation of a started job, the bounded wait with lingering, and withdrawal.
#include "FakePrintSpooler.h"

#include "appcore/printing/SpoolerRawTransport.h"
#include "appcore/printing/SubmissionErrors.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Orvane::Platform::JobDeletion;
using Orvane::Platform::SpoolerError;
using Step = FakePrintSpooler::Step;
using Tamsel::SpoolerRawTransport;
using Tamsel::ZiverPrinterBinding;
using Calls = std::vector<std::string>;

// Drives SpoolerRawTransport over a fake spooler that records its calls, and checks their order,
// the bytes written and the failures raised. Submit opens the queue, writes the stream as one page
// of one job and closes. The transport remembers started jobs that it has not seen cancelled, and
// Withdraw opens the queue again to delete them. Submit waits a limited time; work that outlasts
// it is kept by ZiverPrinterTransports under the queue's name, where the tests take it over.
constexpr const char* Batch = "auto-1a2b3c4d5e6f-1-10";
// The job starts under the batch's id.
const std::string Started = std::string("StartJob Ziver Quorin as ") + Batch;

// Copies by iterators, so zero bytes inside the text are kept.
std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The failure text and kind name that Submit raised; empty when it returned.
std::pair<std::string, std::string> SubmitFailure(
    SpoolerRawTransport& transport, const std::string& queue, const std::vector<unsigned char>& bytes)
{
    try {
        transport.Submit(ZiverPrinterBinding {queue}, Batch, bytes);
    } catch (const std::exception& failure) {
        // The kind is the name from FailureKindName, not the C++ type: a SpoolerError appears as
        // IOException, an expired wait as TimeoutException.
        return {failure.what(), Tamsel::FailureKindName(failure)};
    }
    return {};
}

TEST(SpoolerRawTransport, HandsTheWholeStreamToOneRawJobAndKeepsItsId)
{
    auto spooler = std::make_shared<FakePrintSpooler>();
    SpoolerRawTransport transport(spooler);
    // The explicit length is needed because a plain literal would end at its first zero. 18
    // characters, a zero, 0xff and the literal's closing zero make 21; with 4000 more the stream
    // is 4021 bytes.
    const std::string commands = std::string("SIZE 58 mm,40 mm\r\n\0\xff", 21) + std::string(4000, 'x');

    transport.Submit(ZiverPrinterBinding {"XP-365B"}, Batch, Bytes(commands));

    const FakePrintSpooler::Record record = spooler->Recorded();
    // The whole stream goes in a single Write, not in pieces.
    EXPECT_EQ(record.calls,
        (Calls {"Open XP-365B", Started, "StartPage", "Write 4021", "EndPage", "EndJob", "Close"}));
    EXPECT_EQ(record.written, commands);

    // The handed-over job may still wait in the queue, so Withdraw deletes it.
    EXPECT_TRUE(transport.Withdraw("XP-365B"));
    EXPECT_EQ(spooler->Recorded().calls.back(), "Close");
    // Withdraw opens the queue, deletes and closes, so the deletion is the last call but one.
    EXPECT_EQ(spooler->Recorded().calls.at(spooler->Recorded().calls.size() - 2), "DeleteJob 41");
}

TEST(SpoolerRawTransport, AnInvalidBindingReachesNoSpooler)
{
    auto spooler = std::make_shared<FakePrintSpooler>();
    SpoolerRawTransport transport(spooler);
    try {
        transport.Submit(ZiverPrinterBinding {""}, Batch, Bytes("PRINT 1"));
        // Reached only if Submit returns; without it a missing exception would pass unnoticed.
        FAIL() << "an empty queue name was taken";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "PRINTER_BINDING");
    }
    // The binding is checked before the spooler is touched, so not even an Open is recorded.
    EXPECT_TRUE(spooler->Recorded().calls.empty());
    EXPECT_THROW(SpoolerRawTransport(nullptr), std::invalid_argument);
}

TEST(SpoolerRawTransport, EachFailedStepIsRaisedAsItCameAndAStartedJobIsCancelled)
{
    struct Case {
        Step step;
        std::string text;
        Calls calls;
        // Whether the job stays for Withdraw.
        bool kept;
    };
    // The failed step decides the cleanup. Without a started job nothing is cancelled: a failed
    // Open ends there, a failed StartJob only closes. From StartPage to EndPage the job is aborted
    // and deleted before the close.
    const std::vector<Case> cases {
        {Step::Open, "принтер не открылся", {"Open Q"}, false},
        {Step::StartJob, "задание не началось", {"Open Q", Started, "Close"}, false},
        {Step::StartPage, "страница не началась",
            {"Open Q", Started, "StartPage", "Abort", "DeleteJob 41", "Close"}, false},
        {Step::Write, "данные не приняты",
            {"Open Q", Started, "StartPage", "Write 7", "Abort", "DeleteJob 41", "Close"}, false},
        {Step::EndPage, "страница не завершилась",
            {"Open Q", Started, "StartPage", "Write 7", "EndPage", "Abort", "DeleteJob 41", "Close"},
            false},
        // The page was complete: the job is not cancelled and may still print.
        {Step::EndJob, "задание не завершилось",
            {"Open Q", Started, "StartPage", "Write 7", "EndPage", "EndJob", "Close"}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        auto spooler = std::make_shared<FakePrintSpooler>();
        spooler->Fail(row.step);
        SpoolerRawTransport transport(spooler);

        // The text must be that of the failed step itself, not of the cleanup after it.
        EXPECT_EQ(SubmitFailure(transport, "Q", Bytes("PRINT 1")), std::make_pair(row.text, std::string("IOException")));
        EXPECT_EQ(spooler->Recorded().calls, row.calls);

        // Withdraw opens the queue only if it remembers a job there, so the count of opens shows
        // whether one was kept: one more for a failed EndJob, none for the rest.
        const int opened = spooler->Recorded().opened;
        EXPECT_TRUE(transport.Withdraw("Q"));
        EXPECT_EQ(spooler->Recorded().opened, opened + (row.kept ? 1 : 0));
    }
}

TEST(SpoolerRawTransport, AJobTheSpoolerRefusesToCancelStaysForWithdraw)
{
    auto spooler = std::make_shared<FakePrintSpooler>();
    spooler->Fail(Step::Write);
    // The cancellation that Submit tries after the failed Write is refused, so job 41 may still be
    // in the queue and has to be remembered.
    spooler->AnswerDelete(41, JobDeletion::Refused);
    SpoolerRawTransport transport(spooler);
    // The caller still sees the failed Write, not the refused cancellation.
    EXPECT_EQ(SubmitFailure(transport, "Q", Bytes("PRINT 1")).first, "данные не приняты");

    // Refused again, so Withdraw reports false and keeps the job; the next call can then succeed.
    EXPECT_FALSE(transport.Withdraw("Q"));
    spooler->AnswerDelete(41, JobDeletion::Deleted);
    EXPECT_TRUE(transport.Withdraw("Q"));
}

TEST(SpoolerRawTransport, WithdrawWithoutStartedJobsOpensNothing)
{
    auto spooler = std::make_shared<FakePrintSpooler>();
    // Open would fail, so true below is only possible if Withdraw does not try it.
    spooler->Fail(Step::Open);
    SpoolerRawTransport transport(spooler);
    EXPECT_TRUE(transport.Withdraw("Q"));
    EXPECT_TRUE(spooler->Recorded().calls.empty());
}

TEST(SpoolerRawTransport, WithdrawFailsWhileTheQueueDoesNotOpenAndKeepsTheJobs)
{
    auto spooler = std::make_shared<FakePrintSpooler>();
    SpoolerRawTransport transport(spooler);
    transport.Submit(ZiverPrinterBinding {"Q"}, "run-1", Bytes("PRINT 1"));

    spooler->Fail(Step::Open);
    // With the queue out of reach nothing is known about the job, so it must not be forgotten.
    EXPECT_FALSE(transport.Withdraw("Q"));

    spooler->Fail(Step::Open, false);
    EXPECT_TRUE(transport.Withdraw("Q"));
    // The job from before the failed attempt is the one deleted.
    EXPECT_EQ(spooler->Recorded().calls.at(spooler->Recorded().calls.size() - 2), "DeleteJob 41");
}

TEST(SpoolerRawTransport, APrintedJobCountsAsWithdrawn)
{
    auto spooler = std::make_shared<FakePrintSpooler>();
    SpoolerRawTransport transport(spooler);
    // The fake numbers the two jobs 41 and 42.
    transport.Submit(ZiverPrinterBinding {"Q"}, "run-1", Bytes("PRINT 1"));
    transport.Submit(ZiverPrinterBinding {"Q"}, "run-2", Bytes("PRINT 2"));
    spooler->AnswerDelete(41, JobDeletion::NoLongerKnown);
    spooler->AnswerDelete(42, JobDeletion::Refused);

    // Job 41 is gone from the queue and counts as done; the refusal for 42 alone makes the result
    // false.
    EXPECT_FALSE(transport.Withdraw("Q"));
    // Only the refused job is tried again.
    spooler->AnswerDelete(42, JobDeletion::Deleted);
    EXPECT_TRUE(transport.Withdraw("Q"));
    const Calls calls = spooler->Recorded().calls;
    // Job 41 was dropped after the first Withdraw, while 42 was asked for in both.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DeleteJob 41"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DeleteJob 42"), 2);
}

TEST(SpoolerRawTransport, ASpoolerThatHangsOutlivesTheWaitAndLingersForItsQueue)
{
    auto spooler = std::make_shared<FakePrintSpooler>();
    // Write blocks until Release is called, far beyond the 50 ms that this transport waits.
    spooler->Hang(Step::Write);
    auto transport = std::make_unique<SpoolerRawTransport>(spooler, 50ms);

    std::vector<unsigned char> bytes = Bytes("PRINT 1,5\r\n");
    // The text is fixed and names 30 s, whatever wait the transport was given.
    EXPECT_EQ(SubmitFailure(*transport, "Hanging Queue", bytes),
        std::make_pair(std::string("the spooler did not take the labels within 30 s; they may or may not have been queued"),
            std::string("TimeoutException")));

    // The work owns what it needs: the caller's buffer and the transport may go.
    bytes.assign(bytes.size(), 0);
    // Taken in small letters although submitted as "Hanging Queue": the lookup ignores case.
    std::optional<Tamsel::PendingSubmission> lingering = Tamsel::ZiverPrinterTransports::TakeLingering("hanging queue");
    ASSERT_TRUE(lingering.has_value());
    EXPECT_FALSE(lingering->Finished());
    // Has to return while Write still hangs. Were the destructor to wait for the work, the Release
    // below would not be reached.
    transport.reset();

    spooler->Release();
    // The work runs on another thread; the record is complete only once it has finished.
    lingering->Wait();
    // The buffer was overwritten with zeros before the release, so these bytes come from the
    // work's own copy.
    EXPECT_EQ(spooler->Recorded().written, "PRINT 1,5\r\n");
    EXPECT_EQ(spooler->Recorded().calls.back(), "Close");
}

// The program's end is no cut in the middle of a job: it waits for the spooler call to finish.
TEST(SpoolerRawTransport, TheProgramsEndWaitsForASubmissionThatOutlivedItsWait)
{
    auto spooler = std::make_shared<FakePrintSpooler>();
    spooler->Hang(Step::Write);
    // Declared outside the block so that it can be examined after the services are gone.
    std::optional<Tamsel::PendingSubmission> lingering;
    {
        // Declared first, so destroyed last: lateSpooler is joined, having released the spooler,
        // then the transport goes, and then the services end, which has to wait for the remaining
        // work.
        const Orvane::Core::ScopedServices services;
        SpoolerRawTransport transport(spooler, 50ms);
        EXPECT_EQ(SubmitFailure(transport, "Ending Queue", Bytes("PRINT 1,5\r\n")).second, "TimeoutException");
        // Taking the submission over does not excuse the services from waiting for it.
        lingering = Tamsel::ZiverPrinterTransports::TakeLingering("Ending Queue");
        const std::jthread lateSpooler([&spooler] {
            std::this_thread::sleep_for(50ms);
            spooler->Release();
        });
    }
    ASSERT_TRUE(lingering.has_value());
    // Checked without a Wait, so only the end of the block can have let the work finish.
    EXPECT_TRUE(lingering->Finished());
    EXPECT_EQ(spooler->Recorded().written, "PRINT 1,5\r\n");
    EXPECT_EQ(spooler->Recorded().calls.back(), "Close");
}

TEST(SpoolerRawTransport, AFailureWithinTheWaitDoesNotLinger)
{
    auto spooler = std::make_shared<FakePrintSpooler>();
    spooler->Fail(Step::Open);
    // The wait is long enough for the failure to arrive within it, so Submit raises the spooler's
    // own error instead of a timeout.
    SpoolerRawTransport transport(spooler, 5s);
    EXPECT_EQ(SubmitFailure(transport, "Failing Queue", Bytes("x")).second, "IOException");
    // The work ended together with Submit, so there is nothing to take over.
    EXPECT_FALSE(Tamsel::ZiverPrinterTransports::TakeLingering("Failing Queue").has_value());
}

}
