// The progress window of a long output: the pages counted as the work reports them, "Отмена" and
// closing the window asking the work to stop, the status line after a stop, and the window gone
// however the work ended.
#include "../DialogTestSupport.h"

#include "core/services/TamselError.h"
#include "mainwindow/output/OutputProgress.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace {

using Tamsel::OutputProgress;

// What the test tells the work.
struct ProgressGate {
    // The test sets Finish and Fail; the work sets SawStop in answer. Both sides hold the gate
    // through a shared pointer, so it outlives whichever ends first.
    bool Finish = false;
    bool Fail = false;
    bool SawStop = false;
};

// One page reported, then waits until told to finish or fail, or until asked to stop.
QCoro::Task<int> GatedWork(OutputProgress::Report report, std::stop_token stop, std::shared_ptr<ProgressGate> gate)
{
    // The parameters are taken by value because the coroutine uses them after it has been
    // suspended, when the caller's own copies may be gone.
    report(1);
    while (!gate->Finish) {
        // The stop is looked at before Fail, and SawStop is set before the throw, so the test can
        // tell that the request reached the work itself.
        if (stop.stop_requested()) {
            gate->SawStop = true;
            throw Tamsel::CancelledError();
        }
        if (gate->Fail) {
            throw Tamsel::InvalidDataError("Сбой записи");
        }
        // Sleeping by co_await gives the event loop its turn, so the window can paint and take the
        // clicks while the work waits.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
    co_return 7;
}

class OutputProgressTest : public DialogTestSupport::DialogFixture {
protected:
    enum class Ending { Finish, Fail, CancelButton, CloseWindow };

    // A cancelled run leaves both Result and Failure empty; only StopSeen and Status tell it from
    // one that has not ended.
    struct Outcome {
        std::optional<int> Result;
        std::exception_ptr Failure;
        QString CountShown;
        QString Status;
        bool StopSeen = false;
    };

    Outcome Run(Ending ending, OutputProgress::CancelText cancelText = {})
    {
        Outcome outcome;
        auto gate = std::make_shared<ProgressGate>();
        // The lambda is not a coroutine itself: it hands the gate to GatedWork as an argument, so
        // the running work does not depend on the lambda's captures.
        OutputProgress::Work<int> work = [gate](OutputProgress::Report report, std::stop_token stop) {
            return GatedWork(std::move(report), std::move(stop), gate);
        };
        // The total of 3 and the single page the work reports give "1 из 3" in the window. The
        // status callback writes into the local outcome, so the task must be finished before Run
        // returns.
        QCoro::Task<std::optional<int>> running = OutputProgress::WithOutputProgress<int>(context, &editor,
            "Экспорт листов", 3, std::move(work), std::move(cancelText),
            [&outcome](const QString& text) { outcome.Status = text; });
        auto waiting = DialogTestSupport::Capture(running, outcome.Result, outcome.Failure);
        DialogTestSupport::Settle();
        Tamsel::DialogWindow* window = Open("output-progress");
        EXPECT_NE(window, nullptr);
        if (window == nullptr) {
            // Even with no window the work is let go and waited for, since it would otherwise loop
            // on with references to this call's locals.
            gate->Finish = true;
            EXPECT_TRUE(DialogTestSupport::Completes(waiting));
            return outcome;
        }
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Экспорт листов"));
        // The count is read before the ending is triggered, because the window is gone afterwards.
        outcome.CountShown = Text(*window, "output-progress.ziver");
        switch (ending) {
        case Ending::Finish: gate->Finish = true; break;
        case Ending::Fail: gate->Fail = true; break;
        case Ending::CancelButton: DialogTestSupport::ClickCentre(Button(*window, "output-progress.cancel")); break;
        case Ending::CloseWindow: CloseButton(*window); break;
        }
        EXPECT_TRUE(DialogTestSupport::Completes(waiting));
        DialogTestSupport::Settle();
        EXPECT_EQ(Open("output-progress"), nullptr);
        outcome.StopSeen = gate->SawStop;
        return outcome;
    }
};

TEST_F(OutputProgressTest, CountsPagesAndGivesTheResultOfAFinishedWork)
{
    const Outcome outcome = Run(Ending::Finish);
    EXPECT_EQ(outcome.CountShown, QStringLiteral("Подготовлено страниц: 1 из 3"));
    // 7 is what GatedWork returns, passed through the progress window unchanged.
    EXPECT_EQ(outcome.Result, 7);
    EXPECT_FALSE(outcome.Failure);
    EXPECT_TRUE(outcome.Status.isEmpty());
}

TEST_F(OutputProgressTest, CancelAndClosingAskForTheStopAndLeaveTheStatusText)
{
    for (const Ending ending : {Ending::CancelButton, Ending::CloseWindow}) {
        SCOPED_TRACE(ending == Ending::CancelButton ? "cancel" : "close");
        const Outcome outcome = Run(ending);
        EXPECT_TRUE(outcome.StopSeen);
        EXPECT_FALSE(outcome.Result);
        EXPECT_FALSE(outcome.Failure);
        EXPECT_EQ(outcome.Status, QStringLiteral("Вывод отменён; файл не записан"));
    }
    // With a cancel text given, its answer takes the place of the standard status line checked
    // above.
    const Outcome told = Run(Ending::CancelButton, [] { return std::string("Отменено; записано 1 из 3 файлов:\n/a"); });
    EXPECT_EQ(told.Status, QStringLiteral("Отменено; записано 1 из 3 файлов:\n/a"));
}

TEST_F(OutputProgressTest, AnotherFailurePassesAndTheWindowCloses)
{
    const Outcome outcome = Run(Ending::Fail);
    // Rethrowing an empty exception_ptr is undefined, so the test stops here if no failure was
    // caught.
    ASSERT_TRUE(outcome.Failure);
    EXPECT_THROW(std::rethrow_exception(outcome.Failure), Tamsel::InvalidDataError);
    EXPECT_TRUE(outcome.Status.isEmpty());
}

}
