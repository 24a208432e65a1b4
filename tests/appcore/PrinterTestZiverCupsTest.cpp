// The test label end to end: its job dispatched over the program's CUPS transport reaches a socket
// listener behind the private cupsd byte for byte.
#include "support/CupsServerTest.h"
#include "support/TcpByteListener.h"
#include "PrinterTestSupport.h"

#include "appcore/printing/SpoolerRawTransport.h"
#include "appcore/printing/ZiverPrintDispatcher.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/testlabel/PrinterTestJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using Orvane::Print::PrinterLanguage;

class PrinterTestZiverCupsTest : public CupsServerTest {};

TEST_F(PrinterTestZiverCupsTest, TheJobReachesThePrinterByteForByte)
{
    // The listener comes first because the queue is created with its socket address.
    TcpByteListener listener;
    Server().AddQueue("xp420b", listener.SocketUri());
    // One dispatcher serves both jobs: each Make call brings a new id and approval, so the second
    // is not refused as already used.
    Tamsel::ZiverPrintDispatcher dispatcher(Tamsel::ZiverPrinterTransports::Create(), std::nullopt);
    std::size_t delivery = 0;
    for (const auto& [language, dpi] :
        {std::pair {PrinterLanguage::Tspl, 203}, std::pair {PrinterLanguage::Zpl, 300}}) {
        SCOPED_TRACE(dpi);
        const auto test = Tamsel::PrinterTestJob::Make(PrinterTestSupport::Profile(language, dpi), "xp420b");
        // Submitted means only that the queue took the job; the bytes arrive later, hence the wait
        // below.
        EXPECT_EQ(dispatcher.Dispatch(test.Job, test.Binding, test.Approval).State,
            Tamsel::ZiverPrintState::Submitted);
        // Deliveries count from 0, TSPL then ZPL. Building the string from a range keeps zero
        // bytes in the raster data.
        EXPECT_EQ(listener.WaitForDelivery(delivery++, 30s),
            std::string(test.Job.Bytes->begin(), test.Job.Bytes->end()));
    }
    Server().RemoveQueue("xp420b");
}

}
