// The direct print dialogs offscreen: progress shown and closed (Escape asks the run to stop), the
// lost-printer and stopped texts, and work handed to the UI thread from a worker.
#include "printqueue/DirectPrintDialogs.h"
#include "printqueue/DirectPrintProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using Tamsel::DirectPrintMessage;
using Tamsel::DirectPrintProgressDialog;

void PressEscape(QWidget& widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

TEST(DirectPrintDialogs, ProgressShowsAndEscapeClosesItAndAsksForAStop)
{
    QWidget owner;
    owner.show();
    int stops = 0;
    DirectPrintProgressDialog dialog(&owner, 1200, [&] { ++stops; });
    dialog.show();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    dialog.ShowBatch(501, 1000);
    dialog.ShowHanded(500);
    EXPECT_EQ(dialog.Text().toStdString(), "Отправка этикеток 501–1000\nПередано принтеру: 500 из 1200");

    PressEscape(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stops, 1);
}

TEST(DirectPrintDialogs, LostTellsWhatBecameOfTheJobs)
{
    QWidget owner;
    for (const bool nothingLeft : {true, false}) {
        SCOPED_TRACE(nothingLeft);
        const std::unique_ptr<DirectPrintMessage> dialog(DirectPrintMessage::Lost(&owner, nothingLeft));
        EXPECT_EQ(dialog->objectName(), "print-lost");
        EXPECT_EQ(dialog->windowTitle(), "Печать остановлена");
        EXPECT_EQ(dialog->Answer()->objectName(), "close");
        EXPECT_EQ(dialog->Answer()->text(), "Закрыть");
        EXPECT_EQ(dialog->Text().toStdString(),
            nothingLeft ? "Нет связи с принтером.\nПроверьте питание и кабель."
                        : "Нет связи с принтером.\nЗадания остались в очереди принтера и напечатаются после "
                          "подключения. Удалите их в очереди принтера.");
    }
}

TEST(DirectPrintDialogs, MessagesCloseByTheirButtonOrEscape)
{
    QWidget owner;
    owner.show();
    const std::unique_ptr<DirectPrintMessage> stopped(
        DirectPrintMessage::Stopped(&owner, 0, 12, "печать остановлена"));
    EXPECT_EQ(stopped->Text().toStdString(), "Печать остановилась.\nПечать остановлена.");
    EXPECT_EQ(stopped->Answer()->text(), "Понятно");
    stopped->show();
    stopped->Answer()->click();
    EXPECT_FALSE(stopped->isVisible());
    EXPECT_EQ(stopped->result(), QDialog::Accepted);

    const std::unique_ptr<DirectPrintMessage> lost(DirectPrintMessage::Lost(&owner, true));
    lost->show();
    PressEscape(*lost);
    EXPECT_FALSE(lost->isVisible());
    EXPECT_EQ(lost->result(), QDialog::Rejected);
}

TEST(DirectPrintDialogs, WorkFromAWorkerRunsOnTheUiThread)
{
    std::atomic<bool> done = false;
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        Tamsel::DirectPrintProgress::OnUiThread([&] { ranOn = QThread::currentThread(); });
        done = true;
    });
    while (!done) {
        QApplication::processEvents();
    }
    worker.join();
    EXPECT_EQ(ranOn, qApp->thread());
}

}
