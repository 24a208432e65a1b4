// The counter settings: entries checked on every change, the next number set in the counter store
// by compare-and-set when the primary button is pressed.
#include "output/CounterSettings.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/output/CounterForm.h"
#include "appcore/output/FieldCounterStore.h"
#include "core/services/TamselError.h"
#include "datapanel/settings/FieldForm.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// The dialog's inputs and what they make; a child of the form, so it goes with the window.
class CounterDialog final : public QObject {
public:
    // The initialisers depend on member order: `store_` opens the file named in `request_`, and
    // `opened_` is read through `store_`. Moving a declaration below would read a member not yet
    // made.
    CounterDialog(UiContext& context, FieldForm& form, CounterSettings::Request request)
        : QObject(&form)
        , context_(context)
        , form_(form)
        , request_(std::move(request))
        , store_(request_.CounterFile)
        , opened_(store_.Shown(request_.Counter))
    {
    }

    // Fills the form and returns its root panel. Called once, right after construction; the field
    // pointers are null until then.
    QWidget* Build(const std::string& title)
    {
        if (request_.IsNew) {
            form_.Tabs("counter");
        }
        const Json& counter = request_.Counter;
        // A key missing from the counter falls back to an empty name, start 1, step 1 and no
        // leading zeros. The next number is not part of the variable: it comes from the counter
        // store.
        name_ = form_.Field("name", QStringLiteral("Имя счётчика"), QString::fromStdString(counter.value("name", "")));
        start_ = Number("start", QStringLiteral("Начальный номер"), counter.value("start", std::int64_t(1)));
        step_ = Number("step", QStringLiteral("Шаг"), counter.value("step", std::int64_t(1)));
        digits_ = Number("digits", QStringLiteral("Число цифр с ведущими нулями"), counter.value("digits", std::int64_t(0)));
        next_ = Number("next", QStringLiteral("Следующий номер"), opened_);
        // Taken before the handler below is connected, so the first edit has a text to compare
        // with.
        startBefore_ = start_->text();
        // With 1 in both fields, typing a start of 10 finds the next number equal to the old "1"
        // and makes it "10" too. Once the user enters 500 there, a start of 20 no longer matches
        // and 500 stays. Typing the start's own value again resumes the following.
        connect(start_, &QLineEdit::textChanged, this, [this](const QString& text) {
            // A new field's next number follows its start until the user types one of its own.
            if (request_.IsNew && next_->text() == startBefore_) {
                next_->setText(text);
            }
            // Updated on every edit, for existing fields as well, and after the comparison; set
            // earlier, it would compare the next number with the new start and the following would
            // stop.
            startBefore_ = text;
        });
        // Connected after the follower above. Qt calls slots in connection order, so the check of
        // a changed start already sees the next number that followed it.
        for (UField* field : {name_, start_, step_, digits_, next_}) {
            connect(field, &QLineEdit::textChanged, this, [this] { Update(); });
        }
        preview_ = form_.Pair(QStringLiteral("Следующие номера"));
        preview_->setObjectName(QString::fromStdString(form_.Prefix() + "preview"));

        const std::string prefix = form_.Prefix();
        // Changes only the text of the entry; the store keeps its number until the primary button
        // is pressed, and cancelling drops the reset.
        UButton* reset = context_.Button(prefix + "reset", QStringLiteral("Начать заново"),
            [this] { next_->setText(start_->text()); }, std::nullopt, "button", "", 28);
        reset->setToolTip(QStringLiteral("Следующая этикетка получит начальный номер"));
        form_.Row("reset", QString(), reset);
        if (!request_.IsNew) {
            // Finishes at once with the marker instead of a variable: entries are not checked,
            // edits are dropped and the store is not touched.
            UButton* reprint = context_.Button(prefix + "reprint", QStringLiteral("Повторить печать номеров"),
                [this] { form_.Finish(Json {{"reprint", true}}); }, std::nullopt, "button", "", 28);
            reprint->setToolTip(QStringLiteral("Напечатать испорченные этикетки ещё раз с теми же номерами"));
            form_.Row("reprint", QString(), reprint);
        }
        form_.Hint(QStringLiteral("Копии из системного окна печати повторяют номер."));

        UButton* cancel = context_.Button(prefix + "cancel", QStringLiteral("Отмена"), [this] { form_.Window().reject(); },
            std::nullopt, "button", "", 28);
        UButton* done = context_.Button(prefix + "done", request_.IsNew ? QStringLiteral("Вставить") : QStringLiteral("Готово"),
            [this] { Confirm(); }, std::nullopt, "button", "primary", 28);
        for (UButton* button : {reset, cancel, done}) {
            button->setMinimumWidth(88);
        }
        // A new field is not in the label yet, so it has nothing to delete and the page gets a
        // null button.
        UButton* remove = request_.IsNew ? nullptr : form_.DeleteFieldButton(request_.Counter);
        QWidget* page = form_.Page(remove, cancel, done);
        // The initial texts were set before the handlers were connected, so the first preview and
        // check are run by hand.
        Update();
        form_.FocusOnOpen(*name_);
        return context_.Panel(prefix + "root", title, page, "body");
    }

private:
    UField* Number(const std::string& key, const QString& label, std::int64_t value)
    {
        UField* field = form_.Field(key, label, QString::number(value));
        UField::Numeric(*field, {{form_.Prefix() + key, 1.0, {}}, {}}, true);
        return field;
    }

    // The entries as typed, not parsed: the form check must also be able to judge empty or
    // half-typed numbers.
    CounterForm::Entries Entries() const
    {
        return {.Name = name_->text().toStdString(),
            .Start = start_->text().toStdString(),
            .Step = step_->text().toStdString(),
            .Digits = digits_->text().toStdString(),
            .Next = next_->text().toStdString()};
    }

    // Runs on every edit of any of the five fields. When the check finds nothing, both the key and
    // the message are passed empty.
    void Update()
    {
        const CounterForm::Entries entries = Entries();
        preview_->SetText(QString::fromStdString(CounterForm::Preview(entries, request_.OtherNames)));
        const std::optional<CounterForm::Problem> problem = CounterForm::Check(entries, request_.OtherNames);
        form_.Problem(problem ? std::optional(problem->Key) : std::nullopt,
            problem ? std::optional(problem->Message) : std::nullopt, false);
    }

    // Checks again at the press, because Update only reports a problem and does not stop the
    // button. The numbers are read after the check has passed.
    void Confirm()
    {
        const CounterForm::Entries entries = Entries();
        if (const std::optional<CounterForm::Problem> problem = CounterForm::Check(entries, request_.OtherNames)) {
            form_.Problem(problem->Key, problem->Message, true);
            return;
        }
        // A second press while the question is still open must not start a second exchange.
        if (confirming_) {
            return;
        }
        confirming_ = true;
        const CounterForm::Values values = CounterForm::Read(entries);
        // The candidate and the next number are fixed here, before the question. Edits made while
        // it is open do not reach the store or the result.
        ExceptionFence::Guard(context_, &form_.Window(),
            Store(QPointer<CounterDialog>(this), CounterForm::Candidate(request_.Counter, entries.Name, values), values.Next));
    }

    // Not awaited: the window stays modal while the question is asked; a closed one is left alone.
    static QCoro::Task<> Store(QPointer<CounterDialog> dialog, Json candidate, std::int64_t next)
    {
        // The question gets the number shown at opening as the current one. It is asked for any
        // next number, higher ones included, so the callback itself decides whether there is
        // anything to ask. Without a callback the answer is yes.
        auto allowed = dialog->request_.BackAllowed ? dialog->request_.BackAllowed(candidate, next, dialog->opened_)
                                                    : QCoro::Task<bool>(AlwaysAllowed());
        const bool go = co_await std::move(allowed);
        // The window may have been destroyed during the await; the guarded pointer is then null
        // and no member may be touched.
        if (!dialog) {
            co_return;
        }
        // Cleared for a refusal too, so the user can correct the number and press again.
        dialog->confirming_ = false;
        if (go) {
            dialog->Exchange(std::move(candidate), next);
        }
    }

    // A coroutine rather than a plain value, so that both branches above give a task to await.
    static QCoro::Task<bool> AlwaysAllowed() { co_return true; }

    // Sets the number first and finishes the form only after that, so a caller does not receive a
    // variable whose number was not stored.
    void Exchange(Json candidate, std::int64_t next)
    {
        try {
            // Asks the store again with the edited variable. When it already shows the wanted
            // number, nothing is written.
            if (next != store_.Shown(candidate)) {
                // The expected value is derived from the number shown at opening, not from a fresh
                // reading, so that a number moved by another print meanwhile can make the exchange
                // fail instead of being overwritten.
                const std::int64_t expected = store_.Compared(candidate, opened_);
                if (!store_.Exchange({{.Counter = &candidate, .Expected = expected, .New = next}}, false)) {
                    // Thrown to share the handler below with the store's own errors.
                    throw InvalidDataError("Счётчик используется другой печатью");
                }
            }
        } catch (const std::exception& failure) {
            if (!ExpectedFailure::Is(std::current_exception())) {
                // An unexpected failure leaves through Store to the exception fence that Confirm
                // put around it.
                throw;
            }
            // No field is named, since the fault lies with the store and not with an entry. The
            // form is not finished, so the entries remain for another try.
            form_.Problem(std::nullopt, "Не удалось запомнить номер: " + TamselError::PlainReason(failure), true);
            return;
        }
        form_.Finish(std::move(candidate));
    }

    UiContext& context_;
    FieldForm& form_;
    const CounterSettings::Request request_;
    const FieldCounterStore store_;
    // The next number shown when the window opened.
    const std::int64_t opened_;
    UField* name_ = nullptr;
    UField* start_ = nullptr;
    UField* step_ = nullptr;
    UField* digits_ = nullptr;
    UField* next_ = nullptr;
    // The start's text before its latest edit, needed to tell a following next number from one the
    // user typed.
    QString startBefore_;
    TruncatingText* preview_ = nullptr;
    // True from an accepted press until the answer to the question about the number.
    bool confirming_ = false;
};

}

QCoro::Task<std::optional<Json>> CounterSettings::Open(UiContext& context, QWidget* owner, Request request)
{
    // Built before `request` is moved into the dialog; afterwards its counter could no longer be
    // read for the name.
    const std::string title = request.IsNew ? "Новый счётчик" : "Поле «" + request.Counter.value("name", "") + "»";
    // The lambda refers to `request` and `title`, which live in this coroutine's frame until the
    // await below ends. The dialog made by `new` belongs to the form, its parent. The request is
    // moved out, so the lambda can serve one window only.
    QCoro::Task<std::optional<Json>> opening = FieldForm::Open(context, owner, "field-counter", title, [&](FieldForm& form) {
        return (new CounterDialog(context, form, std::move(request)))->Build(title);
    });
    co_return co_await std::move(opening);
}

}
