// The error report window: what the report holds, a comment, preview, saving and sending.
#include "host/support/ErrorReportWindow.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/host/start/Program.h"
#include "appcore/support/ReportSender.h"
#include "appcore/support/SupportReport.h"
#include "core/text/WhiteSpaceText.h"
#include "host/support/ConsentLine.h"
#include "core/services/ScopedFlag.h"
#include "host/support/SupportBanner.h"
#include "host/support/SupportReportSave.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UTextArea.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QPointer>
#include <QSysInfo>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include <exception>
#include <memory>

namespace Tamsel {

namespace {

// Builds the error report window and runs its actions. Show takes the report text once and puts
// it, with guarded pointers to the widgets, into one shared state that the button callbacks hold.
// Preview and saving work on that text; sending goes through SendReport, which hands the work to a
// worker, waits and then updates the widgets. The window may be closed during that wait, so the
// widgets are checked before they are touched again. A process-wide flag keeps a second window
// from opening.
constexpr int ReportContentWidth = 520;

// One window at a time in the process; touched on the UI thread only.
bool windowOpen = false;

// What the buttons of one open window work on.
struct ReportState {
    // Taken once when the window opens, so preview, saving and sending all work on the same text.
    std::string Report;
    // Guarded pointers, because the widgets belong to the window and a send can outlast it. They
    // own nothing, so callbacks stored in the buttons can share this state without an ownership
    // cycle.
    QPointer<UTextArea> Comment;
    QPointer<DesignKit::TokenText> Status;
    QPointer<SupportBanner> Banner;
    QPointer<UButton> Close;
    QPointer<UButton> Save;
    QPointer<UButton> Send;
    QPointer<UButton> Consent;
};

DesignKit::TokenText* Words(UiContext& context, const std::string& token, const std::string& text, int size, int weight)
{
    auto* words = new DesignKit::TokenText(context, token, QString::fromStdString(text), size);
    words->SetWeight(weight);
    words->SetWrapping(true);
    return words;
}

// A muted label and its value, "*,Auto".
QWidget* Fact(UiContext& context, const std::string& label, const std::string& value)
{
    auto* row = new QWidget;
    row->setMinimumHeight(24);
    auto* grid = new GridLayout(row);
    grid->SetColumns("*,Auto");
    grid->Add(new DesignKit::TokenText(context, "TextMuted", QString::fromStdString(label), 13), {0, 0},
        {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    grid->Add(Words(context, "Text", value, 13, 400), {0, 1}, {{}, ChildAlignment::End, ChildAlignment::Centre});
    return row;
}

// The heading and the three facts of a report asked for.
void AddContents(UiContext& context, QVBoxLayout& stack)
{
    auto* heading = Words(context, "Text", "Что будет в отчёте", 13, 600);
    heading->setContentsMargins(0, 0, 0, 2);
    stack.addWidget(heading);
    stack.addWidget(Fact(context, "Программа", "Ziver Quorin " + Program::DisplayVersion()));
    stack.addWidget(Fact(context, "Система", ErrorReportWindow::SystemName()));
    const std::optional<std::string> last = AppFaults::Last();
    stack.addWidget(Fact(context, "Последняя ошибка программы", last ? "есть" : "нет"));
}

// The send on a worker. A failure other than those the sender answers with false is kept for the
// caller, which rethrows it on the UI thread once it has offered saving.
QFuture<bool> SendOnWorker(std::string report, std::string comment, std::shared_ptr<std::exception_ptr> failure)
{
    // The texts are moved into the task, so the worker touches neither the widgets nor the
    // window's state.
    return OnWorker([report = std::move(report), comment = std::move(comment), failure](std::stop_token stop) {
        try {
            return ReportSender::Send(report, comment, std::nullopt, stop);
        } catch (...) {
            *failure = std::current_exception();
            // The caller looks at the stored exception first, so this false is not taken for an
            // ordinary failed send.
            return false;
        }
    });
}

// There are three outcomes: an exception, which reveals saving and goes on to the caller; false,
// which shows the banner and leaves Send in place for another try; and true, which puts the window
// into its sent state. It must start while the window is open, as the first lines use its widgets.
QCoro::Task<> SendReport(std::shared_ptr<ReportState> state)
{
    state->Banner->Show(std::nullopt);
    auto failure = std::make_shared<std::exception_ptr>();
    // Made in a statement of its own: g++ 12 destroys the temporaries of an awaited expression twice.
    QFuture<bool> sending = SendOnWorker(state->Report, state->Comment->Text().toStdString(), failure);
    const bool sent = co_await sending;
    // Looked at before the window check, so the failure reaches the caller even when the window
    // has been closed meanwhile.
    if (*failure) {
        // The report can still leave another way.
        if (state->Save) {
            state->Save->setVisible(true);
        }
        std::rethrow_exception(*failure);
    }
    // A null Send means the window went away during the wait; there is nothing left to update,
    // whatever the answer was.
    if (!state->Send) {
        co_return;
    }
    if (!sent) {
        state->Banner->Show(QStringLiteral(
            "Не удалось отправить отчёт. Проверьте подключение к интернету и попробуйте снова."));
        state->Save->setVisible(true);
        co_return;
    }
    state->Status->setVisible(true);
    state->Send->setVisible(false);
    // With the box disabled its text no longer toggles it either, so the consent stays as it was
    // given.
    state->Consent->setEnabled(false);
    state->Comment->SetReadOnly(true);
    // After a fault the button said "Не отправлять", which no longer fits once the report is sent.
    state->Close->SetZiver(QStringLiteral("Закрыть"));
}

}

std::string ErrorReportWindow::FaultText(std::int32_t faultCount, bool workSaved)
{
    // A count of 0 also gets the single-fault wording. With 3 faults and the work saved, the text
    // further down begins "Повторяющиеся ошибки: 3. Несохранённые изменения записаны".
    if (faultCount <= 1) {
        return workSaved ? "Произошла ошибка. Работу можно продолжить. Несохранённые изменения записаны в резервную копию."
                         : "Не удалось создать резервную копию. Сохраните документы и перезапустите программу.";
    }
    return "Повторяющиеся ошибки: " + std::to_string(faultCount)
        + (workSaved ? ". Несохранённые изменения записаны в резервную копию. Перезапустите программу перед печатью."
                     : ". Не удалось создать резервную копию. Сохраните документы и перезапустите программу.");
}

std::string ErrorReportWindow::SystemName()
{
    return QSysInfo::prettyProductName().toStdString() + ", " + std::to_string(QSysInfo::WordSize) + "-бит";
}

std::string ErrorReportWindow::Outgoing(const std::string& report, const std::string& comment)
{
    const std::string_view trimmed = WhiteSpaceText::Trim(comment);
    if (trimmed.empty()) {
        return report;
    }
    // For the report "A\n\n" and the comment " b " this gives "A\n\nКомментарий:\nb\n": the blank
    // line before the heading is the same however the report ended.
    return std::string(WhiteSpaceText::TrimEnd(report)) + "\n\nКомментарий:\n" + std::string(trimmed) + "\n";
}

QCoro::Task<> ErrorReportWindow::Show(UiContext& context, QWidget* owner, bool afterFault)
{
    if (windowOpen) {
        co_return;
    }
    // Lives in the coroutine frame, so it lasts through the wait at the end and also goes when
    // building the report throws.
    const Orvane::Core::ScopedFlag open(windowOpen);
    const std::string title = afterFault ? "Произошла ошибка" : "Отчёт для поддержки";
    auto window = Dialogs::Create(context, "error-report.window", title, 560, 300);
    auto state = std::make_shared<ReportState>();
    state->Report = SupportReport::Current();

    auto* content = new QWidget;
    auto* stack = StackLayout(content, {}, 8);
    if (afterFault) {
        stack->addWidget(Words(context, "Text", FaultText(AppFaults::FaultCount(), AppFaults::WorkSaved()), 13, 600));
    } else {
        AddContents(context, *stack);
    }
    stack->addWidget(Words(context, "TextMuted", "Отправьте отчёт об ошибке в поддержку.", 13, 400));
    state->Comment = new UTextArea(
        context, "error-report.comment", QStringLiteral("Что вы делали перед ошибкой (необязательно)"), 76, CommentLimit);
    stack->addSpacing(4);
    stack->addWidget(state->Comment);
    // Preview gets its own copy of the report. Its owner is passed through a guarded pointer;
    // context is held by reference and has to outlive the window.
    UButton* preview = context.Async(
        "error-report.preview", QStringLiteral("Просмотреть отчёт"),
        [&context, state, dialog = QPointer<QWidget>(window.get())]() { return Preview(context, dialog, state->Report); },
        std::nullopt, "link");
    stack->addWidget(preview, 0, Qt::AlignLeft);
    state->Status = Words(context, "Text", "Отчёт отправлен", 13, 600);
    state->Status->setObjectName("error-report.status");
    state->Status->setVisible(false);
    stack->addWidget(state->Status);
    state->Banner = new SupportBanner(context);
    state->Banner->setObjectName("error-report.banner");
    stack->addWidget(state->Banner);
    auto* note = Words(context, "TextMuted",
        "В отчёте нет содержимого этикеток, таблиц, кодов маркировки, адресов принтеров и паролей.", 12, 400);
    stack->addWidget(note);

    const QPointer<DialogWindow> dialog = window.get();
    state->Close = context.Button(
        "error-report.close", QString::fromUtf8(afterFault ? "Не отправлять" : "Закрыть"),
        [dialog] {
            if (dialog) {
                dialog->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary", 28);
    state->Save = context.Async(
        "error-report.save", QStringLiteral("Сохранить отчёт"),
        [&context, state, dialog]() {
            return SupportReportSave::SaveWithDialog(
                context, dialog, Outgoing(state->Report, state->Comment->Text().toStdString()));
        },
        std::nullopt, "productDialogSecondary");
    // On request saving is offered at once; after a fault it waits until a send has failed.
    state->Save->setVisible(!afterFault);
    state->Send = context.Async(
        "error-report.send", QStringLiteral("Отправить отчёт"), [state]() { return SendReport(state); }, std::nullopt,
        "primary");
    // Send has to exist by now: the row takes it as its target and keeps it disabled until the box
    // is selected.
    const ConsentLine::Parts consent = ConsentLine::Create(
        context, "error-report.consent", QStringLiteral("Разрешить обработку отчёта об ошибке"), "report", state->Send);
    state->Consent = consent.CheckBox;
    stack->addWidget(consent.Row);

    // Built apart: g++ 12 fails on a braced list written into a call inside a coroutine.
    std::vector<UButton*> actions {state->Save, state->Close, state->Send};
    std::vector<UButton*> leading {state->Save};
    Dialogs::Compact(context, owner, *window, "error-report", title, content, actions, ReportContentWidth,
        &state->Comment->Editor(), leading);
    // The window is given away here, so everything that needs it directly, such as Compact, comes
    // before.
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
