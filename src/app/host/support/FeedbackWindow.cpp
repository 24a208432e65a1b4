// The feedback window: kind, text, attachments, consent and sending.
#include "host/support/FeedbackWindow.h"

#include "appcore/support/FeedbackForm.h"
#include "host/support/ConsentLine.h"
#include "host/support/FeedbackAttachmentList.h"
#include "toolkit/context/OnWorker.h"
#include "core/services/ScopedFlag.h"
#include "host/support/SupportBanner.h"
#include "toolkit/windows/AdditionalWindows.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UTextArea.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>


namespace Tamsel {

namespace {

// Lets the user compose feedback and sends it. Show builds the widgets around one shared state;
// the kind buttons write the chosen key into it, AttachFiles puts picked files into the list
// widget, and SendFeedback checks the text, sends copies of kind, text and files on a worker and
// shows the outcome. Refusals appear by the text, by the files or in the banner, depending on
// their cause. Both AttachFiles and SendFeedback may resume after the window has closed, so they
// check a guarded pointer first.
constexpr int FeedbackContentWidth = 520;
constexpr std::int64_t Megabyte = 1'048'576;

// One window at a time in the process; touched on the UI thread only.
bool feedbackWindowOpen = false;

// What the buttons of one open window work on.
struct FeedbackState {
    std::string Kind = "idea";
    std::vector<QPointer<UButton>> Kinds;
    QPointer<UTextArea> Text;
    QPointer<DesignKit::TokenText> TextError;
    QPointer<UButton> Attach;
    QPointer<FeedbackAttachmentList> Files;
    QPointer<DesignKit::TokenText> FilesError;
    QPointer<DesignKit::TokenText> Status;
    QPointer<SupportBanner> Banner;
    QPointer<UButton> Cancel;
    QPointer<UButton> Send;
    QPointer<UButton> Consent;
};

DesignKit::TokenText* Words(UiContext& context, const std::string& id, const std::string& token, std::string_view text,
    int size, bool hidden)
{
    auto* words = new DesignKit::TokenText(context, token, QString::fromUtf8(text.data(), static_cast<int>(text.size())), size);
    words->setObjectName(QString::fromStdString(id));
    words->SetWrapping(true);
    words->setVisible(!hidden);
    return words;
}

QWidget* KindRow(UiContext& context, const std::shared_ptr<FeedbackState>& state)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const FeedbackForm::Kind& kind : FeedbackForm::Kinds) {
        const std::string key(kind.Key);
        UButton* button = context.Button(
            "feedback.kind." + key, QString::fromUtf8(kind.Title.data(), static_cast<int>(kind.Title.size())),
            [state, key] {
                state->Kind = key;
                // The buttons act as one exclusive choice: a press goes through them all and
                // leaves only the one with the matching id selected. The id prefix must stay the
                // same as where the buttons are made.
                for (const QPointer<UButton>& each : state->Kinds) {
                    if (each) {
                        each->SetSelected(each->Descriptor().Id == "feedback.kind." + key);
                    }
                }
            },
            std::nullopt, "button", "", 28);
        button->SetSelected(key == state->Kind);
        state->Kinds.emplace_back(button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return row;
}

// The files the user picks in the system's open dialog; none when cancelled.
QCoro::Task<QList<QUrl>> AskForFiles(QWidget* owner)
{
    QStringList patterns;
    for (const std::string_view extension : FeedbackForm::Extensions) {
        // Only the asterisk is added, so an extension has to bring its own dot: ".pdf" becomes
        // "*.pdf".
        patterns << "*" + QString::fromUtf8(extension.data(), static_cast<int>(extension.size()));
    }
    const QPointer<QFileDialog> dialog = new QFileDialog(owner, QStringLiteral("Прикрепить файл"));
    dialog->setObjectName("feedback.files");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(QStringLiteral("Этикетка, таблица, снимок экрана или PDF (") + patterns.join(' ') + ")");
    // open() returns at once and the result comes with the finished signal, so the UI thread keeps
    // running meanwhile.
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog is a child of the owner and goes with it, which leaves no selection to read.
    if (!dialog) {
        co_return QList<QUrl>();
    }
    // Deletion is only scheduled here, so the selection can still be read in the next statement.
    dialog->deleteLater();
    co_return result == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>();
}

QCoro::Task<> AttachFiles(UiContext& context, std::shared_ptr<FeedbackState> state, QPointer<QWidget> window)
{
    // Made in a statement of its own: g++ 12 destroys the temporaries of an awaited expression twice.
    QCoro::Task<QList<QUrl>> asking = context.NativeDialog<QList<QUrl>>([window] { return AskForFiles(window); });
    const QList<QUrl> chosen = co_await std::move(asking);
    // The window may have been closed while the files were being chosen.
    if (!state->Files) {
        co_return;
    }
    state->FilesError->setVisible(false);
    bool refused = false;
    for (const QUrl& file : chosen) {
        // refused has to stand last: put first, it would short-circuit, and the files after a
        // refused one would not be attached. With three files of which the second is refused, the
        // first and third still go in and refused stays true.
        refused = !file.isLocalFile()
            || FeedbackForm::Attach(state->Files->Attachments(), file.toLocalFile().toStdString()).has_value()
            || refused;
    }
    state->FilesError->setVisible(refused);
    // Attach changes the vector directly, so the rows have to be made anew; after a cancelled
    // dialog they come out the same.
    state->Files->Rebuild();
}

QCoro::Task<> SendFeedback(std::shared_ptr<FeedbackState> state)
{
    state->Banner->Show(std::nullopt);
    const std::string text = state->Text->Text().toStdString();
    const std::optional<std::string> problem = FeedbackForm::Check(text);
    // A blank text is reported by the text field, another problem in the banner. The comparison is
    // false for an empty optional, so a good text also clears the earlier message.
    state->TextError->setVisible(problem == FeedbackForm::BlankMessage);
    if (problem) {
        if (*problem != FeedbackForm::BlankMessage) {
            state->Banner->Show(QString::fromStdString(*problem));
        }
        co_return;
    }
    // Made in a statement of its own: g++ 12 destroys the temporaries of an awaited expression twice.
    QFuture<std::optional<std::string>> sending = OnWorker(
        [kind = state->Kind, text, attachments = state->Files->Attachments()](std::stop_token stop) {
            // Works on copies taken when the send starts, so changes made in the window meanwhile
            // do not reach it.
            return FeedbackForm::Send(kind, text, attachments, std::nullopt, stop);
        });
    const std::optional<std::string> refusal = co_await sending;
    // The window was closed during the send, and the outcome has nowhere to be shown.
    if (!state->Send) {
        co_return;
    }
    // No refusal means the feedback was sent. Send is then hidden, so one window sends
    // successfully only once; after a refusal it stays for another try.
    if (!refusal) {
        state->Status->setVisible(true);
        state->Send->setVisible(false);
        state->Consent->setEnabled(false);
        state->Attach->setEnabled(false);
        state->Text->SetReadOnly(true);
        state->Cancel->SetZiver(QStringLiteral("Закрыть"));
    } else if (*refusal == FeedbackForm::AttachmentMessage) {
        state->FilesError->setVisible(true);
    } else {
        state->Banner->Show(QString::fromStdString(*refusal));
    }
}

}

std::string FeedbackWindow::SupportReportSize(std::int64_t bytes)
{
    if (bytes >= Megabyte) {
        // Tenths of a megabyte, halves to the even neighbour, in whole numbers so that no half is lost.
        std::int64_t tenths = bytes * 10 / Megabyte;
        // The remainder decides the rounding. 1310720 bytes are 12 tenths and exactly a half, and
        // as 12 is even the result is "1,2 МБ"; 1835008 bytes are 17 tenths and a half, which goes
        // up to "1,8 МБ".
        const std::int64_t rest = bytes * 10 % Megabyte;
        if (2 * rest > Megabyte || (2 * rest == Megabyte && tenths % 2 == 1)) {
            ++tenths;
        }
        const std::string whole = std::to_string(tenths / 10);
        // A zero tenth is dropped: 2097152 bytes give "2 МБ".
        return (tenths % 10 == 0 ? whole : whole + "," + std::to_string(tenths % 10)) + " МБ";
    }
    // Adding 512 rounds to the nearest kilobyte with halves up: 1535 bytes give 1, 1536 give 2.
    // The lower bound makes an empty file "1 КБ" as well.
    return std::to_string(std::max<std::int64_t>(1, (bytes + 512) / 1024)) + " КБ";
}

QCoro::Task<> FeedbackWindow::Show(UiContext& context, QWidget* owner)
{
    if (feedbackWindowOpen) {
        co_return;
    }
    // Held in the coroutine frame, hence until the window closes or an exception leaves Show.
    const Orvane::Core::ScopedFlag open(feedbackWindowOpen);
    const std::string title = "Отзывы и предложения";
    auto window = Dialogs::Create(context, "feedback.window", title, 560, 360);
    const QPointer<DialogWindow> dialog = window.get();
    auto state = std::make_shared<FeedbackState>();

    auto* content = new QWidget;
    auto* stack = StackLayout(content, {}, 10);
    stack->addWidget(KindRow(context, state));
    state->Text = new UTextArea(context, "feedback.text", QStringLiteral("Введите текст отзыва"), 120,
        static_cast<int>(FeedbackForm::TextLimit));
    stack->addWidget(state->Text);
    state->TextError = Words(context, "feedback.text.error", "ErrorText", FeedbackForm::BlankMessage, 12, true);
    stack->addWidget(state->TextError);
    state->Attach = context.Async(
        "feedback.attach", QStringLiteral("Прикрепить файл"),
        [&context, state, dialog]() { return AttachFiles(context, state, QPointer<QWidget>(dialog.data())); }, std::nullopt,
        "productDialogSecondary");
    state->Attach->SetHeight(28);
    stack->addWidget(state->Attach, 0, Qt::AlignLeft);
    // FilesError is made only further down, so the callback looks it up in the state when it runs.
    // Removing a file clears the earlier refusal.
    state->Files = new FeedbackAttachmentList(context, [state] {
        if (state->FilesError) {
            state->FilesError->setVisible(false);
        }
    });
    stack->addWidget(state->Files);
    state->FilesError = Words(context, "feedback.files.error", "ErrorText", FeedbackForm::AttachmentMessage, 12, true);
    stack->addWidget(state->FilesError);
    stack->addWidget(Words(context, "feedback.hint", "TextMuted",
        "Можно прикрепить этикетку, таблицу, снимок экрана или PDF, всего до 10 МБ. Перед отправкой удалите из "
        "текста и файлов данные других людей.",
        12, false));

    state->Cancel = context.Button(
        "feedback.cancel", QStringLiteral("Отмена"),
        [dialog] {
            if (dialog) {
                dialog->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary", 28);
    // Made before the consent row, which takes Send as its target and keeps it disabled until the
    // box is selected.
    state->Send = context.Async(
        "feedback.send", QStringLiteral("Отправить"), [state]() { return SendFeedback(state); }, std::nullopt, "primary");
    const ConsentLine::Parts consent = ConsentLine::Create(context, "feedback.consent",
        QStringLiteral("Разрешить обработку предложения и прикреплённых файлов"), "feedback", state->Send);
    state->Consent = consent.CheckBox;
    stack->addWidget(consent.Row);
    state->Status = Words(context, "feedback.status", "Text", "Отзыв отправлен.", 13, true);
    state->Status->SetWeight(600);
    stack->addWidget(state->Status);
    state->Banner = new SupportBanner(context);
    state->Banner->setObjectName("feedback.banner");
    stack->addWidget(state->Banner);

    // Built apart: g++ 12 fails on a braced list written into a call inside a coroutine.
    std::vector<UButton*> actions {state->Cancel, state->Send};
    // No leading actions: both stay in one row at the end, never stacked.
    std::vector<UButton*> leading;
    Dialogs::Compact(context, owner, *window, "feedback", title, content, actions, FeedbackContentWidth,
        &state->Text->Editor(), leading);
    // Nothing here may use window after this move; the callbacks reach it through their guarded
    // pointer.
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
