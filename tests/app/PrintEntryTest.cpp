// The print entry's conversation offscreen: which question each kind of printer brings, where each
// answer leads, the page range of a print too long for the system dialog, the page-range form, and
// a send to a target that cannot print now.
#include "PrintEntryTestSupport.h"

#include "appcore/printers/PrinterLink.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/systemprint/WindowsPrintFailure.h"
#include "core/services/TamselError.h"
#include "localization/R.h"
#include "printentry/PrintRangeForm.h"
#include "printentry/PrintSendStatus.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/fields/UField.h"

#include <gtest/gtest.h>

#include <stop_token>

namespace PrintEntryTesting {

using DialogTestSupport::Capture;
using DialogTestSupport::Completes;
using PrintEntryTestSupport::Labels;
using Tamsel::PrintEntry;
using ZiverPrinterRouteTestSupport::Printer;
using ZiverPrinterRouteTestSupport::Profile;

constexpr const char* Queue = "XP-365B";

class PrintEntryTest : public DialogTestSupport::DialogFixture {
protected:
    // The replaced clock is shared by the program, and the status texts below expect 12:00, so the
    // manual time has to be in place before a test sends.
    void SetUp() override
    {
        DialogFixture::SetUp();
        Tamsel::PrintClock::Replace(time);
    }
    void TearDown() override { Tamsel::PrintClock::Replace(nullptr); }

    // The settings' label printer with a 58 × 40 mm roll.
    void LabelPrinter() const
    {
        stage.settings.store.Update(Queue, Profile(58, 40));
        stage.settings.store.SetZiverPrinter(Queue);
    }

    // Runs Show until it ends: the failure's text, or "true"/"false".
    template <typename Task> std::string Outcome(Task& task)
    {
        bool result = false;
        std::exception_ptr failure;
        auto waiting = Capture(task, result, failure);
        EXPECT_TRUE(Completes(waiting));
        // A failed task leaves the result at false, so the exception is checked first; otherwise a
        // failure would look like a cancelled print.
        if (!failure) {
            return result ? "true" : "false";
        }
        // Handlers are tried from the top, so the program's own exception types stand before
        // std::exception and give "cancelled" or the code instead of what().
        try {
            std::rethrow_exception(failure);
        } catch (const Tamsel::CancelledError&) {
            return "cancelled";
        } catch (const Tamsel::TamselError& coded) {
            return coded.Code();
        } catch (const std::exception& other) {
            return other.what();
        }
    }

    std::shared_ptr<ZiverPrinterRouteTestSupport::ManualTime> time
        = std::make_shared<ZiverPrinterRouteTestSupport::ManualTime>();
    PrintEntryTestSupport::Stage stage;
    // Members are built in the order of declaration, so the stage exists when its Wiring is called
    // here. They are destroyed in reverse, so the entry goes before the stage whose `this` the
    // wiring's lambdas hold.
    PrintEntry entry {context, stage.Wiring()};
};

// A label printer that is both saved and listed brings ziver-print; one that is saved but not
// listed brings ziver-print-system. With no saved printer, or with direct printing disallowed, the
// system dialog comes at once and neither question may open.
TEST_F(PrintEntryTest, EachKindOfPrinterBringsItsQuestionAndEachAnswerItsRoute)
{
    const std::string why = "Принтер этикеток из настроек сейчас не найден в системе. Печать через системное окно: "
                            "скорость и плотность не применяются.\n\nНастройки — в окне «Принтеры».";
    struct Row {
        int line;
        std::string what;
        // Whether the settings name Queue. It is independent of `printers`, so true together with
        // a list that holds just Office makes the vanished printer.
        bool labelPrinter;
        std::vector<Orvane::Print::PrinterDescription> printers;
        bool allowDirect;
        // The question asked, if any, and the button pressed ("escape" closes the question).
        std::string question;
        std::string answer;
        bool systemDialog;
        bool printersWindow;
    };
    const std::vector<Orvane::Print::PrinterDescription> both {Printer(Queue, "Xprinter"), Printer("Office", "Офис")};
    const std::vector<Orvane::Print::PrinterDescription> office {Printer("Office", "Офис")};
    const Row rows[] = {
        {__LINE__, "label printer, another printer chosen", true, both, true, "ziver-print", "system", true, false},
        {__LINE__, "label printer, cancelled", true, both, true, "ziver-print", "cancel", false, false},
        {__LINE__, "label printer, question closed", true, both, true, "ziver-print", "escape", false, false},
        {__LINE__, "label printer, direct not allowed", true, both, false, "", "", true, false},
        {__LINE__, "no label printer at all", false, office, true, "", "", true, false},
        {__LINE__, "label printer vanished, system window", true, office, true, "ziver-print-system", "system", true,
            false},
        {__LINE__, "label printer vanished, cancelled", true, office, true, "ziver-print-system", "cancel", false,
            false},
        {__LINE__, "label printer vanished, printers window", true, office, true, "ziver-print-system", "printers",
            false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        SCOPED_TRACE(row.what);
        PrintEntryTestSupport::Stage rowStage;
        if (row.labelPrinter) {
            rowStage.settings.store.Update(Queue, Profile(58, 40));
            rowStage.settings.store.SetZiverPrinter(Queue);
        }
        rowStage.catalog->printers = row.printers;
        PrintEntry rowEntry(context, rowStage.Wiring());
        std::vector<std::int32_t> printed;
        auto task = rowEntry.Show(&editor, Labels(2), rowStage.Pages(), {}, {}, row.allowDirect,
            [&printed](std::int32_t count) { printed.push_back(count); });

        if (!row.question.empty()) {
            Tamsel::DialogWindow* question = Open(row.question);
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->windowTitle(), "Печать этикеток");
            const std::string message = Text(*question, row.question + ".message").toStdString();
            if (row.question == "ziver-print") {
                // The expected text comes from the same route search and its Summary for two
                // labels, so this checks that the question shows the summary, not its wording.
                EXPECT_EQ(message, Tamsel::PrintAdapters::FindRoute(Tamsel::PrintAdapters::Sizes(Labels(2)),
                    rowStage.settings.store, *rowStage.catalog)->Summary(2));
                EXPECT_EQ(Button(*question, "ziver-print.actions.print")->Ziver(), "Напечатать");
                EXPECT_EQ(Button(*question, "ziver-print.actions.system")->Ziver(), "Другой принтер");
            } else {
                EXPECT_EQ(message, why);
                EXPECT_EQ(Button(*question, "ziver-print-system.actions.system")->Ziver(), "Системное окно");
                EXPECT_EQ(Button(*question, "ziver-print-system.actions.printers")->Ziver(), "Принтеры");
            }
            if (row.answer == "escape") {
                QTest::keyClick(question, Qt::Key_Escape);
            } else {
                QTest::mouseClick(Button(*question, row.question + ".actions." + row.answer), Qt::LeftButton);
            }
        } else {
            EXPECT_EQ(Open("ziver-print"), nullptr);
            EXPECT_EQ(Open("ziver-print-system"), nullptr);
        }
        if (row.printersWindow) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return Open("printers") != nullptr; }, 2000));
            EXPECT_FALSE(task.isReady());
            Open("printers")->close();
        }
        // The system dialog is cancelled, so nothing prints on any row.
        EXPECT_EQ(Outcome(task), "false");
        EXPECT_EQ(rowStage.DialogRequests().size(), row.systemDialog ? 1u : 0u);
        EXPECT_EQ(rowStage.printersOpened, row.printersWindow ? 1 : 0);
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(rowStage.built.empty());
    }
}

// With a window already registered as "printers", the wiring's factory is not called and
// printersOpened stays 0. Nothing closes the window here, so Show ends without waiting for it,
// unlike with one it opened itself.
TEST_F(PrintEntryTest, AnOpenPrintersWindowComesForwardInsteadOfASecondOne)
{
    LabelPrinter();
    stage.catalog->printers = {Printer("Office", "Офис")};
    QWidget printers;
    context.Window(printers, "printers");
    printers.show();
    auto task = entry.Show(&editor, Labels(1), stage.Pages(), {}, {}, true, {});
    Tamsel::DialogWindow* question = Open("ziver-print-system");
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(Button(*question, "ziver-print-system.actions.printers"), Qt::LeftButton);
    EXPECT_EQ(Outcome(task), "false");
    EXPECT_EQ(stage.printersOpened, 0);
    EXPECT_TRUE(stage.DialogRequests().empty());
}

TEST_F(PrintEntryTest, TheProgramsWiringMakesThePrintersWindow)
{
    const Tamsel::PrintJournal journal(stage.settings.folder.Path("runtime/profile/print-journal.jsonl"));
    const std::unique_ptr<Tamsel::DialogWindow> window
        = Tamsel::PrintEntryWiring::Program().PrintersWindow(context, &editor, stage.settings.store, journal);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "printers");
    EXPECT_EQ(window->windowTitle(), "Принтеры");
}

// 65'535 pages go straight to the system dialog, and one page more asks for a range. Cancelling
// the form gives false, while a reversed or out-of-bounds range ends in an exception before the
// dialog opens.
TEST_F(PrintEntryTest, TooManyPagesToNumberAskForARangeFirst)
{
    stage.catalog->printers = {Printer("Office", "Офис")};
    struct Row {
        int line;
        std::size_t pages;
        std::optional<Tamsel::PrintAdapters::FormValues> range;
        std::string outcome;
        // The system dialog's page count and whether it numbered pages; none when it did not open.
        std::optional<std::pair<std::int32_t, bool>> dialog;
    };
    // Pages 2 to 65536 make 65536 − 2 + 1 = 65'535, so the chosen range fits although the whole
    // plan does not. That row expects PageNumbersOff to be true, the first row false.
    const Row rows[] = {
        {__LINE__, 65'535, std::nullopt, "false", std::pair {65'535, false}},
        {__LINE__, 65'536, Tamsel::PrintAdapters::FormValues {{"first", "2"}, {"last", "65536"}}, "false",
            std::pair {65'535, true}},
        {__LINE__, 65'536, std::nullopt, "false", std::nullopt},
        {__LINE__, 65'536, Tamsel::PrintAdapters::FormValues {{"first", "5"}, {"last", "3"}},
            "Первая страница должна быть не больше последней", std::nullopt},
        {__LINE__, 65'536, Tamsel::PrintAdapters::FormValues {{"first", "0"}, {"last", "3"}},
            "Страница должна быть целым числом 1–65536", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        PrintEntryTestSupport::Stage rowStage;
        rowStage.catalog->printers = {Printer("Office", "Офис")};
        rowStage.rangeAnswer = row.range;
        PrintEntry rowEntry(context, rowStage.Wiring());
        auto task = rowEntry.Show(&editor, Labels(row.pages), rowStage.Pages(), {}, {}, true, {});
        EXPECT_EQ(Outcome(task), row.outcome);
        const auto requests = rowStage.DialogRequests();
        ASSERT_EQ(requests.size(), row.dialog ? 1u : 0u);
        if (row.dialog) {
            EXPECT_EQ(requests[0].PageCount, row.dialog->first);
            EXPECT_EQ(requests[0].PageNumbersOff, row.dialog->second);
        }
    }
}

// Three tasks run one after another on the same entry, each ended by a different check. The last
// line looks at the shared Stage once for all three.
TEST_F(PrintEntryTest, AnEmptyPlanACancelledPrintAndChangedDataEndBeforeAnyDialog)
{
    stage.catalog->printers = {Printer("Office", "Офис")};
    auto empty = entry.Show(&editor, PrintEntryTestSupport::Plan({}), stage.Pages(), {}, {}, true, {});
    EXPECT_EQ(Outcome(empty), "Пустой план печати");

    std::stop_source stop;
    stop.request_stop();
    auto cancelled = entry.Show(&editor, Labels(1), stage.Pages(), stop.get_token(), {}, true, {});
    EXPECT_EQ(Outcome(cancelled), "cancelled");

    // The fifth argument is asked whether the data still holds; false ends the print with a
    // message rather than with a quiet false.
    auto changed = entry.Show(&editor, Labels(1), stage.Pages(), {}, [] { return false; }, true, {});
    EXPECT_EQ(Outcome(changed), "Данные изменились. Повторите действие");
    EXPECT_TRUE(stage.DialogRequests().empty());
}

// The exception thrown in the dialog travels through Show to the waiting test, and R::Error has to
// give back its text unchanged.
TEST_F(PrintEntryTest, ASystemPrintThatCannotOpenShowsItsOwnWordsToTheUser)
{
    stage.catalog->printers = {Printer("Office", "Офис")};
    Tamsel::PrintEntryWiring wiring = stage.Wiring();
    wiring.SystemDialog = [](QWidget*) {
        return [](const Tamsel::WindowsPrintDialogRequest&) -> std::optional<Tamsel::WindowsPrintDialogChoice> {
            throw Tamsel::WindowsPrintFailure(Tamsel::WindowsPrintFailure::DialogNotOpened);
        };
    };
    PrintEntry failing(context, std::move(wiring));
    auto print = failing.Show(&editor, Labels(1), stage.Pages(), {}, {}, true, {});
    bool printed = false;
    // Outcome would reduce the exception to a string, while R::Error needs the exception_ptr
    // itself, so the task is captured directly.
    std::exception_ptr failure;
    auto waiting = Capture(print, printed, failure);
    ASSERT_TRUE(Completes(waiting));
    ASSERT_TRUE(failure);
    // Shown to the user as it stands, not as the general "could not do it".
    EXPECT_EQ(Tamsel::R::Error(failure), Tamsel::WindowsPrintFailure::DialogNotOpened);
}

// Types into the form for 70'000 pages: the preset range is accepted, 70001 is one too many and
// locks the button, and 65536 unlocks it again.
TEST_F(PrintEntryTest, TheRangeFormIsPresetAndConfirmsOnlyAnAcceptedRange)
{
    auto task = Tamsel::PrintRangeForm::Ask(context, &editor, 70'000);
    Tamsel::DialogWindow* form = Open("print-range");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Страницы для печати");
    auto* first = dynamic_cast<Tamsel::UField*>(Element(*form, "print-range.fields.first"));
    auto* last = dynamic_cast<Tamsel::UField*>(Element(*form, "print-range.fields.last"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->text(), "1");
    EXPECT_EQ(last->text(), "70000");
    Tamsel::UButton* save = Button(*form, "print-range.apply");
    EXPECT_TRUE(save->isEnabled());

    // Selecting all makes the typed digits replace the preset 1 instead of joining it.
    first->selectAll();
    QTest::keyClicks(first, "70001");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(Text(*form, "print-range.error"), "Страница должна быть целым числом 1–70000");
    first->selectAll();
    QTest::keyClicks(first, "65536");
    EXPECT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);

    std::optional<Tamsel::PrintAdapters::FormValues> values;
    std::exception_ptr failure;
    auto waiting = Capture(task, values, failure);
    ASSERT_TRUE(Completes(waiting));
    ASSERT_FALSE(failure);
    // The values stay strings, as typed, and the untouched last field keeps its preset.
    EXPECT_EQ(values, (Tamsel::PrintAdapters::FormValues {{"first", "65536"}, {"last", "70000"}}));
}

// A stopped queue ends Send with a message box, a status line and the result false, while labels
// of mixed sizes end it with an exception.
TEST_F(PrintEntryTest, ASendToATargetThatCannotPrintSaysSoAndSendsNothing)
{
    const auto printer = Printer(Queue, "Xprinter");
    stage.catalog->printers = {printer};
    // The queue is listed but stopped, so the refusal comes from its state and not from a missing
    // printer.
    stage.catalog->states[Queue] = {.State = Tamsel::PrinterQueueState::StoppedState};
    // The status is static and may still hold the text of an earlier test.
    Tamsel::PrintSendStatus::Clear();
    int sent = 0;
    auto task = entry.Send(&editor, Tamsel::PrintTarget({.Printer = printer, .Direct = true}), Labels(3),
        stage.Pages(), {}, {}, {}, [&sent](std::int32_t) { ++sent; });
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 5000));
    // The send still counts as running while its message is open; closing the box lets it end.
    EXPECT_EQ(Tamsel::PrintSendStatus::InProgress(), 1);
    Tamsel::DialogWindow* box = Open("message");
    EXPECT_EQ(Text(*box, "message.text").toStdString(), "Печать не начата.\n" + Tamsel::PrinterLink::StoppedText());
    EXPECT_EQ(Button(*box, "message.close")->Ziver(), "Понятно");
    QTest::mouseClick(Button(*box, "message.close"), Qt::LeftButton);
    EXPECT_EQ(Outcome(task), "false");
    EXPECT_EQ(Tamsel::PrintSendStatus::Text(), "Не отправлено на «Xprinter» · 12:00");
    EXPECT_EQ(Tamsel::PrintSendStatus::InProgress(), 0);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(stage.built.empty());

    // Labels of two sizes never go to a label printer as one job; the count is restored all the same.
    auto mixed = entry.Send(&editor, Tamsel::PrintTarget({.Printer = printer, .Direct = true}),
        PrintEntryTestSupport::Plan({{58, 40}, {58, 41}}), stage.Pages(), {}, {}, {}, {});
    // The second page is 41 mm high against 40. The queue is still stopped, yet it is the size
    // message that comes.
    EXPECT_EQ(Outcome(mixed), "В одном задании этикетки разного размера: напечатайте их по отдельности.");
    EXPECT_EQ(Tamsel::PrintSendStatus::InProgress(), 0);
}

// Covers the three Russian plural forms with 1, 3 and 5. It runs without the fixture, so it sets
// the manual time itself and has to remove it at the end.
TEST(PrintSendStatus, SentCountsLabelsInRussian)
{
    const auto time = std::make_shared<ZiverPrinterRouteTestSupport::ManualTime>();
    Tamsel::PrintClock::Replace(time);
    const std::string target = "Xprinter";
    EXPECT_EQ(Tamsel::PrintSendStatus::Sent(target, 1), "Передано принтеру «Xprinter»: 1 этикетка · 12:00");
    EXPECT_EQ(Tamsel::PrintSendStatus::Sent(target, 3), "Передано принтеру «Xprinter»: 3 этикетки · 12:00");
    EXPECT_EQ(Tamsel::PrintSendStatus::Sent(target, 5), "Передано принтеру «Xprinter»: 5 этикеток · 12:00");
    // Interrupted puts its text into the shared status, read back through Text, whereas Sent is
    // checked by its return value.
    Tamsel::PrintSendStatus::Interrupted(target, 620, 1000);
    EXPECT_EQ(Tamsel::PrintSendStatus::Text(),
        "Передача прервана: «Xprinter» получил 620 из 1000. Проверьте вышедшие этикетки · 12:00");
    Tamsel::PrintSendStatus::Clear();
    EXPECT_EQ(Tamsel::PrintSendStatus::Text(), "");
    Tamsel::PrintClock::Replace(nullptr);
}

}
