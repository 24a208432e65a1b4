// Saving a support report to a file the user picks in the system's save dialog.
#include "host/support/SupportReportSave.h"

#include "appcore/support/SupportReport.h"
#include "appcore/support/SupportReportClock.h"
#include "documents/paths/Paths.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/files/FileChoice.h"

#include <QFileDialog>
#include <QPointer>
#include <QUrl>



namespace Tamsel {

namespace {

constexpr const char* Title = "Отчёт для поддержки";

// The dialog's choice; none when cancelled. Window-modal over the owner without a nested event
// loop: the coroutine waits for the dialog's end.
QCoro::Task<std::optional<QUrl>> AskForFile(QWidget* owner)
{
    const QPointer<QFileDialog> dialog = new QFileDialog(owner, QString::fromUtf8(Title));
    dialog->setObjectName("support-report.file");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix("txt");
    dialog->selectFile(QString::fromStdString(
        "Ziver Quorin — отчёт для поддержки " + SupportReportClock::Today() + ".txt"));
    return Dialogs::ChosenFile(dialog);
}

}

QCoro::Task<> SupportReportSave::SaveWithDialog(UiContext& context, QWidget* owner, std::optional<std::string> text)
{
    const std::string report = text ? std::move(*text) : SupportReport::Current();
    // The picker is the operating system's: the element pick ends and clicks wait while it is open.
    const std::optional<QUrl> chosen
        = co_await context.NativeDialog<std::optional<QUrl>>([owner] { return AskForFile(owner); });
    if (!chosen) {
        co_return;
    }
    const Paths::Selection selection(FileChoice::LocalPath(*chosen, false), true);
    selection.Revalidate(true);
    SupportReport::Save(selection.Path(), report);
    // Named first: g++ 12 cannot pass string literals into an awaited call.
    std::string message = "Содержимое этикеток, таблицы, коды маркировки, адреса принтеров и пароли в отчёт не входят.";
    std::vector<DialogAnswer> answers{{"ok", "Закрыть"}};
    co_await Dialogs::Choice(context, owner, "support-report.saved", Title, std::move(message), std::move(answers));
}

}
