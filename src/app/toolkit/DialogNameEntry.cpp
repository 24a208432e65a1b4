// The one-line text entry: a field beside its label, a note for errors, "Отмена" and the confirm
// button, which is enabled only while the text is acceptable.
#include "toolkit/Dialogs.h"

#include "toolkit/AdditionalWindows.h"
#include "toolkit/CountWords.h"
#include "toolkit/DialogText.h"
#include "toolkit/UButton.h"
#include "toolkit/UField.h"
#include "toolkit/UiContext.h"

#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

// Asks for one line of text in a modal dialog. NameEntry builds the field, note and buttons, then
// a single check, run once at the start and on every edit, keeps the note, the field's error look
// and the confirm button in step with NameError. The window is built and filled while this
// coroutine owns it, then handed over to be shown; the coroutine resumes with the answer, or with
// none when the dialog closes without one.
constexpr int RowHeight = 28;
constexpr int LabelColumn = 100;

// The error of the trimmed text, if any: too long first, then the caller's check.
std::optional<std::string> NameError(const QString& trimmed, const Dialogs::NameForm& form)
{
    // A limit of 0 or less means none. The length counts UTF-16 units, so a character beyond
    // U+FFFF takes two.
    if (form.MaximumLength > 0 && trimmed.size() > form.MaximumLength) {
        // The phrase needs the genitive, so few and many share a form: 21 gives "21 знака", 22
        // gives "22 знаков".
        return "Не длиннее " + std::to_string(form.MaximumLength) + " "
            + CountWords::Word(form.MaximumLength, "знака", "знаков", "знаков");
    }
    // Empty text is no error here and never reaches the caller's check; the confirm button's rule
    // deals with it.
    if (!trimmed.isEmpty() && form.Check) {
        return form.Check(trimmed);
    }
    return std::nullopt;
}

}

QCoro::Task<std::optional<std::string>> Dialogs::NameEntry(
    UiContext& context, QWidget* owner, std::string id, NameForm form, std::string value)
{
    auto window = Create(context, id, form.Title, 460, 240);
    const std::string& theme = context.Styles().Theme();

    UField* field = context.Field(id + ".value", form.Label, QString::fromStdString(value), "");
    field->setFixedHeight(RowHeight);
    field->HeightOverride = RowHeight;
    auto* row = new QWidget;
    row->setFixedHeight(RowHeight);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setColumnMinimumWidth(0, LabelColumn);
    grid->setColumnStretch(1, 1);
    QLabel* label = TokenText(theme, "TextMuted", 13, QString::fromStdString(form.Label));
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(label, 0, 0);
    grid->addWidget(field, 0, 1);

    QLabel* note = TokenText(theme, "ErrorText", 12);
    note->setObjectName(QString::fromStdString(id + ".note"));
    note->setVisible(false);
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(row);
    stack->addWidget(note);
    if (!form.Hint.empty()) {
        QLabel* hint = TokenText(theme, "TextMuted", 12, QString::fromStdString(form.Hint));
        hint->setObjectName(QString::fromStdString(id + ".hint"));
        // Indented by the label column, so the hint starts under the field.
        hint->setContentsMargins(LabelColumn, 0, 0, 0);
        stack->addWidget(hint);
    }

    // Guarded, as ownership leaves this function below while the button handlers still refer to
    // the window.
    const QPointer<DialogWindow> dialog = window.get();
    UButton* cancel = context.Button(
        id + ".cancel", QStringLiteral("Отмена"),
        [dialog] {
            if (dialog) {
                dialog->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary", 32);
    UButton* confirm = context.Button(
        id + ".save", QString::fromStdString(form.ConfirmCaption),
        [dialog, field] {
            if (dialog) {
                dialog->Answer(field->text().toStdString());
            }
        },
        std::nullopt, "button", "primary", 32);

    const auto check = [field, note, confirm, form] {
        const QString trimmed = field->text().trimmed();
        const std::optional<std::string> error = NameError(trimmed, form);
        note->setText(QString::fromStdString(error.value_or("")));
        note->setVisible(error.has_value());
        field->SetInvalid(error.has_value());
        // Empty text disables the button without showing a note, unless the form allows it.
        confirm->setEnabled(!error && (form.EmptyAllowed || !trimmed.isEmpty()));
    };
    // Needed before the first edit: the starting value may already be empty or refused.
    check();
    QObject::connect(field, &QLineEdit::textChanged, confirm, check);

    // Built apart: g++ 12 fails on a braced list written into a call inside a coroutine.
    std::vector<UButton*> buttons {cancel, confirm};
    Compact(context, owner, *window, id, form.Title, content, buttons, form.Width, field);
    field->selectAll();
    co_return co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
