// A network label printer that goes away, end to end: direct runs through a private cupsd to a socket
// listener that closes mid-run, to an address that never had one, and to one that goes away and
// comes back. CUPS itself keeps such jobs "now printing" with no state reason, so only the link
// check's probe of the print port stops the run before the labels are left to print later.
#include "support/CupsServerTest.h"
#include "support/TcpByteListener.h"
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/direct/DirectPrintSending.h"
#include "appcore/direct/DirectPrintWatch.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/route/CatalogPrinters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace ZiverPrinterRouteTestSupport;
using Tamsel::DirectPrintRequest;
using Tamsel::DirectPrintSending;
using Tamsel::DirectPrintSent;
using Tamsel::PrintClock;
using Tamsel::ZiverPrintCommandsResult;
using Tamsel::ZiverPrinterRoute;
using Tamsel::ZiverPrintProblem;

const ZiverPrintCommandsResult LostBeforeAnyLabel {ZiverPrintProblem::PrinterLost(), 0};

// An address on this computer where nothing listens.
std::string ClosedAddress()
{
    const TcpByteListener gone;
    return gone.SocketUri();
}

class DirectPrintLostPrinterCupsTest : public CupsServerTest {
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        PrintClock::Replace(time);
    }
    void TearDown() override { PrintClock::Replace(nullptr); }

    static ZiverPrinterRoute Route(const std::string& queue) { return {queue, queue, Profile(20, 10), false}; }

    static std::string LabelBytes(std::int32_t index) { return "PRINT " + std::to_string(index) + "\r\n"; }

    // A run of `total` labels over the program's own CUPS transport and printer catalog; pauses
    // between batches move the manual clock.
    DirectPrintRequest Request(const std::string& queue, std::int32_t total)
    {
        DirectPrintRequest request {.Route = Route(queue)};
        request.Commands.Total = total;
        request.Commands.Label = [](std::int32_t index, bool) {
            const std::string text = LabelBytes(index);
            return Tamsel::ZiverPrintCommandsRequest::Bytes(text.begin(), text.end());
        };
        request.Commands.JobPrefix = "run-lost";
        request.Commands.Sleep = [this](std::chrono::system_clock::duration pause) { time->Pass(pause); };
        request.Transport = transport;
        request.Catalog = catalog;
        return request;
    }

    std::shared_ptr<ManualTime> time = std::make_shared<ManualTime>();
    std::shared_ptr<Tamsel::SpoolerRawTransport> transport = Tamsel::ZiverPrinterTransports::Create();
    std::shared_ptr<const Tamsel::CatalogPrinters> catalog = std::make_shared<Tamsel::CatalogPrinters>();
};

TEST_F(DirectPrintLostPrinterCupsTest, AnAddressThatNeverHadAListenerStopsTheRunBeforeAnyJob)
{
    Server().AddQueue("never-there", ClosedAddress());

    const DirectPrintSent sent = DirectPrintSending::Send(Request("never-there", 3));

    EXPECT_EQ(sent.Result, LostBeforeAnyLabel);
    EXPECT_TRUE(sent.Lost);
    EXPECT_TRUE(sent.NothingLeft);
    EXPECT_EQ(PrivateCupsServer::Jobs("never-there", true), 0);
    Server().RemoveQueue("never-there");
}

// The printer goes away after the first batch's link check, before CUPS could deliver the batch:
// the run stops before the second batch and withdraws the first, which would otherwise print
// whenever the printer came back.
TEST_F(DirectPrintLostPrinterCupsTest, AListenerThatClosesMidRunStopsTheRunAndItsWaitingJobIsWithdrawn)
{
    auto listener = std::make_unique<TcpByteListener>();
    Server().AddQueue("closing", listener->SocketUri());
    DirectPrintRequest request = Request("closing", 501);
    request.Commands.Status = [&listener](std::int64_t first, std::int64_t) {
        if (first == 1) {
            listener.reset();
        }
    };

    const DirectPrintSent sent = DirectPrintSending::Send(std::move(request));

    EXPECT_EQ(sent.Result, (ZiverPrintCommandsResult {ZiverPrintProblem::PrinterLost(), 500}));
    EXPECT_TRUE(sent.Lost);
    EXPECT_TRUE(sent.NothingLeft);
    EXPECT_EQ(PrivateCupsServer::Jobs("closing"), 0);
    EXPECT_EQ(PrivateCupsServer::Jobs("closing", true), 1);
    Server().RemoveQueue("closing");
}

// After a run whose last batch CUPS could not deliver, the watch finds the printer lost and
// withdraws the batch.
TEST_F(DirectPrintLostPrinterCupsTest, APrinterLostAfterTheLastBatchIsFoundByTheWatch)
{
    auto listener = std::make_unique<TcpByteListener>();
    Server().AddQueue("gone-after", listener->SocketUri());
    DirectPrintRequest request = Request("gone-after", 2);
    request.Commands.Status = [&listener](std::int64_t, std::int64_t) { listener.reset(); };

    const DirectPrintSent sent = DirectPrintSending::Send(std::move(request));
    ASSERT_EQ(sent.Result, (ZiverPrintCommandsResult {std::nullopt, 2}));
    ASSERT_TRUE(sent.Watch);
    EXPECT_EQ(PrivateCupsServer::Jobs("gone-after"), 1);

    const std::optional<bool> withdrawn = Tamsel::DirectPrintWatch::Run(Route("gone-after"), *catalog, *transport,
        *sent.Watch, {}, [this](std::chrono::system_clock::duration pause) { time->Pass(pause); });
    EXPECT_EQ(withdrawn, std::optional(true));
    EXPECT_EQ(PrivateCupsServer::Jobs("gone-after"), 0);
    Server().RemoveQueue("gone-after");
}

TEST_F(DirectPrintLostPrinterCupsTest, APrinterThatGoesAwayStopsARunAndWhenItReturnsANewRunPrints)
{
    auto listener = std::make_unique<TcpByteListener>();
    const int port = listener->Port();
    Server().AddQueue("returning", listener->SocketUri());
    EXPECT_EQ(DirectPrintSending::Send(Request("returning", 2)).Result, (ZiverPrintCommandsResult {std::nullopt, 2}));
    EXPECT_EQ(listener->WaitForDelivery(0, 30s), LabelBytes(0) + LabelBytes(1));

    listener.reset();
    EXPECT_EQ(DirectPrintSending::Send(Request("returning", 2)).Result, LostBeforeAnyLabel);

    TcpByteListener back(port);
    EXPECT_EQ(DirectPrintSending::Send(Request("returning", 1)).Result, (ZiverPrintCommandsResult {std::nullopt, 1}));
    EXPECT_EQ(back.WaitForDelivery(0, 30s), LabelBytes(0));
    EXPECT_EQ(PrivateCupsServer::Jobs("returning", true), 2);
    Server().RemoveQueue("returning");
}

}
