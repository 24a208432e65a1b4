// The print entry end to end on a private cupsd: labels chosen for the label printer (built for its
// dpi when the caller gives such pages) and sent to a label printer target arrive at its socket as
// printer commands, pages sent to an ordinary printer
// arrive as raster pages, a range of a long print arrives as those pages only, and a printer that
// does not answer gets nothing and is never reported as sent.
#include "PrintEntryTestSupport.h"
#include "support/CupsServerTest.h"
#include "support/RasterStreamReader.h"
#include "support/TcpByteListener.h"

#include "appcore/printers/SpoolerPrinters.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/route/CatalogPrinters.h"
#include "core/services/TamselError.h"
#include "printentry/PrintSendStatus.h"
#include "printqueue/PrinterWatches.h"

#include <gtest/gtest.h>

#include <chrono>

namespace PrintEntryCupsTesting {

using namespace std::chrono_literals;
using DialogTestSupport::DialogFixture;
using PrintEntryTestSupport::Labels;
using Ppd = PrivateCupsServer::Ppd;
using Tamsel::PrintEntry;
using Tamsel::PrintSendStatus;

// Runs PrintEntry against a private print server whose queues deliver to two TCP listeners, one
// for label printer commands and one for raster pages. A test adds its queue first, then calls
// Show or Send and passes the task to Result, which runs the event loop until the task ends. The
// callbacks' counts, the status text and the bytes at the listener are then compared. The print
// clock, the send status and the printer watches are shared by the process, so SetUp and TearDown
// replace, clear or stop them around each test.
class PrintEntryCupsTest : public CupsServerTest {
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // set-up would carry on here.
        if (IsSkipped()) {
            return;
        }
        // A clock moved by hand keeps the time in the status text fixed, which lets the tests
        // expect 12:00 exactly.
        Tamsel::PrintClock::Replace(time);
        editor.resize(900, 700);
        context.Window(editor, "editor");
        editor.show();
        PrintSendStatus::Clear();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped set-up too, so both calls must cope with
        // nothing having been started or replaced.
        Tamsel::PrinterWatches::StopAll();
        Tamsel::PrintClock::Replace(nullptr);
    }

    // The entry over the real printer catalog and spooler, with the stage's dialogs and settings.
    PrintEntry Entry()
    {
        Tamsel::PrintEntryWiring wiring = stage.Wiring();
        // The stage's catalog is swapped for the real one, so a queue has to exist on the server
        // before the entry can find it; the rest of the wiring stays with the stage.
        wiring.Catalog = std::make_shared<Tamsel::CatalogPrinters>();
        return PrintEntry(context, std::move(wiring));
    }

    // The settings' label printer with a 58 × 40 mm roll, on a raw queue to the label listener.
    void AddLabelPrinter(const std::string& queue)
    {
        Server().AddQueue(queue, labels.SocketUri());
        // The profile is stored under the queue's own name and that name is then chosen as the
        // label printer, so the two calls must use the same string for the settings and the queue
        // to match.
        stage.settings.store.Update(queue, ZiverPrinterRouteTestSupport::Profile(58, 40));
        stage.settings.store.SetZiverPrinter(queue);
    }

    // A 300 dpi sheet printer whose driver hands CUPS raster to the page listener unchanged.
    void AddOfficePrinter(const std::string& queue)
    {
        Ppd ppd;
        // Passing the raster through unchanged is what lets ReadRasterPages parse the bytes taken
        // from the socket.
        ppd.Filters = {Ppd::PassThrough("application/vnd.cups-raster")};
        ppd.DefaultResolution = "300dpi";
        ppd.PaperDimension = "595 842";
        // The printable area equals the 595 × 842 point sheet, so the driver adds no margins of
        // its own.
        ppd.ImageableArea = "0 0 595 842";
        Server().AddPpdQueue(queue, pages.SocketUri(), ppd);
    }

    // Looks the queue up in the spooler's own list, so the queue must have been added first. A
    // direct target also carries a saved 58 × 40 profile, which an ordinary one goes without. An
    // unknown queue throws, so a test cannot go on with an empty target.
    static Tamsel::PrintTarget Target(const std::string& queue, bool direct)
    {
        Orvane::Platform::CupsSpooler spooler;
        for (const auto& printer : Tamsel::SpoolerPrinters::List(spooler)) {
            if (printer.Queue() == queue) {
                Tamsel::PrintTarget::Fields fields {.Printer = printer, .Direct = direct};
                if (direct) {
                    fields.Saved = ZiverPrinterRouteTestSupport::Profile(58, 40);
                }
                return Tamsel::PrintTarget(std::move(fields));
            }
        }
        throw std::runtime_error("no queue " + queue);
    }

    // Capture puts the task's outcome into result or failure, and a failure is thrown again here,
    // so callers can use EXPECT_THROW as with a plain call. The wait runs the event loop, which
    // the coroutines need to make progress. After 60 seconds without an end the expectation fails.
    template <typename Task> static bool Result(Task& task)
    {
        bool result = false;
        std::exception_ptr failure;
        auto waiting = DialogTestSupport::Capture(task, result, failure);
        EXPECT_TRUE(QTest::qWaitFor([&waiting] { return waiting.isReady(); }, 60'000));
        if (failure) {
            std::rethrow_exception(failure);
        }
        return result;
    }

    std::shared_ptr<ZiverPrinterRouteTestSupport::ManualTime> time
        = std::make_shared<ZiverPrinterRouteTestSupport::ManualTime>();
    PrintEntryTestSupport::Stage stage;
    TcpByteListener labels;
    TcpByteListener pages;
    Tamsel::InterfaceStyles styles;
    // Built from styles, so it must be declared after it; editor follows the context it is
    // registered with and is destroyed first.
    Tamsel::UiContext context {styles};
    QWidget editor;
};

TEST_F(PrintEntryCupsTest, LabelsPrintedFromThePrintCommandReachTheLabelPrinter)
{
    AddLabelPrinter("xp-show");
    PrintEntry entry = Entry();
    std::vector<std::int32_t> printed;
    auto task = entry.Show(&editor, Labels(2), stage.Pages(), {}, {}, true,
        [&printed](std::int32_t count) { printed.push_back(count); });
    QWidget* question = nullptr;
    // The lambda stores the window as well as testing for it, so question is set once the wait
    // succeeds. The task cannot finish before the button in that window is pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = context.VisibleWindow("ziver-print")) != nullptr; }, 30'000));
    QTest::mouseClick(DialogFixture::Button(*question, "ziver-print.actions.print"), Qt::LeftButton);

    EXPECT_TRUE(Result(task));
    // One call with the count of 2, not one call for each label.
    EXPECT_EQ(printed, std::vector<std::int32_t> {2});
    const std::optional<std::string> received = labels.WaitForDelivery(0, 30s);
    ASSERT_TRUE(received) << "the label printer received nothing";
    // Both labels are the same picture: one bitmap with two copies.
    EXPECT_NE(received->find("SIZE 58 mm"), std::string::npos);
    EXPECT_NE(received->find("BITMAP"), std::string::npos);
    EXPECT_NE(received->find("PRINT 1,2"), std::string::npos);
    // The direct route must not have asked for the system print dialog.
    EXPECT_TRUE(stage.DialogRequests().empty());
    Server().RemoveQueue("xp-show");
}

TEST_F(PrintEntryCupsTest, TheLabelPrinterPrintsTheLabelPagesGivenAtItsDpi)
{
    AddLabelPrinter("xp-dpi");
    PrintEntry entry = Entry();
    std::vector<std::int32_t> dpis;
    // The provider ignores the label's index and returns the same picture for both, so one request
    // is enough; dpis records how often it was called and at what resolution.
    const PrintEntry::LabelPageProvider labelPages = [&dpis](std::int32_t, std::int32_t dpi) {
        dpis.push_back(dpi);
        return PrintEntryTestSupport::Label(58, 40);
    };
    auto task = entry.Show(&editor, Labels(2), stage.Pages(), {}, {}, true, {}, labelPages);
    QWidget* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = context.VisibleWindow("ziver-print")) != nullptr; }, 30'000));
    QTest::mouseClick(DialogFixture::Button(*question, "ziver-print.actions.print"), Qt::LeftButton);

    EXPECT_TRUE(Result(task));
    ASSERT_TRUE(labels.WaitForDelivery(0, 30s)) << "the label printer received nothing";
    EXPECT_EQ(dpis, std::vector<std::int32_t> {203}) << "one picture for both, at the printer's dpi";
    EXPECT_TRUE(stage.built.empty()) << "the drawn pages are for the system print";
    Server().RemoveQueue("xp-dpi");
}

TEST_F(PrintEntryCupsTest, ASendToALabelPrinterTargetArrivesAndIsReported)
{
    AddLabelPrinter("xp-send");
    PrintEntry entry = Entry();
    std::vector<std::int32_t> started;
    std::vector<std::int32_t> sent;
    std::vector<std::int32_t> attempts;
    // The middle label is 0.4 × 0.3 mm larger than the others, so no label stands next to one of
    // its own size. All three still go to the 58 × 40 roll.
    auto task = entry.Send(&editor, Target("xp-send", true), PrintEntryTestSupport::Plan({{58, 40}, {58.4, 40.3}, {58, 40}}),
        stage.Pages(), {}, {}, [&started](std::int32_t count) { started.push_back(count); },
        [&sent](std::int32_t count) { sent.push_back(count); },
        [&attempts](std::int32_t count) { attempts.push_back(count); });
    EXPECT_TRUE(Result(task));
    EXPECT_EQ(started, std::vector<std::int32_t> {3});
    EXPECT_EQ(sent, std::vector<std::int32_t> {3});
    EXPECT_EQ(attempts, std::vector<std::int32_t> {3});
    // The provider's pages are built once each and in order, the third included, although it has
    // the size of the first.
    EXPECT_EQ(stage.built, (std::vector<std::int32_t> {0, 1, 2}));
    EXPECT_EQ(PrintSendStatus::Text(), "Передано принтеру «xp-send»: 3 этикетки · 12:00");
    EXPECT_EQ(PrintSendStatus::InProgress(), 0);
    // Success is reported when the job has been handed over, and the bytes may reach the socket
    // later, so delivery is waited for separately.
    const std::optional<std::string> received = labels.WaitForDelivery(0, 30s);
    ASSERT_TRUE(received) << "the label printer received nothing";
    // Three distinct labels, each printed once.
    std::size_t prints = 0;
    // The search resumes one character past the last match, so the same command is not counted
    // twice.
    for (std::size_t at = received->find("PRINT 1,1"); at != std::string::npos; at = received->find("PRINT 1,1", at + 1)) {
        ++prints;
    }
    EXPECT_EQ(prints, 3u);
    Server().RemoveQueue("xp-send");
}

TEST_F(PrintEntryCupsTest, ASendToAnOrdinaryPrinterArrivesAsRasterPages)
{
    AddOfficePrinter("office-send");
    PrintEntry entry = Entry();
    std::vector<std::int32_t> started;
    std::vector<std::int32_t> sent;
    std::vector<std::int32_t> attempts;
    // The attempt callback also captures started, so it can check the order: the attempt has to be
    // announced while started is still empty.
    auto task = entry.Send(&editor, Target("office-send", false), Labels(2), stage.Pages(), {}, {},
        [&started](std::int32_t count) { started.push_back(count); },
        [&sent](std::int32_t count) { sent.push_back(count); },
        [&attempts, &started](std::int32_t count) {
            // Before the spooler has the job.
            EXPECT_TRUE(started.empty());
            attempts.push_back(count);
        });
    EXPECT_TRUE(Result(task));
    EXPECT_EQ(started, std::vector<std::int32_t> {2});
    EXPECT_EQ(sent, std::vector<std::int32_t> {2});
    EXPECT_EQ(attempts, std::vector<std::int32_t> {2});
    EXPECT_EQ(PrintSendStatus::Text(), "Передано принтеру «office-send»: 2 этикетки · 12:00");
    const std::optional<std::string> received = pages.WaitForDelivery(0, 60s);
    ASSERT_TRUE(received) << "the printer received nothing";
    const auto read = TestSupport::ReadRasterPages(*received);
    // Fatal, because the page read below would be out of range if nothing had been parsed.
    ASSERT_EQ(read.size(), 2u);
    // 58 × 40 mm is 164.4 × 113.4 points.
    EXPECT_EQ(read[0].PageSize, (std::array<unsigned, 2> {164, 113}));
    Server().RemoveQueue("office-send");
}

// A numbering that cannot record its attempt keeps the labels from the printer, on either route.
TEST_F(PrintEntryCupsTest, AnAttemptThatFailsSendsNothingAndPassesItsFailureOn)
{
    AddLabelPrinter("xp-refuse");
    AddOfficePrinter("office-refuse");
    PrintEntry entry = Entry();
    // Both routes use the same entry, so the second pass also shows that the first failure did not
    // block the next print.
    for (const auto& [queue, direct] : {std::pair {"xp-refuse", true}, std::pair {"office-refuse", false}}) {
        SCOPED_TRACE(queue);
        int sent = 0;
        auto task = entry.Send(&editor, Target(queue, direct), Labels(2), stage.Pages(), {}, {}, {},
            [&sent](std::int32_t) { ++sent; },
            [](std::int32_t) { throw Tamsel::InvalidDataError("Коды заняты"); });
        // EXPECT_THROW checks the type but not the text, so the inner handler compares the message
        // and throws again for the outer check to see.
        EXPECT_THROW(
            {
                try {
                    Result(task);
                } catch (const Tamsel::InvalidDataError& error) {
                    EXPECT_STREQ(error.what(), "Коды заняты");
                    throw;
                }
            },
            Tamsel::InvalidDataError);
        EXPECT_EQ(sent, 0);
        EXPECT_EQ(PrivateCupsServer::Jobs(queue, true), 0);
        // The failure must also take the print out of the count of sends in progress, or the
        // status would go on showing it.
        EXPECT_EQ(PrintSendStatus::InProgress(), 0);
    }
    // No delivery is expected, so each wait lasts its full time; one second keeps that short, and
    // doing it after the loop covers both routes with one wait per listener.
    EXPECT_FALSE(labels.WaitForDelivery(0, 1s));
    EXPECT_FALSE(pages.WaitForDelivery(0, 1s));
    Server().RemoveQueue("xp-refuse");
    Server().RemoveQueue("office-refuse");
}

TEST_F(PrintEntryCupsTest, ARangeOfAPrintTooLongToNumberPrintsThosePagesOnly)
{
    AddOfficePrinter("office-range");
    // The form counts pages from 1 and the page provider from 0, so 65535 to 65536 here becomes
    // 65'534 and 65'535 in stage.built.
    stage.rangeAnswer = Tamsel::PrintAdapters::FormValues {{"first", "65535"}, {"last", "65536"}};
    // The dialog names the printer and leaves both page limits empty, so the range can come from
    // nowhere but the form's answer.
    stage.dialogAnswer = Tamsel::WindowsPrintDialogChoice {.Queue = "office-range", .FromPage = std::nullopt, .ToPage = std::nullopt};
    PrintEntry entry = Entry();
    std::vector<std::int32_t> printed;
    auto task = entry.Show(&editor, Labels(65'536), stage.Pages(), {}, {}, true,
        [&printed](std::int32_t count) { printed.push_back(count); });
    EXPECT_TRUE(Result(task));
    // For a range the callback gets the RangePrinted marker and not the number of pages, which
    // would be 2.
    EXPECT_EQ(printed, std::vector<std::int32_t> {PrintEntry::RangePrinted});
    EXPECT_EQ(stage.built, (std::vector<std::int32_t> {65'534, 65'535}));
    const std::optional<std::string> received = pages.WaitForDelivery(0, 60s);
    ASSERT_TRUE(received) << "the printer received nothing";
    EXPECT_EQ(TestSupport::ReadRasterPages(*received).size(), 2u);
    Server().RemoveQueue("office-range");
}

TEST_F(PrintEntryCupsTest, ANetworkLabelPrinterThatDoesNotAnswerGetsNothingAndIsNotReportedSent)
{
    std::string closed;
    {
        // The listener lives just long enough to be given an address. It closes at the end of the
        // block, which leaves the queue pointing at a port where nothing listens.
        const TcpByteListener gone;
        closed = gone.SocketUri();
    }
    Server().AddQueue("xp-gone", closed);
    PrintEntry entry = Entry();
    int sent = 0;
    auto task = entry.Send(&editor, Target("xp-gone", true), Labels(2), stage.Pages(), {}, {}, {},
        [&sent](std::int32_t) { ++sent; });
    QWidget* box = nullptr;
    // The task stays open until this message box is closed, so the box is found and clicked before
    // Result waits for the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = context.VisibleWindow("message")) != nullptr; }, 30'000));
    EXPECT_EQ(DialogFixture::Text(*box, "message.text").toStdString(),
        "Печать не начата.\nПринтер «xp-gone»: нет связи с принтером. Проверьте, что он включён и подключён.");
    QTest::mouseClick(DialogFixture::Button(*box, "message.close"), Qt::LeftButton);
    EXPECT_FALSE(Result(task));
    EXPECT_EQ(sent, 0);
    // The connection is tested before any page is drawn, so a printer that cannot be reached costs
    // no page building.
    EXPECT_TRUE(stage.built.empty());
    EXPECT_EQ(PrintSendStatus::Text(), "Не отправлено на «xp-gone» · 12:00");
    // No job may stay in the queue, since the spooler could deliver it once the printer came back,
    // after the user was told that nothing was sent.
    EXPECT_EQ(PrivateCupsServer::Jobs("xp-gone", true), 0);
    Server().RemoveQueue("xp-gone");
}

}
