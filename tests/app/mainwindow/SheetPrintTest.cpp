// Composed sheets in the print window: one page per chosen sheet named "Лист 1" … in output order,
// each arrangement numbering the labels of its sheets, the delivery into a PDF accounted like a
// file export without a printer, two sheets on an A4 printer of a private cupsd arriving as two
// raster pages, and no window at all when no chosen page holds a label.
#include "SheetExportFixture.h"

#include "mainwindow/output/PrintScreenState.h"
#include "mainwindow/output/ProgramPrintServices.h"
#include "mainwindow/output/sheets/SheetPrint.h"
#include "print/sheets/SheetOutputPolicy.h"
#include "printentry/PrintEntry.h"
#include "support/CupsServerTest.h"
#include "support/PdfPageReader.h"
#include "support/RasterStreamReader.h"
#include "support/TcpByteListener.h"

#include "appcore/printers/SpoolerPrinters.h"
#include "platform/spooler/CupsSpooler.h"
#include "printqueue/PrinterWatches.h"

#include <chrono>

namespace {

using namespace SheetExportTests;

class SheetPrintTest : public SheetExportFixture {
protected:
    std::vector<Json> Chosen(const std::vector<std::int32_t>& pages) const
    {
        return Orvane::Print::SheetOutputPolicy::CaptureSheets(composition, pages);
    }

    // The window's delivery of the job, the counters question answered "yes"; false when it
    // delivered nothing, failed or did not end within a minute.
    bool DeliveredAfterTheCounters(Tamsel::SheetPrint::Window& opened, Tamsel::LabelDelivery::Job job)
    {
        auto delivering = opened.Call.Deliver(std::move(job));
        EXPECT_FALSE(Asked("print-counters", "yes").empty());
        if (!QTest::qWaitFor([&] { return delivering.isReady(); }, 60'000)) {
            return false;
        }
        bool delivered = false;
        std::exception_ptr failure;
        QCoro::waitFor(DialogTestSupport::Capture(delivering, delivered, failure));
        EXPECT_FALSE(failure);
        return delivered && !failure;
    }

    Tamsel::PrintEntry entry {context};
    Tamsel::PrintScreenState printState;
    Tamsel::SheetPrint printing {context,
        Tamsel::SheetPrint::Services {.Window = [this] {
                                          return Tamsel::ProgramPrintServices(
                                              profile.Path(), [this]() -> Tamsel::PrintScreenState& { return printState; });
                                      },
            .State = [this]() -> Tamsel::PrintScreenState& { return printState; },
            .NewNumbering = [this] { return NewNumbering(); },
            .OpenCodes = {},
            .Preflight = &preflight,
            .Entry = &entry,
            .Shaper = shaper,
            .PrintJobsFolder = profile.Path("print-jobs")}};
};

TEST_F(SheetPrintTest, PagesThreeAndFiveAreTheWindowsSheetsOneAndTwoAndTheirPdfIsAccountedWithoutAPrinter)
{
    Fill(5, 2, CounterLabel());
    Tamsel::SheetPrint::Window opened = printing.WindowFor(&editor, Chosen({2, 4}));
    const Tamsel::PrintWindowInput& input = opened.Call.Rules;
    EXPECT_EQ(input.ZiverRows, (std::vector<std::int32_t> {0, 1}));
    EXPECT_EQ(input.RowName(0), "Лист 1");
    EXPECT_EQ(input.RowName(1), "Лист 2");
    EXPECT_EQ(input.Doc["title"], Tamsel::SheetPrint::Title);
    EXPECT_NEAR(input.Doc["ziver"]["widthMM"].get<double>(), 210, 0.01);

    // The window arranges the second sheet twice, then both once: the latest arrangement is delivered.
    input.Arrange({1, 1});
    input.Arrange({0, 1});
    EXPECT_FALSE(opened.Services.Picture(opened.Call.Row(1)).isNull());
    Tamsel::LabelDelivery::Job job;
    job.PdfFile.emplace(files.Path("Печать.pdf"), true);
    EXPECT_TRUE(DeliveredAfterTheCounters(opened, std::move(job)));
    EXPECT_EQ(TestSupport::ReadPdfPageSizes(TempFolder::Read(files.Path("Печать.pdf"))).size(), 2u);
    EXPECT_EQ(NextNumber(), 5) << "two sheets of two labels, numbered once";
}

TEST_F(SheetPrintTest, PagesWithoutLabelsOpenNothingAndOneMarkedPageIsCounted)
{
    composition.AddPage();
    auto running = printing.PrintSheets(&editor, composition, true);
    ASSERT_TRUE(Ends(running));
    EXPECT_EQ(context.VisibleWindow("sheet-print-count"), nullptr);

    Fill(1, 1, CounterLabel());
    Mark({1});
    running = printing.PrintSheets(&editor, composition, false);
    EXPECT_EQ(Asked("sheet-print-count", "cancel"), "Напечатать отмеченные листы (1)?");
    ASSERT_TRUE(Ends(running));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
    EXPECT_EQ(printState.Medium, Tamsel::PrintScreenState::Roll);
}

// On a private cupsd: an A4 printer whose driver hands CUPS raster to the listener unchanged.
class SheetPrintCupsTest : public CupsServerSuite<SheetPrintTest> {
protected:
    void TearDown() override { Tamsel::PrinterWatches::StopAll(); }

    Tamsel::PrintTarget OfficePrinter(const std::string& queue)
    {
        PrivateCupsServer::Ppd ppd;
        ppd.Filters = {PrivateCupsServer::Ppd::PassThrough("application/vnd.cups-raster")};
        ppd.DefaultResolution = "300dpi";
        ppd.PaperDimension = "595 842";
        ppd.ImageableArea = "0 0 595 842";
        Server().AddPpdQueue(queue, pages.SocketUri(), ppd);
        Orvane::Platform::CupsSpooler spooler;
        for (const auto& printer : Tamsel::SpoolerPrinters::List(spooler)) {
            if (printer.Queue() == queue) {
                return Tamsel::PrintTarget(Tamsel::PrintTarget::Fields {.Printer = printer, .Direct = false});
            }
        }
        throw std::runtime_error("no queue " + queue);
    }

    TcpByteListener pages;
};

TEST_F(SheetPrintCupsTest, TwoSheetsPrintedOnAnOfficePrinterArriveAsTwoA4PagesWithTheirLabelsNumberedOnce)
{
    using namespace std::chrono_literals;
    const Tamsel::PrintTarget printer = OfficePrinter("sheet-office");
    Fill(2, 2, CounterLabel());
    Tamsel::SheetPrint::Window opened = printing.WindowFor(&editor, Chosen({0, 1}));
    opened.Call.Rules.Arrange({0, 1});
    Tamsel::LabelDelivery::Job job;
    job.Target = printer;
    EXPECT_TRUE(DeliveredAfterTheCounters(opened, std::move(job)));
    const std::optional<std::string> received = pages.WaitForDelivery(0, 60s);
    ASSERT_TRUE(received) << "the printer received nothing";
    const auto read = TestSupport::ReadRasterPages(*received);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].PageSize, (std::array<unsigned, 2> {595, 842}));
    EXPECT_EQ(NextNumber(), 5) << "two sheets of two labels, numbered once";
    Server().RemoveQueue("sheet-office");
}

}
