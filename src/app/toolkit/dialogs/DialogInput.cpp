// The wording of the one-line entries by dialog id.
#include "toolkit/dialogs/Dialogs.h"

#include <QLocale>

#include <algorithm>

#include <array>

namespace Tamsel {
namespace {

// Turns a dialog id and a given title into the wording and limits of a one-line entry, then runs
// that entry. The id is looked up in the table first, then compared with two special ids, and any
// other id gets general wording. Both coroutines build their form this way; the data template one
// then puts the caller's title and confirm caption over it.
constexpr int InputNameLimit = 32;

struct Wording {
    std::string_view Id;
    // Empty: the given title.
    std::string_view Title;
    std::string_view ConfirmCaption;
    // Zero means no limit, since the entry checks the length only against a positive maximum.
    int MaximumLength;
};

constexpr std::array<Wording, 7> Wordings {{
    {"data-save-template", "Сохранить как шаблон", "Сохранить", 0},
    {"data-new-category", "Новая категория", "Создать", InputNameLimit},
    {"tab-rename", "Переименовать этикетку", "Переименовать", 0},
    {"save-template", "Сохранить как шаблон", "Сохранить", 0},
    {"new-group", "Новая группа", "Создать", InputNameLimit},
    {"rename-group", "", "Переименовать", InputNameLimit},
    {"document-template-name", "", "Переименовать", 0},
}};

// "Название организации (как в личном кабинете)": the name before the brackets is the title, the
// remark inside them the hint.
void SplitRemark(Dialogs::NameForm& form, const std::string& title)
{
    const QString whole = QString::fromStdString(title);
    // The last bracket counts: "A (b) (c)" gives the title "A (b)" and the hint "C.".
    const qsizetype open = whole.lastIndexOf(QStringLiteral(" ("));
    // A position of 0 is refused as well as a missing bracket, because the title would be left
    // empty.
    if (!whole.endsWith(u')') || open <= 0) {
        return;
    }
    form.Title = whole.left(open).toStdString();
    // The three units taken off are the space and the two brackets.
    const QString remark = whole.mid(open + 2, whole.size() - open - 3);
    if (!remark.isEmpty()) {
        form.Hint = (QLocale().toUpper(remark.left(1)) + remark.mid(1) + u'.').toStdString();
    }
}

}

Dialogs::NameForm Dialogs::InputForm(const std::string& id, const std::string& title)
{
    NameForm form;
    form.Title = title;
    form.Label = "Название";
    form.ConfirmCaption = "Применить";
    if (const auto* known = std::ranges::find(Wordings, id, &Wording::Id); known != Wordings.end()) {
        form.Title = known->Title.empty() ? title : std::string(known->Title);
        form.ConfirmCaption = known->ConfirmCaption;
        form.MaximumLength = known->MaximumLength;
    } else if (id == "template-category-name") {
        // One id serves both adding and renaming, so the start of the title decides; a rename
        // keeps the given title.
        const bool adding = title.starts_with("Добавить");
        form.Title = adding ? "Новая категория" : title;
        form.ConfirmCaption = adding ? "Создать" : "Переименовать";
        form.MaximumLength = InputNameLimit;
    } else if (id == "honest-organisation") {
        form.Width = 460;
        form.EmptyAllowed = true;
        SplitRemark(form, title);
    } else {
        form.Label = "Значение";
    }
    return form;
}

QCoro::Task<std::optional<std::string>> Dialogs::Input(
    UiContext& context, QWidget* owner, std::string id, std::string title, std::string value)
{
    // Made while the id and title are still whole, as the id is moved away in the next statement.
    NameForm form = InputForm(id, title);
    co_return co_await NameEntry(context, owner, std::move(id), std::move(form), std::move(value));
}

QCoro::Task<std::optional<std::string>> Dialogs::DataTemplateName(UiContext& context, QWidget* owner,
    std::string id, std::string value, std::string title, std::string confirmCaption)
{
    NameForm form = InputForm(id, title);
    form.Title = std::move(title);
    form.ConfirmCaption = std::move(confirmCaption);
    co_return co_await NameEntry(context, owner, std::move(id), std::move(form), std::move(value));
}

}
