// Jobs of documents of a format on the private cupsd: what reaches the device through pass-through
// queues, copies, refusing and stopped queues, and a document cut off half-way.
#include "CupsJobTestSupport.h"

#include "support/CupsServerTest.h"
#include "support/TcpByteListener.h"

#include "platform/spooler/CupsSpooler.h"

#include <gtest/gtest.h>

#include <cups/ipp.h>

#include <stdexcept>

using namespace Orvane::Platform;
using namespace CupsJobTestSupport;
using namespace std::chrono_literals;

namespace {

constexpr const char* CupsRaster = "application/vnd.cups-raster";

class CupsSpoolerDocumentsTest : public CupsServerTest {
protected:
    // A queue whose driver hands documents of the format to the device unchanged.
    static void AddPassThroughQueue(const std::string& name, const std::string& deviceUri, const std::string& format)
    {
        // The pass-through filter is the only one the PPD names, so the queue takes this format
        // alone; the refusal test below depends on that.
        PrivateCupsServer::Ppd ppd;
        ppd.Filters = {PrivateCupsServer::Ppd::PassThrough(format)};
        Server().AddPpdQueue(name, deviceUri, ppd);
    }
};

// The start of a stream of the format and bytes that no filter would leave alone.
std::string DocumentOf(std::string_view start)
{
    // 300 bytes cover all 256 values and then 0 to 43 again, so NULs, line ends and high bytes all
    // have to survive the way to the device.
    return std::string(start) + Pattern(300);
}

const std::string CupsRasterDocument = DocumentOf("RaS3");

}

TEST_F(CupsSpoolerDocumentsTest, DocumentOfAFormatReachesThePassThroughDeviceUnchanged)
{
    CupsSpooler spooler;
    // The PWG row gives its length explicitly: 13 letters and digits plus the NUL make 14. Without
    // the length the string_view would stop before the NUL.
    const struct {
        std::string format;
        std::string document;
    } rows[] = {
        {CupsRaster, CupsRasterDocument},
        {"image/pwg-raster", DocumentOf(std::string_view("RaS2PwgRaster\0", 14))},
        {"application/pdf", DocumentOf("%PDF-1.7\n")},
    };
    for (const auto& [format, document] : rows) {
        SCOPED_TRACE(format);
        // Each row gets its own listener, so delivery 0 is that row's document. The queue name is
        // reused, which is why the queue is removed at the end of each pass.
        TcpByteListener listener;
        AddPassThroughQueue("pass", listener.SocketUri(), format);

        // The CUPS raster document is 304 bytes, so it goes out as writes of 97, 97, 97 and 13
        // bytes. The device must still see one unbroken document.
        const int jobId = Print(*spooler.Open("pass"), document, 97, format);

        EXPECT_EQ(listener.WaitForDelivery(0, DeliveryWait), document);
        EXPECT_EQ(Server().WaitUntilFinished(jobId).State, IPP_JSTATE_COMPLETED);
        Server().RemoveQueue("pass");
    }
}

TEST_F(CupsSpoolerDocumentsTest, CopiesReachTheJob)
{
    TcpByteListener listener;
    AddPassThroughQueue("copies", listener.SocketUri(), CupsRaster);
    CupsSpooler spooler;
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("copies");
    const std::string& document = CupsRasterDocument;

    const int three = Print(*printer, document, document.size(), CupsRaster, 3);
    EXPECT_EQ(Server().FindJob(three).Copies, 3);
    // A driver that converts nothing leaves the copies to the backend, which sends the whole
    // document once for each.
    EXPECT_EQ(listener.WaitForDelivery(0, DeliveryWait), document + document + document);

    // One copy is the queue's own default: the job names none.
    const int one = Print(*printer, document, document.size(), CupsRaster);
    EXPECT_EQ(Server().FindJob(one).Copies, 0);
    // The three copies above arrived together as delivery 0, so this job is delivery 1.
    EXPECT_EQ(listener.WaitForDelivery(1, DeliveryWait), document);

    // A copy count of zero is a caller's mistake and throws std::invalid_argument, not the
    // SpoolerError that stands for a server's refusal.
    EXPECT_THROW(printer->StartJob("Ziver Quorin", 0), std::invalid_argument);
    Server().RemoveQueue("copies");
}

TEST_F(CupsSpoolerDocumentsTest, FormatTheQueueDoesNotTakeIsRefusedWhenTheDocumentEnds)
{
    TcpByteListener listener;
    AddPassThroughQueue("narrow", listener.SocketUri(), CupsRaster);
    CupsSpooler spooler;
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("narrow");
    // The job starts without trouble because no format has been named yet; the format first
    // appears in StartDocument.
    const int jobId = printer->StartJob("Ziver Quorin");

    // cupsd reads the whole document before it answers the request.
    printer->StartDocument("application/x-ziver-unknown");
    printer->Write(AsBytes(Pattern(100)));
    EXPECT_EQ(Failure([&] { printer->EndPage(); }),
        std::make_pair(std::string("страница не завершилась"), static_cast<int>(IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED)));
    // The refused document leaves its job behind on the server, so the caller still has to delete
    // it by the id from StartJob.
    EXPECT_EQ(printer->DeleteJob(jobId).Outcome, JobDeletion::Deleted);
    Server().RemoveQueue("narrow");
}

TEST_F(CupsSpoolerDocumentsTest, QueueThatRejectsJobsFailsTheStart)
{
    TcpByteListener listener;
    AddPassThroughQueue("rejecting", listener.SocketUri(), CupsRaster);
    // Rejecting jobs does not hide the queue: Open below still succeeds, and the refusal comes
    // from StartJob.
    Server().RejectJobs("rejecting");
    CupsSpooler spooler;
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("rejecting");

    EXPECT_EQ(Failure([&] { printer->StartJob("Ziver Quorin", 2); }),
        std::make_pair(std::string("задание не началось"), static_cast<int>(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)));
    Server().RemoveQueue("rejecting");
}

TEST_F(CupsSpoolerDocumentsTest, StoppedQueueHoldsTheJobUntilStarted)
{
    TcpByteListener listener;
    AddPassThroughQueue("stopped", listener.SocketUri(), CupsRaster);
    Server().StopQueue("stopped");
    CupsSpooler spooler;
    const std::string& document = CupsRasterDocument;

    // Print ends the job before the queue is started again. The job is therefore complete and
    // pending when checked, not held for more data.
    const int jobId = Print(*spooler.Open("stopped"), document, document.size(), CupsRaster);

    EXPECT_EQ(Server().FindJob(jobId).State, IPP_JSTATE_PENDING);
    // The absence of a delivery can only be shown by waiting it out, so this wait is short: every
    // passing run spends the full half second here.
    EXPECT_EQ(listener.WaitForDelivery(0, 500ms), std::nullopt);
    Server().StartQueue("stopped");
    EXPECT_EQ(listener.WaitForDelivery(0, DeliveryWait), document);
    EXPECT_EQ(Server().WaitUntilFinished(jobId).State, IPP_JSTATE_COMPLETED);
    Server().RemoveQueue("stopped");
}

TEST_F(CupsSpoolerDocumentsTest, DocumentCutOffHalfWayIsDeletedAndTheNextArrives)
{
    TcpByteListener listener;
    AddPassThroughQueue("cut", listener.SocketUri(), CupsRaster);
    CupsSpooler spooler;
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("cut");
    const std::string& document = CupsRasterDocument;

    const int cut = printer->StartJob("Ziver Quorin", 2);
    printer->StartDocument(CupsRaster);
    // Half of 304 bytes is 152: the format's opening bytes are there, but the document is
    // incomplete.
    printer->Write(AsBytes(std::string_view(document).substr(0, document.size() / 2)));
    // Abort gives up the transfer without EndPage or EndJob. The job itself is removed by the
    // DeleteJob that follows, after which the server still lists it, as cancelled.
    printer->Abort();
    EXPECT_EQ(printer->DeleteJob(cut).Outcome, JobDeletion::Deleted);
    EXPECT_EQ(Server().FindJob(cut).State, IPP_JSTATE_CANCELED);

    // Only the whole document reaches the device, as the first delivery.
    const int whole = Print(*printer, document, 64, CupsRaster);
    EXPECT_EQ(listener.WaitForDelivery(0, DeliveryWait), document);
    EXPECT_EQ(Server().WaitUntilFinished(whole).State, IPP_JSTATE_COMPLETED);
    Server().RemoveQueue("cut");
}
