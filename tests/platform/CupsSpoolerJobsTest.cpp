/*
 * Sends raw jobs through a printer opened on a private cupsd and compares the bytes that reach a
 * TCP listener or a file with those written. The tests add a queue, open it, run a job with Print
 * or step by step, and then check the delivery and the state the server reports. Deliveries are
 * numbered from 0 per listener, so a job that should never have arrived would shift the numbers
 * and fail the comparison. The remaining cases cover queues that vanish before or after opening,
 * and deleting jobs that are started, cut off, finished or unknown.
 */
#include "CupsJobTestSupport.h"

#include "support/CupsServerTest.h"
#include "support/Files.h"
#include "support/TcpByteListener.h"

#include "platform/spooler/CupsSpooler.h"

#include <gtest/gtest.h>

#include <cups/ipp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

using namespace Orvane::Platform;
using namespace CupsJobTestSupport;
using TestSupport::ReadFile;

namespace {

class CupsSpoolerJobsTest : public CupsServerTest {};

}

TEST_F(CupsSpoolerJobsTest, RawJobDeliversExactlyItsBytesUnderItsName)
{
    TcpByteListener listener;
    Server().AddQueue("label203", listener.SocketUri());
    CupsSpooler spooler;

    const std::string small = Pattern(256);
    // One MiB and 17 bytes. In chunks of 65521 that makes 16 full writes and a last one of 257
    // bytes.
    const std::string large = Pattern(1024 * 1024 + 17);
    {
        // The block closes the printer before its queue is removed.
        const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("label203");
        EXPECT_EQ(printer->Queue(), "label203");
        const int first = Print(*printer, small, small.size());
        EXPECT_GT(first, 0);
        EXPECT_EQ(listener.WaitForDelivery(0, DeliveryWait), small);
        const PrivateCupsServer::Job job = Server().WaitUntilFinished(first);
        EXPECT_EQ(job.Name, "Ziver Quorin");
        EXPECT_EQ(job.State, IPP_JSTATE_COMPLETED);

        // Uneven chunks, so that no chunk boundary falls on a block of the transfer.
        Print(*printer, large, 65521);
        EXPECT_EQ(listener.WaitForDelivery(1, DeliveryWait), large);
    }
    Server().RemoveQueue("label203");
}

TEST_F(CupsSpoolerJobsTest, FileDeviceReceivesTheBytes)
{
    const std::string output = Server().Folder() + "/label.prn";
    Server().AddFileQueue("filed", output);
    CupsSpooler spooler;
    const std::string bytes = Pattern(4000);

    const int jobId = Print(*spooler.Open("filed"), bytes, 1000);

    // The file is read only once the job has completed; before that the backend might still be
    // writing it.
    EXPECT_EQ(Server().WaitUntilFinished(jobId).State, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(ReadFile(output), bytes);
    Server().RemoveQueue("filed");
}

TEST_F(CupsSpoolerJobsTest, VanishedQueueFails)
{
    CupsSpooler spooler;
    Server().AddQueue("gone", "file:///dev/null");
    Server().RemoveQueue("gone");
    // Open itself asks the server about the queue, so a missing one fails here and not at the
    // first job.
    EXPECT_EQ(Failure([&] { spooler.Open("gone"); }),
        std::make_pair(std::string("принтер не открылся"), static_cast<int>(IPP_STATUS_ERROR_NOT_FOUND)));

    // Removed after it was opened: the job is refused.
    Server().AddQueue("going", "file:///dev/null");
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("going");
    Server().RemoveQueue("going");
    // The status is the same as above, but the step text names the start of the job, because Open
    // had already succeeded.
    EXPECT_EQ(Failure([&] { printer->StartJob("Ziver Quorin"); }),
        std::make_pair(std::string("задание не началось"), static_cast<int>(IPP_STATUS_ERROR_NOT_FOUND)));
}

TEST_F(CupsSpoolerJobsTest, StartedJobIsDeletedAndTheQueueStaysUsable)
{
    TcpByteListener listener;
    Server().AddQueue("cancel203", listener.SocketUri());
    CupsSpooler spooler;
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("cancel203");

    // This job is deleted before it has any document at all.
    const int started = printer->StartJob("Ziver Quorin");
    EXPECT_EQ(printer->DeleteJob(started).Outcome, JobDeletion::Deleted);
    EXPECT_EQ(Server().FindJob(started).State, IPP_JSTATE_CANCELED);

    // Cut off in the middle of its data.
    const int cut = printer->StartJob("Ziver Quorin");
    printer->StartPage();
    printer->Write(AsBytes(Pattern(5000)));
    // No EndPage or EndJob comes before the Abort: the page is still open when the data stops, and
    // the job can be deleted all the same.
    printer->Abort();
    EXPECT_EQ(printer->DeleteJob(cut).Outcome, JobDeletion::Deleted);
    EXPECT_EQ(Server().FindJob(cut).State, IPP_JSTATE_CANCELED);

    // Only the whole job reaches the printer.
    const std::string bytes = Pattern(300);
    Print(*printer, bytes, bytes.size());
    EXPECT_EQ(listener.WaitForDelivery(0, DeliveryWait), bytes);
    Server().RemoveQueue("cancel203");
}

TEST_F(CupsSpoolerJobsTest, FinishedOrUnknownJobIsNoLongerKnown)
{
    TcpByteListener listener;
    Server().AddQueue("done203", listener.SocketUri());
    CupsSpooler spooler;
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("done203");

    const int jobId = Print(*printer, Pattern(100), 100);
    // An assertion, because deleting a job that is still running would give Deleted and make the
    // checks below meaningless.
    ASSERT_EQ(Server().WaitUntilFinished(jobId).State, IPP_JSTATE_COMPLETED);

    const JobDeletionResult finished = printer->DeleteJob(jobId);
    EXPECT_EQ(finished.Outcome, JobDeletion::NoLongerKnown);
    // The server still remembers the finished job but can no longer cancel it, hence "not
    // possible" and not "not found". Both cases give the same outcome.
    EXPECT_EQ(finished.Status.Code, static_cast<int>(IPP_STATUS_ERROR_NOT_POSSIBLE));
    // cupsd numbers its jobs upwards, so an id 1000 higher has not been given out yet.
    EXPECT_EQ(printer->DeleteJob(jobId + 1000).Outcome, JobDeletion::NoLongerKnown);
    Server().RemoveQueue("done203");
}
