// The page-range form: two fields under their labels, the reason a range is refused under them,
// and the confirm button enabled only for an accepted range.
#include "printentry/PrintRangeForm.h"

#include "core/TamselError.h"
#include "toolkit/AdditionalWindows.h"
#include "toolkit/DesignKit.h"
#include "toolkit/Dialogs.h"
#include "toolkit/GridLayout.h"
#include "toolkit/UButton.h"
#include "toolkit/UField.h"
#include "toolkit/UiContext.h"

#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace Tamsel {
namespace {

constexpr int RowHeight = 28;

UField* AddRow(UiContext& context, GridLayout& grid, int row, const std::string& id, const std::string& label,
    const QString& value)
{
    UField* field = context.Field(id, label, value, "");
    field->setFixedHeight(RowHeight);
    field->HeightOverride = RowHeight;
    grid.Add(new DesignKit::TokenText(context, "TextMuted", QString::fromStdString(label), 13), {row, 0},
        {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    grid.Add(field, {row, 1});
    return field;
}

PrintAdapters::FormValues Values(const UField* first, const UField* last)
{
    return {{"first", first->text().toStdString()}, {"last", last->text().toStdString()}};
}

}

QCoro::Task<std::optional<PrintAdapters::FormValues>> PrintRangeForm::Ask(
    UiContext& context, QWidget* owner, std::int32_t count)
{
    const std::string id = "print-range";
    const std::string title = "Страницы для печати";
    auto window = Dialogs::Create(context, id, title, 460, 240);

    auto* rows = new QWidget;
    auto* grid = new GridLayout(rows);
    grid->SetColumns("160,*");
    grid->SetRows("28,28");
    grid->SetRowSpacing(10);
    UField* first = AddRow(context, *grid, 0, id + ".first", "Первая страница", QStringLiteral("1"));
    UField* last = AddRow(context, *grid, 1, id + ".last", "Последняя страница", QString::number(count));

    auto* note = new DesignKit::FieldNote(context);
    note->TextPart().setObjectName(QString::fromStdString(id + ".note"));
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(rows);
    stack->addWidget(note);

    const QPointer<DialogWindow> dialog = window.get();
    PrintAdapters::FormValues answered;
    UButton* cancel = context.Button(
        id + ".cancel", QStringLiteral("Отмена"),
        [dialog] {
            if (dialog) {
                dialog->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary", 32);
    UButton* confirm = context.Button(
        id + ".save", QStringLiteral("Печатать"),
        [dialog, first, last, &answered] {
            if (dialog) {
                answered = Values(first, last);
                dialog->Answer("save");
            }
        },
        std::nullopt, "button", "primary", 32);

    const auto check = [first, last, note, confirm, count] {
        std::optional<QString> error;
        try {
            PrintAdapters::PageRange(Values(first, last), count);
        } catch (const InvalidDataError& refused) {
            error = QString::fromStdString(refused.what());
        }
        note->Error(error);
        confirm->setEnabled(!error);
    };
    check();
    QObject::connect(first, &QLineEdit::textChanged, confirm, check);
    QObject::connect(last, &QLineEdit::textChanged, confirm, check);

    // Built apart: g++ 12 fails on a braced list written into a call inside a coroutine.
    std::vector<UButton*> buttons {cancel, confirm};
    Dialogs::Compact(context, owner, *window, id, title, content, buttons, 420, first);
    const std::optional<std::string> result = co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    if (!result) {
        co_return std::nullopt;
    }
    co_return answered;
}

}
