// What became of the raw job of an id, asked of a private cupsd printing to a socket listener: whole
// submissions, ids never sent, jobs whose creator was killed halfway, and a server that is not there.
#include "support/ChildProcess.h"
#include "support/CupsServerTest.h"
#include "support/TcpByteListener.h"
#include "support/UnreachableCupsServer.h"

#include "appcore/printing/SpoolerRawTransport.h"
#include "platform/spooler/CupsSpooler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Orvane::Platform::SpoolerJob;
using Orvane::Platform::SpoolerJobState;
using Tamsel::SpoolerJobFate;
using Tamsel::SpoolerRawTransport;
using Tamsel::ZiverPrinterBinding;
namespace ChildProcess = TestSupport::ChildProcess;

// Submits raw jobs to a private CUPS server, asks the transport by queue and job id what became of
// them, and compares the answers with the server's job list and the bytes at the listener. The id
// is the only tie between question and job, so jobs begun by another process can be asked about
// too. Asking may change the queue: Fate cancels a job left unfinished before it answers
// NotAccepted.
constexpr auto DeliveryWait = 30s;
const std::string FateCommands = "SIZE 58 mm,40 mm\r\nCLS\r\nPRINT 1,5\r\n";

// A view, not a copy: the text must outlive its use. A temporary such as a substr result lasts
// until the end of the full expression, long enough for the Write call it is passed to.
std::span<const std::byte> AsBytes(const std::string& text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

// Submit takes unsigned char where Write takes std::byte. The same lifetime rule holds for this
// view.
std::span<const unsigned char> AsUnsigned(const std::string& text)
{
    return std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

class SpoolerRawTransportFateCupsTest : public CupsServerTest {
protected:
    // Reads the jobs through a spooler of its own, so the check does not rest on transport_.
    static std::vector<SpoolerJob> JobsOf(const std::string& queue, const std::string& jobId)
    {
        return Orvane::Platform::CupsSpooler().Open(queue)->FindJobs(jobId);
    }

    SpoolerRawTransport transport_ {std::make_shared<Orvane::Platform::CupsSpooler>()};
};

TEST_F(SpoolerRawTransportFateCupsTest, ASubmittedJobIsAcceptedWithItsBytesUnchangedAndAnotherIdIsNot)
{
    TcpByteListener listener;
    Server().AddQueue("fate203", listener.SocketUri());

    transport_.Submit(ZiverPrinterBinding {"fate203"}, "auto-1a2b3c4d5e6f-1-10", AsUnsigned(FateCommands));

    EXPECT_EQ(listener.WaitForDelivery(0, DeliveryWait), FateCommands);
    EXPECT_EQ(transport_.Fate("fate203", "auto-1a2b3c4d5e6f-1-10"), SpoolerJobFate::Accepted);
    // Both ids begin with auto-1a2b3c4d5e6f-1, so this answer needs the whole id to be compared,
    // not a prefix.
    EXPECT_EQ(transport_.Fate("fate203", "auto-1a2b3c4d5e6f-11-20"), SpoolerJobFate::NotAccepted);
    Server().RemoveQueue("fate203");
}

TEST_F(SpoolerRawTransportFateCupsTest, AWaitingJobIsAcceptedUntilItIsWithdrawnBeforeItPrinted)
{
    Server().AddQueue("waiting203", "socket://127.0.0.1:9");
    // A stopped queue keeps the job waiting, which leaves time to ask about it and withdraw it.
    Server().StopQueue("waiting203");

    transport_.Submit(ZiverPrinterBinding {"waiting203"}, "auto-1a2b3c4d5e6f-1-10", AsUnsigned(FateCommands));
    EXPECT_EQ(transport_.Fate("waiting203", "auto-1a2b3c4d5e6f-1-10"), SpoolerJobFate::Accepted);

    ASSERT_TRUE(transport_.Withdraw("waiting203"));
    // The same question now gets the opposite answer, because the job was cancelled before any
    // printing began.
    EXPECT_EQ(transport_.Fate("waiting203", "auto-1a2b3c4d5e6f-1-10"), SpoolerJobFate::NotAccepted);
    Server().RemoveQueue("waiting203");
}

// Without the cancellation, cupsd would print a job whose document arrived whole by itself once its
// MultipleOperationTimeout passed, and abort the others.
TEST_F(SpoolerRawTransportFateCupsTest, AJobWhoseCreatorWasKilledHalfwayIsCancelledAndNeverPrints)
{
    // The points differ in what the server has by then: a job without a document, a part of the
    // document, or all of it in a job not yet closed.
    enum class KilledAt { AfterCreateJob, InTheMiddleOfTheDocument, BeforeCloseJob };
    const std::vector<KilledAt> points {KilledAt::AfterCreateJob, KilledAt::InTheMiddleOfTheDocument, KilledAt::BeforeCloseJob};
    for (const KilledAt point : points) {
        SCOPED_TRACE(static_cast<int>(point));
        // Gives died0, died1 and died2, a separate queue for each point.
        const std::string queue = "died" + std::to_string(static_cast<int>(point));
        TcpByteListener listener;
        Server().AddQueue(queue, listener.SocketUri());

        // The printer object is still open when pause() is called, so the kill leaves no chance
        // for EndJob or an orderly close.
        ChildProcess::Paused creator([&](const std::function<void()>& pause) {
            const std::unique_ptr<Orvane::Platform::SpoolerPrinter> printer = Orvane::Platform::CupsSpooler().Open(queue);
            printer->StartJob(SpoolerRawTransport::DocumentName, 1, "auto-1a2b3c4d5e6f-1-10");
            if (point != KilledAt::AfterCreateJob) {
                printer->StartPage();
                // The first 20 of 34 bytes, a cut inside the CLS command; the later point adds the
                // other 14.
                printer->Write(AsBytes(FateCommands.substr(0, 20)));
            }
            if (point == KilledAt::BeforeCloseJob) {
                printer->Write(AsBytes(FateCommands.substr(20)));
                printer->EndPage();
            }
            pause();
        });
        ASSERT_TRUE(creator.WaitUntilReached());
        EXPECT_EQ(creator.Kill(), ChildProcess::Killed);

        EXPECT_EQ(transport_.Fate(queue, "auto-1a2b3c4d5e6f-1-10"), SpoolerJobFate::NotAccepted);
        // The job must still be listed, as cancelled: Fate has ended it on the server and not
        // merely reported it.
        const std::vector<SpoolerJob> jobs = JobsOf(queue, "auto-1a2b3c4d5e6f-1-10");
        ASSERT_EQ(jobs.size(), 1U);
        EXPECT_EQ(jobs[0].State, SpoolerJobState::Cancelled);
        // Asking again finds the cancelled job and must give the same answer.
        EXPECT_EQ(transport_.Fate(queue, "auto-1a2b3c4d5e6f-1-10"), SpoolerJobFate::NotAccepted);

        // The next job is the first the printer gets.
        transport_.Submit(ZiverPrinterBinding {queue}, "auto-1a2b3c4d5e6f-11-20", AsUnsigned("PRINT 2"));
        // Delivery 0 is the first the listener received, so any bytes from the killed job would
        // show up here.
        EXPECT_EQ(listener.WaitForDelivery(0, DeliveryWait), "PRINT 2");
        Server().RemoveQueue(queue);
    }
}

TEST_F(SpoolerRawTransportFateCupsTest, AServerThatIsNotThereLeavesTheFateUnknown)
{
    Server().AddQueue("unasked203", "socket://127.0.0.1:9");
    {
        const UnreachableCupsServer unreachable;
        // The queue exists, but the server cannot be asked. NotAccepted would claim knowledge that
        // nobody has.
        EXPECT_EQ(transport_.Fate("unasked203", "auto-1a2b3c4d5e6f-1-10"), SpoolerJobFate::Unknown);
    }
    // Once the block ends the same transport gets a real answer, so the earlier failure was not
    // remembered.
    EXPECT_EQ(transport_.Fate("unasked203", "auto-1a2b3c4d5e6f-1-10"), SpoolerJobFate::NotAccepted);
    Server().RemoveQueue("unasked203");
}

}
