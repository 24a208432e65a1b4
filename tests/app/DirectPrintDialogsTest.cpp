// The direct print dialogs offscreen: progress shown and closed (Escape asks the run to stop), the
// lost-printer choice and the stopped message with their texts and answers, and work handed to the
// UI thread from a worker.
#include "DialogTestSupport.h"

#include "printqueue/DirectPrintDialogs.h"
#include "printqueue/DirectPrintProgress.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/WindowOpeningCheck.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using Tamsel::DirectPrintProgressDialog;

// Delivers the key press straight to the widget. sendEvent runs the handlers before it returns and
// does not take ownership, so the event can live on the stack and the caller can check the result
// on its next line.
void PressEscape(QWidget& widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

class DirectPrintNotices : public DialogTestSupport::DialogFixture {};

TEST_F(DirectPrintNotices, ProgressShowsAndEscapeOrStopClosesItAndAsksForAStop)
{
    // Both ways out must end the same: window hidden and one stop request. Each pass builds its
    // own progress object, and stops is declared before it so that the counter outlives the
    // callback that refers to it.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        int stops = 0;
        DirectPrintProgressDialog progress(context, &editor, 1200, [&] { ++stops; });
        progress.Show();
        Tamsel::DialogWindow* dialog = Open("print-progress");
        ASSERT_EQ(dialog, progress.Window());
        EXPECT_EQ(dialog->windowTitle(), "Печать");
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->parentWidget(), &editor);
        EXPECT_FALSE(Tamsel::WindowOpeningCheck::Check(*dialog));
        // The batch line names the labels being sent, while the handed line counts against the
        // 1200 given to the constructor. Text() joins the two with a line break; the
        // print-progress.handed label holds the second alone.
        progress.ShowBatch(501, 1000);
        progress.ShowHanded(500);
        EXPECT_EQ(progress.Text().toStdString(), "Отправка этикеток 501–1000\nПередано принтеру: 500 из 1200");
        EXPECT_EQ(Text(*dialog, "print-progress.handed"), "Передано принтеру: 500 из 1200");

        if (escape) {
            PressEscape(*dialog);
        } else {
            QTest::mouseClick(Button(*dialog, "print-progress.stop"), Qt::LeftButton);
        }
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(stops, 1);
    }
}

TEST_F(DirectPrintNotices, ProgressOpensOverTheWindowAlreadyOpenOverItsOwner)
{
    // This message stays open over the editor while the progress starts. The progress is given the
    // editor as owner, yet its window must be parented to the message.
    auto question = Tamsel::Dialogs::Message(context, &editor, "Вопрос", std::nullopt, "Понятно");
    Tamsel::DialogWindow* message = Open("message");
    ASSERT_NE(message, nullptr);
    // The stop callback is empty here, so closing the window below also covers a run that has
    // nothing to call.
    DirectPrintProgressDialog progress(context, &editor, 3, {});
    progress.Show();
    ASSERT_EQ(Open("print-progress"), progress.Window());
    EXPECT_EQ(progress.Window()->parentWidget(), message);
    progress.Window()->close();
    message->close();
    EXPECT_TRUE(DialogTestSupport::Completes(question));
}

TEST_F(DirectPrintNotices, AProgressWindowItsOwnerTookAlongIsLeftAlone)
{
    // The owner is on the heap so that it can be destroyed while the progress object is still
    // alive.
    auto owner = std::make_unique<QWidget>();
    context.Window(*owner, "templates");
    owner->show();
    DirectPrintProgressDialog progress(context, owner.get(), 10, {});
    progress.Show();
    // Qt deletes child widgets with their parent, so the progress window goes here. Window() must
    // then give null rather than a stale pointer, a later ShowHanded must do nothing, and Text()
    // must be empty.
    owner.reset();
    EXPECT_EQ(progress.Window(), nullptr);
    progress.ShowHanded(3);
    EXPECT_EQ(progress.Text(), QString());
}

TEST_F(DirectPrintNotices, LostTellsWhatBecameOfTheJobs)
{
    for (const bool nothingLeft : {true, false}) {
        SCOPED_TRACE(nothingLeft);
        auto task = Tamsel::DirectPrintProgress::Lost(context, &editor, nothingLeft);
        auto* dialog = Open("print-lost");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Печать остановлена");
        EXPECT_EQ(Text(*dialog, "print-lost.message").toStdString(),
            nothingLeft ? "Нет связи с принтером.\nПроверьте питание и кабель."
                        : "Нет связи с принтером.\nЗадания остались в очереди принтера и напечатаются после "
                          "подключения. Удалите их в очереди принтера.");
        Tamsel::UButton* close = Button(*dialog, "print-lost.actions.close");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->Ziver(), "Закрыть");
        EXPECT_TRUE(close->Primary);
        // The task stays pending while the dialog is open; the click on the close button is what
        // completes it.
        EXPECT_FALSE(task.isReady());
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(DialogTestSupport::Completes(task));
    }
}

TEST_F(DirectPrintNotices, StoppedIsAMessageClosedByItsButtonOrEscape)
{
    // With 0 of 12 handed over, the text has no count, only the headline sentence followed by the
    // problem's own text. The second call below, with 500 of 1200, puts the count between them.
    auto stopped = Tamsel::DirectPrintProgress::Stopped(context, &editor, 0, 12, Tamsel::ZiverPrintProblem::Stopped());
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Сообщение");
    EXPECT_EQ(Text(*box, "message.text").toStdString(), "Печать остановилась.\nПечать остановлена.");
    EXPECT_EQ(Text(*box, "headline"), "Печать остановилась");
    EXPECT_EQ(Button(*box, "message.close")->Ziver(), "Понятно");
    QTest::mouseClick(Button(*box, "message.close"), Qt::LeftButton);
    EXPECT_TRUE(DialogTestSupport::Completes(stopped));

    auto again = Tamsel::DirectPrintProgress::Stopped(
        context, &editor, 500, 1200, Tamsel::ZiverPrintProblem::NotSent("нет бумаги"));
    box = Open("message");
    ASSERT_NE(box, nullptr);
    // Only the beginning is compared, so the wording for the reported problem after the count is
    // left open.
    EXPECT_TRUE(Text(*box, "message.text").startsWith("Печать остановилась.\nПередано принтеру: 500 из 1200. "));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(DialogTestSupport::Completes(again));
}

TEST(DirectPrintDialogs, WorkFromAWorkerRunsOnTheUiThread)
{
    std::atomic<bool> done = false;
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        // The flag is set after this call returns, and the loop below ends on the flag. The final
        // check therefore relies on the work having run by then.
        Tamsel::DirectPrintProgress::OnUiThread([&] { ranOn = QThread::currentThread(); });
        done = true;
    });
    // The UI thread has to keep processing events while the worker runs. Joining straight away
    // would block the thread that the work is handed to.
    while (!done) {
        QApplication::processEvents();
    }
    worker.join();
    EXPECT_EQ(ranOn, qApp->thread());
}

}
