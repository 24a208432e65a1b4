// The system print entries over an in-memory spooler: the page stream a queue gets in the format it
// takes, the dialog's range and copies, the size limit, every failure's text and the job withdrawn
// after a failure or a cancellation.
#include "FakePrintSpooler.h"
#include "SystemPrintTestSupport.h"
#include "support/Failures.h"
#include "support/PdfImageReader.h"
#include "support/RasterStreamReader.h"

#include "appcore/systemprint/WindowsPrintFailure.h"
#include "rendering/pdf/CancelledError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using SystemPrintTests::PaperMM;
using Tamsel::PrintAdapters;
using Step = FakePrintSpooler::Step;

// The lower-case spelling is also the one expected in StartDocument when a queue lists the format
// in another case.
constexpr const char* CupsRaster = "application/vnd.cups-raster";

// The provider of the tests: each page a framed page of its plan's paper, every index asked kept.
struct FramedPages {
    Tamsel::SoftwarePrintPlan plan;
    std::vector<std::int32_t> asked = {};

    // The returned function keeps a pointer to this object, so the FramedPages must stay in place
    // until the print has ended.
    PrintAdapters::WindowsPrint::PageProvider Provider()
    {
        return [this](std::int32_t index) {
            asked.push_back(index);
            const Tamsel::PrintPagePlan& page = (*plan.Pages)[std::size_t(index)];
            return SystemPrintTests::FramedPage({page.WidthMM, page.HeightMM});
        };
    }
};

// A spooler whose queues take the formats and print at the resolution.
struct SpoolerTaking : FakePrintSpooler {
    // The default of 203 dpi serves tests that don't look at the raster's size; a value of 0
    // stands for a queue that reports no resolution.
    explicit SpoolerTaking(std::vector<std::string> formats, double dpi = 203)
    {
        pageDevice = {.Formats = std::move(formats), .DpiX = dpi, .DpiY = dpi};
    }
};

bool Called(const FakePrintSpooler& spooler, const std::string& call)
{
    // One copy of the record is searched, so begin and end belong to the same vector. The match is
    // on the whole entry: a StartJob entry with copies is not found by its text without them.
    const auto calls = spooler.Recorded().calls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The failure's message, with "cause: <its what()>" when it has a cause.
template <typename Call> std::string FailureOf(Call&& call)
{
    // Other exception types are not caught here. They leave the helper and fail the test, so a
    // wrong type can't pass for a print failure.
    try {
        call();
    } catch (const Tamsel::WindowsPrintFailure& failure) {
        std::string text = failure.what();
        if (failure.Cause()) {
            try {
                // An exception_ptr gives access to its exception only by rethrowing it. The result
                // reads, for example, "Не удалось начать задание | cause: задание не началось".
                std::rethrow_exception(failure.Cause());
            } catch (const std::exception& cause) {
                text += " | cause: " + std::string(cause.what());
            }
        }
        return text;
    }
    // Reaching this line means that nothing was thrown; the call's own result is not looked at.
    return "printed";
}

TEST(WindowsPrint, SilentStreamsEveryPageOnItsOwnPaperAtTheQueuesResolution)
{
    // CUPS raster stands second and in mixed case, so the choice has to go by the program's own
    // preference and ignore letter case.
    SpoolerTaking spooler({"application/pdf", "Application/Vnd.Cups-Raster"}, 203);
    FramedPages pages {SystemPrintTests::Plan({{58, 40}, {100, 150}})};
    std::vector<std::int32_t> started;

    EXPECT_TRUE(PrintAdapters::WindowsPrint::Silent(
        spooler, "label-q", pages.plan, pages.Provider(), {}, [&](std::int32_t count) { started.push_back(count); }));

    // The callback runs once for the whole job, with its number of pages, not once per page.
    EXPECT_EQ(started, std::vector<std::int32_t> {2});
    EXPECT_EQ(pages.asked, (std::vector<std::int32_t> {0, 1}));
    const auto calls = spooler.Recorded().calls;
    // The slices below take four calls from the front and three from the back; the assertion keeps
    // their iterators inside the vector.
    ASSERT_GE(calls.size(), 6u);
    // The queue's formats and resolution are asked before StartJob, so an unsuitable queue is
    // found out while there is no job to withdraw. The calls between this slice and the last three
    // are left unchecked.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
        (std::vector<std::string> {"Open label-q", "PageDevice", "StartJob Ziver Quorin",
            std::string("StartDocument ") + CupsRaster}));
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
        (std::vector<std::string> {"EndPage", "EndJob", "Close"}));

    const auto read = TestSupport::ReadRasterPages(spooler.Recorded().written);
    ASSERT_EQ(read.size(), 2u);
    // 58 × 40 mm is 164.4 × 113.4 points; at 203 dpi the raster is 464 × 320 pixels.
    EXPECT_EQ(read[0].HWResolution, (std::array<unsigned, 2> {203, 203}));
    EXPECT_EQ(read[0].Pixels.Width, 464);
    EXPECT_EQ(read[0].Pixels.Height, 320);
    // Sizes are rounded up per page: 100 / 25.4 × 203 = 799.2 gives 800, and 150 / 25.4 × 203 =
    // 1198.8 gives 1199.
    EXPECT_EQ(read[1].Pixels.Width, 800);
    EXPECT_EQ(read[1].Pixels.Height, 1199);
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto& page = (*pages.plan.Pages)[i];
        // The expected page is drawn anew from the plan's paper, since the scenes given to the
        // print were handed over by the provider.
        EXPECT_TRUE(read[i].Pixels == SystemPrintTests::Expected(*SystemPrintTests::FramedPage({page.WidthMM, page.HeightMM}), 203, 203))
            << "page " << i << " differs from its scene";
    }
}

TEST(WindowsPrint, AQueueWithoutCupsRasterGetsPwgRasterElsePdfPagesOfOneImage)
{
    const PaperMM paper {58, 40};
    // One drawing serves both formats: at the same resolution the pixels must not depend on the
    // container that carries them.
    const auto expected = SystemPrintTests::Expected(*SystemPrintTests::FramedPage(paper), 300, 300);

    // PDF is listed first, yet PWG raster is taken, so the order of the queue's list does not
    // decide.
    SpoolerTaking pwg({"application/pdf", "image/pwg-raster"}, 300);
    FramedPages pwgPages {SystemPrintTests::Plan({paper})};
    PrintAdapters::WindowsPrint::Silent(pwg, "q", pwgPages.plan, pwgPages.Provider(), {});
    EXPECT_TRUE(Called(pwg, "StartDocument image/pwg-raster"));
    const auto pwgRead = TestSupport::ReadRasterPages(pwg.Recorded().written);
    ASSERT_EQ(pwgRead.size(), 1u);
    EXPECT_TRUE(pwgRead[0].Pixels == expected);

    // PostScript is a format the program does not write; it is passed over even though the queue
    // names it first.
    SpoolerTaking pdf({"application/postscript", "application/pdf"}, 300);
    FramedPages pdfPages {SystemPrintTests::Plan({paper})};
    PrintAdapters::WindowsPrint::Silent(pdf, "q", pdfPages.plan, pdfPages.Provider(), {});
    EXPECT_TRUE(Called(pdf, "StartDocument application/pdf"));
    const auto images = TestSupport::ReadPdfPageImages(pdf.Recorded().written);
    ASSERT_EQ(images.size(), 1u);
    // Exact equality also demands that the PDF holds the image without loss and at the full 300
    // dpi.
    EXPECT_TRUE(images[0] == expected);
}

TEST(WindowsPrint, AQueueOfNoKnownResolutionPrintsAt300Dpi)
{
    // Zero on both axes means an unknown resolution. Used as it is, it would give a raster without
    // pixels.
    SpoolerTaking spooler({CupsRaster}, 0);
    FramedPages pages {SystemPrintTests::Plan({{58, 40}})};
    PrintAdapters::WindowsPrint::Silent(spooler, "q", pages.plan, pages.Provider(), {});
    const auto read = TestSupport::ReadRasterPages(spooler.Recorded().written);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].HWResolution, (std::array<unsigned, 2> {300, 300}));
}

TEST(WindowsPrint, FailuresSayWhichStepFailedAndWithdrawTheStartedJob)
{
    struct Case {
        // Empty when no step is made to fail; the failure then comes from the formats the queue
        // offers.
        std::optional<Step> failing;
        std::vector<std::string> formats;
        std::string failure;
        // True from the moment a job exists. A failure up to and including StartJob leaves nothing
        // to withdraw, so Abort and DeleteJob must both be absent.
        bool withdrawn;
    };
    const std::vector<Case> cases {
        {Step::Open, {CupsRaster}, "Принтер «q» не найден в системе | cause: принтер не открылся", false},
        {Step::PageDevice, {CupsRaster}, "Драйвер принтера «q» не ответил | cause: принтер не открылся", false},
        {std::nullopt, {"application/postscript"},
            "Принтер «q» не принимает страницы ни в одном из форматов программы (CUPS Raster, PWG Raster, PDF)", false},
        {Step::StartJob, {CupsRaster}, "Не удалось начать задание | cause: задание не началось", false},
        {Step::StartPage, {CupsRaster}, "Не удалось начать задание | cause: страница не началась", true},
        // The stream's first bytes go out as the document starts.
        {Step::Write, {CupsRaster}, "Не удалось начать задание | cause: данные не приняты", true},
        {Step::EndPage, {CupsRaster}, "Не удалось завершить задание | cause: страница не завершилась", true},
        {Step::EndJob, {CupsRaster}, "Не удалось завершить задание | cause: задание не завершилось", true},
    };
    for (const Case& test : cases) {
        // A new spooler for each row keeps the record separate and the job's number at 41, the
        // number the fake gives its first job.
        SpoolerTaking spooler(test.formats);
        if (test.failing) {
            spooler.Fail(*test.failing);
        }
        FramedPages pages {SystemPrintTests::Plan({{58, 40}})};
        EXPECT_EQ(FailureOf([&] { PrintAdapters::WindowsPrint::Silent(spooler, "q", pages.plan, pages.Provider(), {}); }),
            test.failure);
        // The expected text is added to the message because it tells which row of the table
        // failed.
        EXPECT_EQ(Called(spooler, "DeleteJob 41"), test.withdrawn) << test.failure;
        EXPECT_EQ(Called(spooler, "Abort"), test.withdrawn) << test.failure;
    }
}

TEST(WindowsPrint, PagesUpTo3276MillimetresPrint)
{
    // The paper's size, not the scene's, is checked: a small scene stands in for the long page.
    SpoolerTaking spooler({CupsRaster}, 72);
    // The limit lies between these two values: 3276 mm prints and 3276.1 mm does not. One plan
    // reaches it by width, the other by height, so both sides are covered.
    const Tamsel::SoftwarePrintPlan fits = SystemPrintTests::Plan({{3276, 20}});
    const Tamsel::SoftwarePrintPlan tooLong = SystemPrintTests::Plan({{20, 20}, {20, 3276.1}});
    const auto smallPage = [](std::int32_t) { return SystemPrintTests::FramedPage({20, 20}); };

    EXPECT_TRUE(PrintAdapters::WindowsPrint::Silent(spooler, "q", fits, smallPage, {}));
    // Silent meets the long page as the second of the job. The first page is within the limit, so
    // a job is already open and has to be withdrawn.
    EXPECT_EQ(FailureOf([&] { PrintAdapters::WindowsPrint::Silent(spooler, "q", tooLong, smallPage, {}); }),
        "Формат превышает диапазон печати Windows");
    // The number is 42 because the same spooler already gave 41 to the plan that fits.
    EXPECT_TRUE(Called(spooler, "DeleteJob 42"));

    // With the dialog the limit is checked before the dialog opens.
    bool asked = false;
    // The empty choice would count as a cancelled dialog, so opening it by mistake would print
    // nothing; the flag is what reveals it.
    const PrintAdapters::WindowsPrint::Dialog dialog = [&](const Tamsel::WindowsPrintDialogRequest&) {
        asked = true;
        return std::optional<Tamsel::WindowsPrintDialogChoice> {};
    };
    // The text differs from the one Silent gives for the same plan, so the two entries can be told
    // apart by their messages.
    EXPECT_EQ(FailureOf([&] { PrintAdapters::WindowsPrint::Show(spooler, dialog, tooLong, smallPage, false, {}); }),
        "Формат превышает диапазон системной печати Windows");
    EXPECT_FALSE(asked);
}

TEST(WindowsPrint, ACancelledPrintStopsBetweenBandsAndWithdrawsItsJob)
{
    // At 600 dpi an A4 page is 4961 × 7016 pixels, large enough to leave work to be stopped after
    // the page has been supplied.
    SpoolerTaking spooler({CupsRaster}, 600);
    std::stop_source stop;
    std::vector<std::int32_t> asked = {};
    const Tamsel::SoftwarePrintPlan plan = SystemPrintTests::Plan({{210, 297}, {210, 297}});
    const auto cancelling = [&](std::int32_t index) {
        asked.push_back(index);
        // The stop comes while page 0 is being supplied, before any of its pixels can have been
        // sent.
        stop.request_stop();
        return SystemPrintTests::FramedPage({210, 297});
    };

    EXPECT_THROW(PrintAdapters::WindowsPrint::Silent(spooler, "q", plan, cancelling, stop.get_token()),
        Tamsel::CancelledError);

    // Page 1 is never asked for, so the stop was noticed within page 0 and not at the end of the
    // job.
    EXPECT_EQ(asked, std::vector<std::int32_t> {0});
    EXPECT_TRUE(Called(spooler, "Abort"));
    EXPECT_TRUE(Called(spooler, "DeleteJob 41"));
    // EndJob would complete the job and let the queue print what had arrived by then.
    EXPECT_FALSE(Called(spooler, "EndJob"));
}

TEST(WindowsPrint, ShowPrintsTheChosenRangeOnTheChosenQueueWithItsCopies)
{
    struct Case {
        // Page numbers from the dialog count from 1 and include both ends, while the provider's
        // indexes count from 0: pages 2 to 3 are indexes 1 and 2.
        std::optional<std::int32_t> from;
        std::optional<std::int32_t> to;
        bool pageNumbersOff;
        std::vector<std::int32_t> printed;
    };
    // The rows cover a plain range, no range, an end past the last page (4 to 9 of 5 pages is cut
    // to indexes 3 and 4), and a range that is ignored because page numbers are off.
    const std::vector<Case> cases {
        {2, 3, false, {1, 2}},
        {std::nullopt, std::nullopt, false, {0, 1, 2, 3, 4}},
        {4, 9, false, {3, 4}},
        {2, 3, true, {0, 1, 2, 3, 4}},
    };
    for (const Case& test : cases) {
        SpoolerTaking spooler({CupsRaster}, 72);
        // The first page differs in size from the rest, so the request's first-page size can't be
        // taken from another page unnoticed.
        FramedPages pages {SystemPrintTests::Plan({{58, 40}, {30, 20}, {30, 20}, {30, 20}, {30, 20}})};
        std::optional<Tamsel::WindowsPrintDialogRequest> request;
        const PrintAdapters::WindowsPrint::Dialog dialog = [&](const Tamsel::WindowsPrintDialogRequest& asked) {
            // The request is copied out, because the reference need not be valid once the dialog
            // has returned.
            request = asked;
            return std::optional<Tamsel::WindowsPrintDialogChoice> {
                {.Queue = "office", .FromPage = test.from, .ToPage = test.to, .Copies = 3}};
        };

        EXPECT_TRUE(PrintAdapters::WindowsPrint::Show(spooler, dialog, pages.plan, pages.Provider(), test.pageNumbersOff, {}));

        ASSERT_TRUE(request);
        EXPECT_EQ(request->PageCount, 5);
        EXPECT_EQ(request->PageNumbersOff, test.pageNumbersOff);
        EXPECT_EQ(request->FirstPageWidthMM, 58);
        EXPECT_EQ(request->FirstPageHeightMM, 40);
        EXPECT_EQ(pages.asked, test.printed);
        EXPECT_TRUE(Called(spooler, "Open office"));
        EXPECT_TRUE(Called(spooler, "StartJob Ziver Quorin copies 3"));
        // Copies are left to the spooler as a property of the job: with three copies the stream
        // still holds each chosen page once.
        EXPECT_EQ(TestSupport::ReadRasterPages(spooler.Recorded().written).size(), test.printed.size());
    }
}

TEST(WindowsPrint, ADialogCancelledPrintsNothingAndOpensNoQueue)
{
    SpoolerTaking spooler({CupsRaster});
    FramedPages pages {SystemPrintTests::Plan({{58, 40}})};
    const PrintAdapters::WindowsPrint::Dialog cancelled
        = [](const Tamsel::WindowsPrintDialogRequest&) { return std::optional<Tamsel::WindowsPrintDialogChoice> {}; };

    // A cancelled dialog is an ordinary outcome, reported as false, whereas a cancelled token
    // throws CancelledError.
    EXPECT_FALSE(PrintAdapters::WindowsPrint::Show(spooler, cancelled, pages.plan, pages.Provider(), false, {}));
    EXPECT_EQ(spooler.Recorded().opened, 0);
    EXPECT_TRUE(pages.asked.empty());
}

}
