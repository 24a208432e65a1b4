// The one-line text entry: a field beside its label, a note for errors, "Отмена" and the confirm
// button, which is enabled only while the text is acceptable.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/windows/AdditionalWindows.h"
#include "localization/CountWords.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"
#include "toolkit/context/UiContext.h"

#include <QPointer>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

// Builds a dialog around one text field and suspends until it is answered or closed. One check
// drives the note, the field's invalid look and the confirm button together, so they cannot
// disagree. Confirm answers with the field's text, while cancel only closes the window. The window
// itself is handed to the opener last, when its content and buttons are in place.
constexpr int NameEntryRowHeight = 28;
constexpr int LabelColumn = 100;

// The error of the trimmed text, if any: too long first, then the caller's check.
std::optional<std::string> NameError(const QString& trimmed, const Dialogs::NameForm& form)
{
    // Counts UTF-16 units, and the limit itself still passes: with a maximum of 32, a name of 32
    // is accepted and one of 33 is refused.
    if (form.MaximumLength > 0 && trimmed.size() > form.MaximumLength) {
        return "Не длиннее " + std::to_string(form.MaximumLength) + " "
            + CountWords::Word(form.MaximumLength, "знака", "знаков", "знаков");
    }
    // The caller's check never sees an empty text; whether that may be confirmed is decided by
    // EmptyAllowed.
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

    UField* field = context.Field(id + ".value", form.Label, QString::fromStdString(value), "");
    field->setFixedHeight(NameEntryRowHeight);
    field->HeightOverride = NameEntryRowHeight;
    auto* row = new QWidget;
    row->setFixedHeight(NameEntryRowHeight);
    auto* grid = new GridLayout(row);
    // The first width must stay equal to LabelColumn, which indents the hint; otherwise the hint
    // no longer starts under the field.
    grid->SetColumns("100,*");
    grid->Add(new DesignKit::TokenText(context, "TextMuted", QString::fromStdString(form.Label), 13), {0, 0},
        {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    grid->Add(field, {0, 1});

    auto* note = new DesignKit::FieldNote(context);
    note->TextPart().setObjectName(QString::fromStdString(id + ".note"));
    auto* content = new QWidget;
    auto* stack = StackLayout(content, {}, 6);
    stack->addWidget(row);
    stack->addWidget(note);
    if (!form.Hint.empty()) {
        auto* hint = new DesignKit::TokenText(context, "TextMuted", QString::fromStdString(form.Hint), 12);
        hint->setObjectName(QString::fromStdString(id + ".hint"));
        hint->SetWrapping(true);
        // Under the field, clear of the label column.
        auto* hintPlace = new QWidget;
        auto* hintMargin = new QVBoxLayout(hintPlace);
        hintMargin->setContentsMargins(LabelColumn, 0, 0, 0);
        hintMargin->addWidget(hint);
        stack->addWidget(hintPlace);
    }

    // Taken before the window is moved to the opener, and weak, so that a button's action does
    // nothing after the window is gone.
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
                // The text goes out as typed. Trimming serves only the checks, so a caller that
                // needs a trimmed name must trim it.
                dialog->Answer(field->text().toStdString());
            }
        },
        std::nullopt, "button", "primary", 32);

    // The form is captured by value because it is used again on every text change, with its limit
    // and the caller's check.
    const auto check = [field, note, confirm, form] {
        const QString trimmed = field->text().trimmed();
        const std::optional<std::string> error = NameError(trimmed, form);
        note->Error(error ? std::optional<QString>(QString::fromStdString(*error)) : std::nullopt);
        field->SetInvalid(error.has_value());
        // An empty field shows no error but still blocks confirming, so a new name starts with a
        // disabled button and no complaint.
        confirm->setEnabled(!error && (form.EmptyAllowed || !trimmed.isEmpty()));
    };
    // The starting value was set before the connection below, so its state has to be worked out
    // once by hand.
    check();
    // With the confirm button as context, the connection ends when that button is destroyed.
    QObject::connect(field, &QLineEdit::textChanged, confirm, check);

    // Built apart: g++ 12 fails on a braced list written into a call inside a coroutine.
    std::vector<UButton*> buttons {cancel, confirm};
    Compact(context, owner, *window, id, form.Title, content, buttons, form.Width, field);
    // Typing replaces the old value at once.
    field->selectAll();
    co_return co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
