// The date dialog ("field-settings"): kind, name, format with examples at the current time, and for
// a best-before date its term.
#include "datapanel/settings/FieldCandidates.h"
#include "datapanel/settings/FieldDialogs.h"
#include "datapanel/settings/FieldForm.h"

#include "appcore/printing/PrintClock.h"
#include "core/document/DocumentFields.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

// Runs the date form for one kind of field. The constructor reads the stored field into input_,
// the text inputs and dropdowns write their changes there, and Update rebuilds the dropdowns, the
// example and the message from it. Confirm makes the candidate from input_ once more and finishes
// with it if it is valid. The kind stays the same while the dialog lives: picking another one ends
// it with a "switchKind" answer. DateSettings opens the form and returns whatever answer it ended
// with.
constexpr int DateDropdownWidth = 260;
constexpr int DateUnitWidth = 120;

const std::vector<KitChoice>& DateKinds()
{
    static const std::vector<KitChoice> kinds {{"printDate", QStringLiteral("Дата печати")},
        {"printTime", QStringLiteral("Время печати")}, {"bestBefore", QStringLiteral("Годен до (дата + срок)")}};
    return kinds;
}

const std::vector<KitChoice>& DateUnits()
{
    static const std::vector<KitChoice> units {
        {"days", QStringLiteral("дней")}, {"months", QStringLiteral("месяцев")}, {"years", QStringLiteral("лет")}};
    return units;
}

// The dialog's inputs and what they make; a child of the form, so it goes with the window.
class DateDialog final : public QObject {
public:
    DateDialog(UiContext& context, FieldForm& form, FieldDialogRequest request)
        : QObject(&form), context_(context), form_(form), request_(std::move(request)), kind_(request_.Field.value("kind", ""))
    {
        input_.Name = request_.Field.value("name", "");
        input_.Format = request_.Field.value("format", "");
        // A best-before field without a stored term starts at 0 days. For the other kinds amount
        // and unit keep their defaults, and FieldCandidates::Date does not read them.
        if (kind_ == "bestBefore") {
            input_.Amount = std::to_string(request_.Field.value("offsetAmount", 0));
            input_.Unit = request_.Field.value("offsetUnit", "days");
        }
    }

    QWidget* Build(const std::string& title)
    {
        if (request_.IsNew) {
            form_.Tabs("date");
        }
        BuildKind();
        name_ = form_.Field("name", QStringLiteral("Название"), QString::fromStdString(input_.Name));
        QObject::connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
            input_.Name = text.toStdString();
            Update();
        });
        // Stays empty until the first Update puts the dropdown in; the row is added now to keep
        // its place between the name and the term.
        formatHolder_ = new QWidget;
        StackLayout(formatHolder_);
        form_.Row("format", QStringLiteral("Формат"), formatHolder_);
        if (kind_ == "bestBefore") {
            BuildTerm();
        }
        example_ = form_.Pair(QStringLiteral("Пример"));
        example_->setObjectName(QString::fromStdString(form_.Prefix() + "example"));

        const std::string prefix = form_.Prefix();
        UButton* cancel = context_.Button(prefix + "cancel", QStringLiteral("Отмена"), [this] { form_.Window().reject(); },
            std::nullopt, "button", "", 28);
        UButton* done = context_.Button(prefix + "done", request_.IsNew ? QStringLiteral("Вставить") : QStringLiteral("Готово"),
            [this] { Confirm(); }, std::nullopt, "button", "primary", 28);
        for (UButton* button : {cancel, done}) {
            button->setMinimumWidth(88);
        }
        UButton* remove = request_.IsNew ? nullptr : form_.DeleteFieldButton(request_.Field);
        QWidget* page = form_.Page(remove, cancel, done);
        // Fills the format and unit holders and the example, so it has to come after all of them
        // are made.
        Update();
        form_.FocusOnOpen(*name_);
        return context_.Panel(prefix + "root", title, page, "body");
    }

private:
    void BuildKind()
    {
        std::vector<KitChoice> kinds;
        for (const KitChoice& kind : DateKinds()) {
            // With a print date already on the label, a new print-time dialog lists only the time
            // and best-before. The dialog's own kind stays in the list even when taken, or an
            // edited field could not show its kind.
            const bool taken = std::find(request_.DocumentKinds.begin(), request_.DocumentKinds.end(), kind.Value)
                != request_.DocumentKinds.end();
            if (kind.Value == kind_ || kind.Value == "bestBefore" || !taken) {
                kinds.push_back(kind);
            }
        }
        UButton* dropdown = WindowKit::Dropdown(context_, form_.Prefix() + "kind", kinds, kind_,
            [this](const std::string& chosen) {
                // Picking the kind already shown must not close the dialog. A real switch answers
                // with the new kind alone, so the typed name and format are not carried over.
                if (chosen != kind_) {
                    form_.Finish(Json {{"switchKind", chosen}});
                }
            },
            DateDropdownWidth);
        dropdown->setEnabled(request_.IsNew);
        if (!request_.IsNew) {
            dropdown->setToolTip(QStringLiteral("Вид поля не меняется. Удалите поле и вставьте новое."));
        }
        form_.Row("kind", QStringLiteral("Что вставить"), dropdown);
    }

    void BuildTerm()
    {
        amount_ = context_.Field(form_.Prefix() + "amount", "Срок", QString::fromStdString(input_.Amount), "");
        amount_->setFixedHeight(28);
        amount_->HeightOverride = 28;
        UField::Numeric(*amount_, {{form_.Prefix() + "amount", 1.0, {}}, {}}, false);
        // First, so that the update of the first keystroke already sees the form touched.
        form_.Track(*amount_);
        QObject::connect(amount_, &QLineEdit::textChanged, this, [this](const QString& text) {
            input_.Amount = text.toStdString();
            Update();
        });
        unitHolder_ = new QWidget;
        StackLayout(unitHolder_);
        auto* term = new QWidget;
        auto* grid = new GridLayout(term);
        grid->setContentsMargins(0, 0, 0, 0);
        // Column 1 is a gap of 8, which is why the unit goes into column 2; its 120 has to agree
        // with DateUnitWidth.
        grid->SetColumns("*,8,120");
        grid->Add(amount_, {0, 0});
        grid->Add(unitHolder_, {0, 2});
        form_.Row("amount", QStringLiteral("Срок"), term);
        // The key has to equal the one FieldCandidates::Date sets for a bad term, otherwise the
        // message would land in the form's general note and the input would not be marked.
        form_.Note("amount", amount_, true);
    }

    Json CandidateWith(const std::string& format) const
    {
        // Works on a copy with another format and takes the field without asking whether it is
        // valid, so the format list keeps its examples while the name is still empty. A term that
        // cannot be read counts as 0 in them.
        DateFieldInput input = input_;
        input.Format = format;
        return FieldCandidates::Date(request_.Field, input, request_.OtherNames).Field;
    }

    static QString Example(const Json& field)
    {
        // A value that cannot be made becomes a dash, so one failing format does not stop Update
        // before the rest of the list, the example and the message are done.
        try {
            return QString::fromStdString(DocumentFields::Value(field, PrintClock::Now()));
        } catch (const std::exception&) {
            return QStringLiteral("—");
        }
    }

    void Update()
    {
        std::vector<KitChoice> formats;
        // Each entry is labelled with its own example, so a new term changes the whole list. The
        // examples show the time of this rebuild and stand still until the next input.
        for (const std::string_view format : DocumentFields::Formats(kind_)) {
            formats.push_back({std::string(format), Example(CandidateWith(std::string(format)))});
        }
        // Only the dropdowns are replaced; the text inputs live on, so typing is not interrupted
        // by the rebuild that each keystroke causes.
        WindowKit::Swap(*formatHolder_, [this, formats] {
            return WindowKit::Dropdown(context_, form_.Prefix() + "format", formats, input_.Format,
                [this](const std::string& chosen) {
                    input_.Format = chosen;
                    Post();
                },
                DateDropdownWidth);
        });
        // Null for the kinds without a term, where BuildTerm did not run.
        if (unitHolder_) {
            WindowKit::Swap(*unitHolder_, [this] {
                return WindowKit::Dropdown(context_, form_.Prefix() + "unit", DateUnits(), input_.Unit,
                    [this](const std::string& chosen) {
                        input_.Unit = chosen;
                        Post();
                    },
                    DateUnitWidth);
            });
        }
        const FieldCandidate candidate = FieldCandidates::Date(request_.Field, input_, request_.OtherNames);
        // Stricter than the format list: a bad name alone already turns this example into a dash.
        example_->SetText(candidate.Valid() ? Example(candidate.Field) : QStringLiteral("—"));
        // A new unit brings its own maximum and may break the amount rule, but a dropdown does not
        // count as typing, so on an untouched form the message waits for a text edit or Confirm.
        form_.Problem(candidate.Key, candidate.Message, false);
    }

    // A choice from a dropdown rebuilds that dropdown: after its menu has let go of it.
    void Post()
    {
        // With this object as the context Qt drops the queued call if the dialog is destroyed
        // first.
        QMetaObject::invokeMethod(this, [this] { Update(); }, Qt::QueuedConnection);
    }

    void Confirm()
    {
        // Made from input_ rather than kept from the last Update, so a dropdown choice whose
        // rebuild is still queued is already counted.
        FieldCandidate candidate = FieldCandidates::Date(request_.Field, input_, request_.OtherNames);
        if (candidate.Valid()) {
            form_.Finish(std::move(candidate.Field));
            return;
        }
        form_.Problem(candidate.Key, candidate.Message, true);
    }

    UiContext& context_;
    FieldForm& form_;
    // Has to stay declared above kind_: members are initialised in this order, and kind_ is read
    // from the request already moved in here.
    const FieldDialogRequest request_;
    const std::string kind_;
    DateFieldInput input_;
    UField* name_ = nullptr;
    UField* amount_ = nullptr;
    QWidget* formatHolder_ = nullptr;
    QWidget* unitHolder_ = nullptr;
    TruncatingText* example_ = nullptr;
};

}

QCoro::Task<std::optional<Json>> FieldDialogs::DateSettings(UiContext& context, QWidget* owner, FieldDialogRequest request)
{
    const std::string name = request.Field.value("name", "");
    const std::string title = request.IsNew ? "Новое поле" : "Поле «" + name + "»";
    // The callback may capture by reference and move the request, because the task starts at once
    // and Open calls it before its first wait. The name and title are read beforehand for that
    // reason.
    QCoro::Task<std::optional<Json>> opening = FieldForm::Open(context, owner, "field-settings", title, [&](FieldForm& form) {
        return (new DateDialog(context, form, std::move(request)))->Build(title);
    });
    co_return co_await std::move(opening);
}

}
