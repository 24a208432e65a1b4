// Composed sheets in the print window: one page per chosen sheet named "Лист 1" … in output order,
// each arrangement numbering the labels of its sheets, the delivery into a PDF accounted like a
// file export without a printer, and no window at all when no chosen page holds a label.
#include "SheetExportFixture.h"

#include "mainwindow/output/PrintScreenState.h"
#include "mainwindow/output/ProgramPrintServices.h"
#include "mainwindow/output/sheets/SheetPrint.h"
#include "print/sheets/SheetOutputPolicy.h"
#include "printentry/PrintEntry.h"
#include "support/PdfPageReader.h"

namespace {

using namespace SheetExportTests;

class SheetPrintTest : public SheetExportFixture {
protected:
    std::vector<Json> Chosen(const std::vector<std::int32_t>& pages) const
    {
        return Orvane::Print::SheetOutputPolicy::CaptureSheets(composition, pages);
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
    auto delivering = opened.Call.Deliver(std::move(job));
    EXPECT_FALSE(Asked("print-counters", "yes").empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivering.isReady(); }, 60'000));
    bool delivered = false;
    std::exception_ptr failure;
    QCoro::waitFor(DialogTestSupport::Capture(delivering, delivered, failure));
    EXPECT_FALSE(failure);
    EXPECT_TRUE(delivered);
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

}
