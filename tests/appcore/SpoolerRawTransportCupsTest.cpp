// Raw label jobs end to end: the dispatcher, the CUPS transport and a private cupsd printing to a
// socket listener; stopped, rejecting, unreachable and vanished queues.
#include "support/CupsServerTest.h"
#include "support/TcpByteListener.h"
#include "ZiverPrintSamples.h"

#include "appcore/printers/PrinterCatalog.h"
#include "appcore/printers/PrinterLink.h"
#include "appcore/printers/SpoolerPrinters.h"
#include "appcore/printing/SpoolerRawTransport.h"
#include "appcore/printing/ZiverPrintDispatcher.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "platform/spooler/CupsSpooler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace ZiverPrintSamples;
using Tamsel::ZiverPrintDispatcher;
using Tamsel::ZiverPrintOutcome;
using Tamsel::ZiverPrintState;
using Tamsel::ZiverPrinterBinding;

// Sends a sample label job through the dispatcher to a queue on a private CUPS server and compares
// the returned outcome with what the listener, the server's job count and the printer link show.
// The dispatcher tests add a queue, dispatch under a run id and remove the queue at the end. They
// share one transport with the dispatcher, so a test can withdraw what the dispatcher submitted.
// The last test goes through PrinterCatalog's static calls instead.
const std::string Commands = "SIZE 58 mm,40 mm\r\nCLS\r\nPRINT 1,5\r\n";

class SpoolerRawTransportCupsTest : public CupsServerTest {
protected:
    // One dispatcher per run, over the transport the program makes.
    ZiverPrintOutcome Dispatch(const std::string& queue, const std::string& jobId)
    {
        // The approval is made from the same job and binding that are dispatched.
        const ZiverPrinterBinding binding {queue};
        const Tamsel::ZiverPrintJob job = Job(jobId);
        return dispatcher_.Dispatch(job, binding, ApprovalFor(job, binding));
    }

    // Asks the server anew through its own spooler object, independent of transport_. States and
    // list are two separate requests, so a queue missing from the states is checked with nullopt;
    // one missing from the list gives a default result.
    static Tamsel::PrinterLinkResult Link(const std::string& queue)
    {
        Orvane::Platform::CupsSpooler spooler;
        const Tamsel::PrinterQueueStates states = Tamsel::SpoolerPrinters::States(spooler);
        for (const Orvane::Print::PrinterDescription& printer : Tamsel::SpoolerPrinters::List(spooler)) {
            if (printer.Queue() == queue) {
                const auto state = states.find(queue);
                return Tamsel::PrinterLink::Check(
                    printer, state == states.end() ? std::nullopt : std::optional(state->second), true);
            }
        }
        return {};
    }

    // Must stay declared before dispatcher_: members are initialised in order of declaration, and
    // the dispatcher copies this pointer.
    std::shared_ptr<Tamsel::SpoolerRawTransport> transport_ = Tamsel::ZiverPrinterTransports::Create();
    ZiverPrintDispatcher dispatcher_ {transport_, std::nullopt};
};

// The failure kind is left at its default, so comparing with this also demands that no failure was
// recorded.
const ZiverPrintOutcome Submitted {ZiverPrintState::Submitted, "handed to the queue; physical result not verified"};

TEST_F(SpoolerRawTransportCupsTest, TheExactBytesReachThePrinter)
{
    TcpByteListener listener;
    Server().AddQueue("xp365b", listener.SocketUri());

    EXPECT_EQ(Dispatch("xp365b", "run-0123456789ab-1-1"), Submitted);
    // Submitted only says that the queue took the job. Printing goes on after Dispatch returns,
    // hence the wait for the first delivery.
    EXPECT_EQ(listener.WaitForDelivery(0, 30s), Commands);
    EXPECT_EQ(Link("xp365b").State, Tamsel::PrinterLinkState::Ready);
    Server().RemoveQueue("xp365b");
}

TEST_F(SpoolerRawTransportCupsTest, AStoppedQueueHoldsTheJobUntilItIsWithdrawn)
{
    TcpByteListener listener;
    Server().AddQueue("paused", listener.SocketUri());
    // Stopped before the dispatch, so the job cannot leave the queue before it is counted.
    Server().StopQueue("paused");

    EXPECT_EQ(Dispatch("paused", "run-0123456789ab-2-1"), Submitted);
    EXPECT_EQ(PrivateCupsServer::Jobs("paused"), 1);
    EXPECT_EQ(Link("paused").Short, "остановлен");

    EXPECT_TRUE(transport_->Withdraw("paused"));
    EXPECT_EQ(PrivateCupsServer::Jobs("paused"), 0);
    // An absence can only be watched for a while. The job count is already 0, so a short wait is
    // enough.
    EXPECT_FALSE(listener.WaitForDelivery(0, 200ms).has_value());
    Server().RemoveQueue("paused");
}

TEST_F(SpoolerRawTransportCupsTest, AClosedPortTakesTheJobButTheLinkSaysItIsClosed)
{
    // The listener lives only in the inner block. Its address outlives it, and the queue then
    // points to a port where it no longer listens.
    std::string deviceUri;
    {
        const TcpByteListener gone;
        deviceUri = gone.SocketUri();
    }
    Server().AddQueue("closed", deviceUri);

    // The server takes the job without reaching the printer, so the outcome is the same as for a
    // working one; only the link shows the difference.
    EXPECT_EQ(Dispatch("closed", "run-0123456789ab-3-1"), Submitted);
    EXPECT_EQ(Link("closed").Short, "не принимает задания");
    EXPECT_TRUE(transport_->Withdraw("closed"));
    EXPECT_EQ(PrivateCupsServer::Jobs("closed"), 0);
    Server().RemoveQueue("closed");
}

TEST_F(SpoolerRawTransportCupsTest, ARefusingOrVanishedQueueLeavesTheDeliveryUnknownWithTheStepText)
{
    Server().AddQueue("rejecting", "socket://127.0.0.1:9");
    Server().RejectJobs("rejecting");
    // The queue opens but StartJob fails. The outcome carries the failure's kind name and the text
    // of the failed step.
    EXPECT_EQ(Dispatch("rejecting", "run-0123456789ab-4-1"),
        (ZiverPrintOutcome {
            ZiverPrintState::DeliveryUnknown, "IOException: задание не началось", Tamsel::ZiverPrintFailure::SpoolerCall}));
    EXPECT_EQ(Link("rejecting").State, Tamsel::PrinterLinkState::Stopped);
    Server().RemoveQueue("rejecting");

    // With the queue gone the failure comes one step earlier, at opening, and the text changes
    // accordingly.
    EXPECT_EQ(Dispatch("rejecting", "run-0123456789ab-4-2"),
        (ZiverPrintOutcome {
            ZiverPrintState::DeliveryUnknown, "IOException: принтер не открылся", Tamsel::ZiverPrintFailure::SpoolerCall}));
    // Nothing was started, so nothing needs withdrawing and the vanished queue is not opened.
    EXPECT_TRUE(transport_->Withdraw("rejecting"));
}

// The process-wide catalog asks the same server; its first answer is waited for.
TEST_F(SpoolerRawTransportCupsTest, TheCatalogListsTheServersQueuesWithTheirStates)
{
    Server().AddQueue("catalogued", "socket://127.0.0.1:9");
    Server().SetDefault("catalogued");
    Server().StopQueue("catalogued");

    const std::vector<Orvane::Print::PrinterDescription> printers = Tamsel::PrinterCatalog::List();
    const auto found = std::ranges::find(printers, std::string("catalogued"), &Orvane::Print::PrinterDescription::Queue);
    // The iterator is dereferenced below, so a missing queue has to end the test here.
    ASSERT_NE(found, printers.end());
    EXPECT_EQ(found->DeviceUri(), "socket://127.0.0.1:9");
    EXPECT_TRUE(found->IsDefault());
    // Looked up in capitals although the queue was added in small letters: the state keys ignore
    // case.
    EXPECT_EQ(Tamsel::PrinterCatalog::States().at("CATALOGUED").State, Tamsel::PrinterQueueState::StoppedState);
    EXPECT_EQ(Tamsel::PrinterCatalog::Platform(), "Linux (CUPS)");
    Server().RemoveQueue("catalogued");
}

}
