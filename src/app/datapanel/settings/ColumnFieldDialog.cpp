// The table-column dialog ("field-column"): the field's name, its column and the sample shown on the
// label; a new field's name follows the column until the user types a name of their own.
#include "datapanel/settings/FieldCandidates.h"
#include "datapanel/settings/FieldDialogs.h"
#include "datapanel/settings/FieldForm.h"

#include "core/document/DocumentFields.h"
#include "core/text/WhiteSpaceText.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

// A child of the form, so it goes with the window.
class ColumnDialog final : public QObject {
public:
    // Runs the table-column form: Build lays out three inputs and the buttons on a FieldForm, and
    // each edit goes through Update, which has FieldCandidates::Column make the field and shows
    // the first broken rule, or on confirmation finishes with a valid field. For a new field
    // FollowColumn first carries the column over into the name. The inputs hold the state, so the
    // candidate is made afresh from them each time. ColumnSettings opens the form and returns its
    // answer.
    ColumnDialog(UiContext& context, FieldForm& form, FieldDialogRequest request)
        : QObject(&form), context_(context), form_(form), request_(std::move(request))
    {
    }

    QWidget* Build(const std::string& title)
    {
        if (request_.IsNew) {
            form_.Tabs("column");
        }
        name_ = form_.Field("name", QStringLiteral("Имя поля"), QString::fromStdString(request_.Field.value("name", "")));
        column_ = form_.Field("column", QStringLiteral("Столбец в таблице"),
            QString::fromStdString(request_.Field.value("column", "")));
        sample_ = form_.Field("sample", QStringLiteral("Пример на этикетке"),
            QString::fromStdString(request_.Field.value("sample", "")));
        form_.Hint(QStringLiteral("Название столбца — как в первой строке таблицы"));
        // Starts as the name on the form, so the preset name of a new field gives way to the first
        // acceptable column.
        followed_ = name_->text();
        // Connected before the loop below, since Qt calls slots in the order of connection: the
        // name has followed the column by the time Update reads it. The other way round the old
        // name would be judged.
        connect(column_, &QLineEdit::textChanged, this, [this] { FollowColumn(); });
        for (UField* field : {name_, column_, sample_}) {
            connect(field, &QLineEdit::textChanged, this, [this] { Update(false); });
        }

        const std::string prefix = form_.Prefix();
        UButton* cancel = context_.Button(prefix + "cancel", QStringLiteral("Отмена"), [this] { form_.Window().reject(); },
            std::nullopt, "button", "", 28);
        UButton* done = context_.Button(prefix + "done", request_.IsNew ? QStringLiteral("Вставить") : QStringLiteral("Готово"),
            [this] { Update(true); }, std::nullopt, "button", "primary", 28);
        for (UButton* button : {cancel, done}) {
            button->setMinimumWidth(88);
        }
        UButton* remove = request_.IsNew ? nullptr : form_.DeleteFieldButton(request_.Field);
        QWidget* page = form_.Page(remove, cancel, done);
        // Not forced, and nothing is typed yet, so a field that breaks a rule from the start opens
        // without a message.
        Update(false);
        form_.FocusOnOpen(request_.IsNew ? *column_ : *name_);
        return context_.Panel(prefix + "root", title, page, "body");
    }

private:
    // Before the candidate is worked out: the name is the column's while it still holds what it
    // last got this way.
    void FollowColumn()
    {
        // Only the texts are compared: after the name "Цена" was taken from the column, typing
        // "Цена 2" into the name stops the following, and changing it back to "Цена" starts it
        // again.
        if (!request_.IsNew || name_->text() != followed_) {
            return;
        }
        const std::string column(WhiteSpaceText::Trim(column_->text().toStdString()));
        const auto& others = request_.OtherNames;
        // An invalid or taken name leaves the last good one in place, and followed_ with it, so
        // the following goes on at the next acceptable text. With "Вес" taken, typing "Вес1" as
        // the column gives the names "В", "Ве", "Ве", "Вес1".
        if (!DocumentFields::ValidName(column) || std::find(others.begin(), others.end(), column) != others.end()) {
            return;
        }
        followed_ = QString::fromStdString(column);
        // Without this setText would emit textChanged and run Update for the name as well; the
        // column's own change already runs it.
        const QSignalBlocker quiet(name_);
        name_->setText(followed_);
    }

    void Update(bool confirm)
    {
        const ColumnFieldInput input {
            name_->text().toStdString(), column_->text().toStdString(), sample_->text().toStdString()};
        FieldCandidate candidate = FieldCandidates::Column(request_.Field, input, request_.OtherNames);
        if (confirm && candidate.Valid()) {
            form_.Finish(std::move(candidate.Field));
            return;
        }
        form_.Problem(candidate.Key, candidate.Message, confirm);
    }

    UiContext& context_;
    FieldForm& form_;
    const FieldDialogRequest request_;
    UField* name_ = nullptr;
    UField* column_ = nullptr;
    UField* sample_ = nullptr;
    QString followed_;
};

}

QCoro::Task<std::optional<Json>> FieldDialogs::ColumnSettings(UiContext& context, QWidget* owner, FieldDialogRequest request)
{
    const std::string name = request.Field.value("name", "");
    const std::string title = request.IsNew ? "Новое поле из таблицы" : "Поле «" + name + "»";
    // QCoro::Task starts at once, so Open has called the callback before this statement ends, and
    // the temporaries it takes by reference need live no longer. The title is made above because
    // the callback moves the request away.
    QCoro::Task<std::optional<Json>> opening = FieldForm::Open(context, owner, "field-column", title, [&](FieldForm& form) {
        return (new ColumnDialog(context, form, std::move(request)))->Build(title);
    });
    co_return co_await std::move(opening);
}

}
