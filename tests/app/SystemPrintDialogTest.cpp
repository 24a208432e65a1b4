/*
 * Drives the real Qt print dialog against a private print server and checks what it offers and
 * what choice it hands back. In most tests a worker thread calls the dialog, as in the program,
 * while the UI thread runs the event loop that shows it. A timer on that loop finds the open
 * dialog, lets the test act on it, and the worker's future then delivers the choice, or nothing
 * when it was cancelled. The tests rely on the two queues and the parent window made in SetUp.
 */
#include "LookSupport.h"
#include "SystemPrintTestSupport.h"

#include "appcore/systemprint/WindowsPrintFailure.h"
#include "output/SystemPrintDialog.h"
#include "support/CupsServerTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>

namespace {

using Tamsel::SystemPrintDialog;
using Tamsel::WindowsPrintDialogChoice;
using Tamsel::WindowsPrintDialogRequest;

// Limits the wait for a worker's whole call, from asking for the dialog to having its answer.
constexpr int ShowDeadlineMs = 10000;

template <typename T> bool Ready(const std::future<T>& call)
{
    // A zero wait only asks for the state. Blocking here would stop the UI thread, which the
    // worker needs to show the dialog.
    return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Two raw queues of the private cupsd, and the program's window to show the dialog over.
class SystemPrintDialogTest : public CupsServerTest {
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's SetUp, so it has to be
        // checked here before the server is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The tests count on this order: Alpha is listed first and is the default, and one step
        // down is Beta. Nothing is printed, so no printer has to answer.
        Server().AddQueue("Alpha", "socket://127.0.0.1:9");
        Server().AddQueue("Beta", "socket://127.0.0.1:9");
        window.resize(800, 600);
        window.show();
    }

    static WindowsPrintDialogRequest FivePages()
    {
        return {.PageCount = 5, .PageNumbersOff = false, .FirstPageWidthMM = 58, .FirstPageHeightMM = 40};
    }

    // Calls the route's dialog from a worker, as the route does, and acts on the dialog on the UI
    // thread once it shows; the act closes it. The dialog runs its own event loop there, so the act
    // comes from a timer of that loop.
    std::optional<WindowsPrintDialogChoice> FromWorker(
        const WindowsPrintDialogRequest& request, const std::function<void(QPrintDialog&)>& act)
    {
        bool acted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this, &acted, &act, &poll] {
            // Until the dialog shows there is no active modal widget, or not this one, and the
            // tick simply leaves it to the next, 10 ms later.
            auto* shown = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (shown == nullptr || !shown->isVisible()) {
                return;
            }
            // Stopped before the act, because the act may turn the event loop, and another tick
            // would then act on the dialog a second time.
            poll.stop();
            acted = true;
            EXPECT_EQ(shown->parentWidget(), &window);
            act(*shown);
            // The test's own wait resumes only once the dialog's loop has ended.
            if (shown->isVisible()) {
                ADD_FAILURE() << "the act left the dialog open";
                shown->reject();
            }
        });
        poll.start(10);
        // The closure is made on the UI thread and moved to the worker together with a copy of the
        // request; the worker then makes the call itself.
        std::future<std::optional<WindowsPrintDialogChoice>> answer =
            std::async(std::launch::async, [dialog = SystemPrintDialog::Over(&window), request] {
                EXPECT_NE(QThread::currentThread(), qApp->thread());
                return dialog(request);
            });
        // The wait keeps the UI thread's loop running, and the dialog is shown from it. Calling
        // get at once would block this thread while the worker waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return Ready(answer); }, ShowDeadlineMs)) << "no answer";
        EXPECT_TRUE(acted) << "the dialog did not show";
        return answer.get();
    }

    // Looks a child up by the object name it has inside Qt's own dialog, so these tests depend on
    // the names Qt gives its controls.
    template <typename Widget> static Widget& Control(QPrintDialog& dialog, const char* name)
    {
        auto* control = dialog.findChild<Widget*>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    static void Type(QSpinBox& box, const QString& text)
    {
        // Selects the present value first, so that typing replaces it: with 5 in the box, "3"
        // gives 3 and not 53 or 35.
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, text);
    }

    static WindowsPrintDialogChoice EveryPageOnceOn(const std::string& queue)
    {
        return {.Queue = queue, .FromPage = std::nullopt, .ToPage = std::nullopt, .Copies = 1};
    }

    static QPushButton& PrintButton(QPrintDialog& dialog)
    {
        // Found by its role, as its label is translated.
        return *dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }

    QWidget window;
};

TEST_F(SystemPrintDialogTest, OffersTheQueuesCopiesAndPageRangeWithTheFirstPagesPaper)
{
    const auto choice = FromWorker(FivePages(), [](QPrintDialog& dialog) {
        auto& printers = Control<QComboBox>(dialog, "printers");
        ASSERT_EQ(printers.count(), 2);
        EXPECT_EQ(printers.itemText(0), "Alpha");
        EXPECT_EQ(printers.itemText(1), "Beta");

        EXPECT_TRUE(Control<QRadioButton>(dialog, "printRange").isVisible());
        // The request's five pages appear as the upper limit of the first page and as the initial
        // last page.
        EXPECT_EQ(Control<QSpinBox>(dialog, "from").maximum(), 5);
        EXPECT_EQ(Control<QSpinBox>(dialog, "to").value(), 5);
        EXPECT_TRUE(Control<QSpinBox>(dialog, "copies").isVisible());
        // Nothing the route would drop: no selection, current page, file, driver properties, server-side
        // pages, page set, order, collation, colour or two-sided printing.
        for (const char* name : {"printSelection", "printCurrentPage", "filename", "properties", "pagesRadioButton",
                 "pagesLineEdit", "pageSetCombo", "reverse", "collate"}) {
            EXPECT_FALSE(Control<QWidget>(dialog, name).isVisible()) << name;
        }
        auto& tabs = Control<QTabWidget>(dialog, "tabs");
        // The tab itself is asked, because the page of a tab that is not selected is invisible
        // anyway and would prove nothing.
        EXPECT_FALSE(tabs.isTabVisible(tabs.indexOf(&Control<QWidget>(dialog, "optionsTab"))));

        // The label's 58 × 40 mm must arrive as the paper size itself, not as a standard size near
        // it.
        const QSizeF paper = dialog.printer()->pageLayout().pageSize().size(QPageSize::Millimeter);
        EXPECT_DOUBLE_EQ(paper.width(), 58);
        EXPECT_DOUBLE_EQ(paper.height(), 40);
        // Qt's own texts in the program's language.
        EXPECT_EQ(Control<QRadioButton>(dialog, "printAll").text(), QString::fromUtf8("Все"));
        LookSupport::Look(dialog, "system-print-dialog");
        // A rejected dialog gives no choice, which is checked once the worker has returned.
        dialog.reject();
    });
    EXPECT_EQ(choice, std::nullopt);
}

TEST_F(SystemPrintDialogTest, AcceptedWithTheSecondQueueAndPagesTypedGivesThatChoice)
{
    const auto choice = FromWorker(FivePages(), [](QPrintDialog& dialog) {
        auto& printers = Control<QComboBox>(dialog, "printers");
        QTest::keyClick(&printers, Qt::Key_Down);
        EXPECT_EQ(printers.currentText(), "Beta");
        // The range has to be switched on as well: without it the answer means every page,
        // whatever the two boxes say.
        QTest::mouseClick(&Control<QRadioButton>(dialog, "printRange"), Qt::LeftButton);
        Type(Control<QSpinBox>(dialog, "from"), "2");
        Type(Control<QSpinBox>(dialog, "to"), "3");
        Type(Control<QSpinBox>(dialog, "copies"), "3");
        QTest::mouseClick(&PrintButton(dialog), Qt::LeftButton);
    });
    EXPECT_EQ(choice, (WindowsPrintDialogChoice {.Queue = "Beta", .FromPage = 2, .ToPage = 3, .Copies = 3}));
}

TEST_F(SystemPrintDialogTest, AcceptedAsItOpensPrintsEveryPageOnceOnTheFirstQueue)
{
    const auto choice = FromWorker(FivePages(), [](QPrintDialog& dialog) {
        // Return presses the default button with nothing changed, so the result shows the dialog's
        // starting values.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(choice, EveryPageOnceOn("Alpha"));
}

TEST_F(SystemPrintDialogTest, WithPageNumbersOffOffersNoRangeAtAll)
{
    WindowsPrintDialogRequest request = FivePages();
    // With page numbers off the page count must not matter, so even this large one ends in a
    // choice of every page.
    request.PageCount = 70000;
    request.PageNumbersOff = true;
    const auto choice = FromWorker(request, [](QPrintDialog& dialog) {
        // Without the dialog's own range Qt would offer one filtered by the server: the group is gone.
        EXPECT_FALSE(Control<QWidget>(dialog, "gbPrintRange").isVisible());
        EXPECT_FALSE(Control<QRadioButton>(dialog, "printRange").isVisible());
        QTest::mouseClick(&PrintButton(dialog), Qt::LeftButton);
    });
    EXPECT_EQ(choice, EveryPageOnceOn("Alpha"));
}

TEST_F(SystemPrintDialogTest, OnTheUiThreadRunsDirectlyAndEscapeCancels)
{
    bool pressed = false;
    // Queued before the call below, which does not return until the dialog closes. The timer can
    // therefore only fire inside the dialog's own loop.
    QTimer::singleShot(0, [&pressed] {
        // Fired from the dialog's own loop: the dialog is open by now.
        QWidget* shown = QApplication::activeModalWidget();
        EXPECT_NE(qobject_cast<QPrintDialog*>(shown), nullptr);
        QTest::keyClick(shown, Qt::Key_Escape);
        pressed = true;
    });
    // On the UI thread there is no worker to wait for: the call runs the dialog directly and
    // returns its answer.
    EXPECT_EQ(SystemPrintDialog::Over(&window)(FivePages()), std::nullopt);
    EXPECT_TRUE(pressed);
}

TEST_F(SystemPrintDialogTest, WithoutQueuesFailsToOpenFromAWorkerToo)
{
    // Takes away both queues added in SetUp, leaving the dialog none to offer.
    Server().RemoveQueue("Alpha");
    Server().RemoveQueue("Beta");
    const auto dialog = SystemPrintDialog::Over(&window);
    // The worker holds the dialog by reference. That holds because the dialog is declared before
    // the future, whose destructor waits for the worker.
    std::future<void> call = std::async(std::launch::async, [&dialog] { dialog(FivePages()); });
    ASSERT_TRUE(QTest::qWaitFor([&call] { return Ready(call); }, ShowDeadlineMs));
    try {
        // The failure was raised in the worker's call; the future carries it over and raises it
        // here on the test's thread.
        call.get();
        FAIL() << "the dialog opened without queues";
    } catch (const Tamsel::WindowsPrintFailure& failure) {
        EXPECT_STREQ(failure.what(), "Не удалось открыть окно печати Windows. Проверьте, что принтер установлен в "
                                     "«Параметрах Windows», и попробуйте ещё раз.");
        // The message is meant for the user, while the technical reason travels as an exception
        // pointer and must be thrown again to be read.
        try {
            std::rethrow_exception(failure.Cause());
        } catch (const std::runtime_error& cause) {
            EXPECT_STREQ(cause.what(), "no print queue is installed");
        }
    }
}

}
