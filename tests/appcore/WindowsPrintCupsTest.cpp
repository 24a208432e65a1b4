// The system print route on a private cupsd: the pages a socket listener receives, read back with
// libcupsimage, against the scenes drawn whole; queues that reject jobs or are stopped, and a print
// cancelled half-way.
#include "SystemPrintTestSupport.h"
#include "rendering/SheetLabelPages.h"
#include "support/CupsServerTest.h"
#include "support/RasterStreamReader.h"
#include "support/TcpByteListener.h"

#include "appcore/systemprint/WindowsPrintFailure.h"
#include "platform/spooler/CupsSpooler.h"
#include "rendering/pdf/CancelledError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tamsel::PrintAdapters;
using Ppd = PrivateCupsServer::Ppd;

// Jobs take the whole route in these tests: the spooler under test hands them to a private cupsd,
// whose queue sends the result to the fixture's socket listener. gtest builds a new fixture for
// each test, so what the listener holds was printed by that test.
class WindowsPrintCupsTest : public CupsServerTest {
protected:
    // A sheet printer at 300 dpi whose A4 paper leaves 12 points unprinted on every side; its driver
    // hands CUPS raster to the device unchanged.
    void AddSheetPrinter(const std::string& queue)
    {
        Ppd ppd;
        ppd.Filters = {Ppd::PassThrough("application/vnd.cups-raster")};
        ppd.DefaultResolution = "300dpi";
        ppd.PaperDimension = "595 842";
        // PPD order is left, bottom, right, top in points: 595 - 12 = 583 and 842 - 12 = 830. The
        // first test finds these four numbers again as the page's ImagingBoundingBox.
        ppd.ImageableArea = "12 12 583 830";
        Server().AddPpdQueue(queue, listener_.SocketUri(), ppd);
    }

    TcpByteListener listener_;
    Orvane::Platform::CupsSpooler spooler_;
};

// An A4 sheet of 40 distinct labels.
std::unique_ptr<Tamsel::Scene> SheetOfLabels()
{
    SheetLabelPages::Builder builder;
    std::vector<std::unique_ptr<Tamsel::Scene>> labels;
    // Alternating the two code types puts linear bars and square modules side by side on the
    // sheet, so a pixel comparison covers both.
    for (int cell = 0; cell < SheetLabelPages::PerPage; ++cell) {
        labels.push_back(builder.Label(SheetLabelPages::ValuesOf(std::uint64_t(cell),
            cell % 2 == 0 ? SheetLabelPages::Code::Ean13 : SheetLabelPages::Code::DataMatrix)));
    }
    // The callback hands out references into the local vector, so the labels must stay alive for
    // as long as Page calls it.
    return SheetLabelPages::Builder::Page([&](int cell) -> const Tamsel::Scene& { return *labels[std::size_t(cell)]; });
}

TEST_F(WindowsPrintCupsTest, AMixedJobArrivesAsRasterPagesOfTheirOwnSizesWithTheScenesPixels)
{
    AddSheetPrinter("office-a4");
    const Tamsel::SoftwarePrintPlan plan = SystemPrintTests::Plan({{210, 297}, {58, 40}});
    const auto sheet = SheetOfLabels();
    const auto label = SystemPrintTests::FramedPage({58, 40});
    // The provider gives away what Retain returns and keeps the scenes themselves, because both
    // are drawn again below as the expected pixels.
    const auto pages = [&](std::int32_t index) { return (index == 0 ? *sheet : *label).Retain(); };

    ASSERT_TRUE(PrintAdapters::WindowsPrint::Silent(spooler_, "office-a4", plan, pages, {}));

    // A true result from Silent means the job was handed over, not that it was printed, so the
    // bytes have to be waited for.
    const auto received = listener_.WaitForDelivery(0, 60s);
    ASSERT_TRUE(received) << "the listener received nothing";
    const auto read = TestSupport::ReadRasterPages(*received);
    ASSERT_EQ(read.size(), 2u);
    // A4 is 595.3 × 841.9 points, 2481 × 3508 pixels at 300 dpi; 58 × 40 mm is 164.4 × 113.4 points,
    // 686 × 473 pixels.
    EXPECT_EQ(read[0].PageSize, (std::array<unsigned, 2> {595, 842}));
    // Page sizes in points are rounded to the nearest whole (164.4 to 164, 113.4 to 113), while
    // pixel sizes are rounded up: 58 / 25.4 × 300 = 685.04 gives 686.
    EXPECT_EQ(read[1].PageSize, (std::array<unsigned, 2> {164, 113}));
    // The queue's unprintable edges, as its PPD gives them.
    EXPECT_EQ(read[0].ImagingBoundingBox, (std::array<unsigned, 4> {12, 12, 583, 830}));
    for (const auto& page : read) {
        EXPECT_EQ(page.HWResolution, (std::array<unsigned, 2> {300, 300}));
    }
    EXPECT_EQ(read[0].Pixels.Width, 2481);
    EXPECT_EQ(read[0].Pixels.Height, 3508);
    EXPECT_EQ(read[1].Pixels.Width, 686);
    EXPECT_EQ(read[1].Pixels.Height, 473);
    // The comparison sits inside EXPECT_TRUE, so a mismatch reports the short message and not two
    // dumps of a page's pixels.
    EXPECT_TRUE(read[0].Pixels == SystemPrintTests::Expected(*sheet, 300, 300)) << "the sheet differs from its scene";
    EXPECT_TRUE(read[1].Pixels == SystemPrintTests::Expected(*label, 300, 300)) << "the label differs from its scene";
}

TEST_F(WindowsPrintCupsTest, QueuesThatCannotTakeTheJobSayWhy)
{
    AddSheetPrinter("refusing");
    Server().RejectJobs("refusing");
    const Tamsel::SoftwarePrintPlan plan = SystemPrintTests::Plan({{58, 40}});
    const auto pages = [](std::int32_t) { return SystemPrintTests::FramedPage({58, 40}); };

    try {
        PrintAdapters::WindowsPrint::Silent(spooler_, "refusing", plan, pages, {});
        // ADD_FAILURE does not leave the test, so the missing queue below is still tried when this
        // case goes wrong.
        ADD_FAILURE() << "a queue that rejects jobs printed";
    } catch (const Tamsel::WindowsPrintFailure& failure) {
        // The queue exists and opens; the refusal comes when the job is started, hence this text
        // and a cause from the spooler.
        EXPECT_STREQ(failure.what(), "Не удалось начать задание");
        EXPECT_TRUE(failure.Cause());
    }
    try {
        PrintAdapters::WindowsPrint::Silent(spooler_, "no-such-queue", plan, pages, {});
        ADD_FAILURE() << "a missing queue printed";
    } catch (const Tamsel::WindowsPrintFailure& failure) {
        // Here the print fails one step earlier, at opening the queue, and the message names the
        // queue.
        EXPECT_STREQ(failure.what(), "Принтер «no-such-queue» не найден в системе");
    }
    EXPECT_EQ(PrivateCupsServer::Jobs("refusing", true), 0);
}

TEST_F(WindowsPrintCupsTest, AStoppedQueueKeepsThePagesUntilItIsStartedAgain)
{
    AddSheetPrinter("stopped");
    Server().StopQueue("stopped");
    const Tamsel::SoftwarePrintPlan plan = SystemPrintTests::Plan({{58, 40}});
    const auto label = SystemPrintTests::FramedPage({58, 40});

    ASSERT_TRUE(PrintAdapters::WindowsPrint::Silent(spooler_, "stopped", plan, [&](std::int32_t) { return label->Retain(); }, {}));
    EXPECT_EQ(PrivateCupsServer::Jobs("stopped"), 1);
    // Half a second cannot prove that nothing will come; it gives a wrongly released job time to
    // show up.
    EXPECT_FALSE(listener_.WaitForDelivery(0, 500ms)) << "a stopped queue printed";

    // Silent is not called again, so the page read below can only come from the job that was kept.
    Server().StartQueue("stopped");
    const auto received = listener_.WaitForDelivery(0, 60s);
    ASSERT_TRUE(received);
    const auto read = TestSupport::ReadRasterPages(*received);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].Pixels == SystemPrintTests::Expected(*label, 300, 300));
}

TEST_F(WindowsPrintCupsTest, APrintCancelledHalfWayLeavesNoJobAndTheQueueWorksOn)
{
    AddSheetPrinter("cancelled");
    const Tamsel::SoftwarePrintPlan plan = SystemPrintTests::Plan({{210, 297}, {210, 297}, {210, 297}});
    std::stop_source stop;
    const auto pages = [&](std::int32_t index) {
        // Pages are asked for one by one, so the stop arrives when page 0 has already been
        // supplied and page 1 is about to be drawn.
        if (index == 1) {
            stop.request_stop();
        }
        return SystemPrintTests::FramedPage({210, 297});
    };

    EXPECT_THROW(PrintAdapters::WindowsPrint::Silent(spooler_, "cancelled", plan, pages, stop.get_token()),
        Tamsel::CancelledError);
    EXPECT_EQ(PrivateCupsServer::Jobs("cancelled"), 0);

    const Tamsel::SoftwarePrintPlan next = SystemPrintTests::Plan({{58, 40}});
    ASSERT_TRUE(PrintAdapters::WindowsPrint::Silent(
        spooler_, "cancelled", next, [](std::int32_t) { return SystemPrintTests::FramedPage({58, 40}); }, {}));
    const auto received = listener_.WaitForDelivery(0, 60s);
    ASSERT_TRUE(received);
    // The next job has a single page. A larger count would mean that A4 pages of the cancelled job
    // had stayed in the queue's output.
    EXPECT_EQ(TestSupport::ReadRasterPages(*received).size(), 1u) << "the cancelled pages reached the printer";
}

}
