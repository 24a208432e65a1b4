// The field settings form: its rows and notes, the ready delay, the kind tabs, the delete button and
// the rule of when messages show.
#include "datapanel/settings/FieldForm.h"

#include "localization/UiLanguage.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/AdditionalWindows.h"
#include "appearance/styles/InterfaceStyles.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <utility>
#include <vector>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Builds the common window of the field settings dialogs and decides when their messages may show.
// Open makes the window and the form, lets the build callback add rows from top to bottom and
// close them with Page, then waits; Finish stores the answer that Open returns. Problem hands a
// failed rule to the note with its key, or to the general note. The window's Show event starts a
// delay, and only text changes after it set touched_, which lets messages appear without a
// confirmation.
constexpr int FieldFormFieldHeight = 28;
constexpr int FieldFormPairSize = 13;
constexpr int FieldFormHintSize = 12;

QString FieldFormText(const std::string& text)
{
    return QString::fromStdString(UiLanguage::Text(text));
}

}

std::unique_ptr<DialogWindow> FieldForm::Create(UiContext& context, const std::string& windowId, const std::string& title)
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, windowId, title, Width, 240);
    // Equal limits fix the width, which leaves only the height to follow the content.
    window->setMinimumWidth(Width);
    window->setMaximumWidth(Width);
    Dialogs::CloseOnly(*window);
    Dialogs::HeightToContent(*window);
    return window;
}

QCoro::Task<std::optional<Orvane::Core::Json>> FieldForm::Open(UiContext& context, QWidget* owner, const std::string& windowId,
    const std::string& title, const std::function<QWidget*(FieldForm& form)>& build)
{
    std::unique_ptr<DialogWindow> window = Create(context, windowId, title);
    // The window is its QObject parent and deletes it, so there is no delete here.
    auto* form = new FieldForm(context, windowId + ".", *window);
    auto* windowLayout = new QVBoxLayout(window.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(build(*form));
    // The holder is taken now and read after the wait, because the next line gives the window away
    // and the form goes with it. A window closed without Finish leaves it without an answer.
    const auto result = form->Result();
    // Nothing after this wait may use build, windowId or title: they are references, and the
    // callers pass temporaries that are gone once this coroutine first suspends.
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    co_return *result;
}

FieldForm::FieldForm(UiContext& context, std::string prefix, DialogWindow& window)
    : QObject(&window)
    , context_(context)
    , prefix_(std::move(prefix))
    , window_(window)
    , body_(new QWidget)
    , rows_(StackLayout(body_, QMargins(20, 20, 20, 16), 8))
    , general_(new DesignKit::FieldNote(context))
{
    general_->TextPart().setObjectName(QString::fromStdString(prefix_ + "general"));
    general_->TextPart().SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    window_.installEventFilter(this);
}

bool FieldForm::eventFilter(QObject* watched, QEvent* event)
{
    // Both ways out return false, so the window still handles the event itself.
    if (watched != &window_ || event->type() != QEvent::Show) {
        return false;
    }
    // Started by the first Show; a further Show neither restarts a running delay nor begins a new
    // one once ready_ is set. Text changes before its end do not count as the user's typing.
    if (!ready_ && !readyTimer_.Pending()) {
        readyTimer_ = context_.Styles().Dispatcher().After(std::chrono::milliseconds(ReadyDelayMs), UiPriority::Normal,
            context_, &window_, [this] { ready_ = true; });
    }
    // Done on each Show. The text is selected so that typing replaces it.
    if (first_) {
        first_->setFocus(Qt::OtherFocusReason);
        first_->selectAll();
    }
    return false;
}

void FieldForm::Tabs(const std::string& selected)
{
    const std::vector<KitChoice> kinds {{"column", QStringLiteral("Из таблицы")}, {"counter", QStringLiteral("Счётчик")},
        {"date", QStringLiteral("Дата")}};
    QWidget* strip = WindowKit::Segmented(context_, prefix_ + "field-kind", kinds, selected,
        [this, selected](const std::string& picked) {
            if (picked == selected) {
                return;
            }
            // "date" is a tab and not a field kind, so it is answered as "bestBefore", the one
            // date kind the date dialog offers even when the label already has it. The other tabs
            // go back as they are: "counter" gives {"switchKind": "counter"}.
            Finish(Json {{"switchKind", picked == "date" ? std::string("bestBefore") : picked}});
        },
        [](const std::string& kind) { return kind; });
    auto* holder = new QWidget;
    StackLayout(holder, QMargins(0, 0, 0, 6))->addWidget(strip);
    // Index 0 keeps the tabs on top even if rows were added before them.
    rows_->insertWidget(0, holder);
}

QWidget* FieldForm::Row(const std::string& key, const QString& label, QWidget* control)
{
    QWidget* row = WindowKit::Row(context_, prefix_ + key, label, control, QString(), LabelWidth, true);
    row->layout()->setContentsMargins(0, 0, 0, 0);
    rows_->addWidget(row);
    return row;
}

UField* FieldForm::Field(const std::string& key, const QString& label, const QString& text)
{
    UField* field = context_.Field(prefix_ + key, label.toStdString(), text, "");
    field->setFixedHeight(FieldFormFieldHeight);
    field->HeightOverride = FieldFormFieldHeight;
    // Connected here, before the caller gets the field and can add handlers of its own. Slots run
    // in the order of connection, so touched_ is already set when such a handler calls Problem,
    // and the first keystroke can show a message.
    Track(*field);
    // Row and note share one widget, so the body's spacing of 8 does not come between an input and
    // its message.
    auto* stack = new QWidget;
    QVBoxLayout* parts = StackLayout(stack);
    QWidget* row = WindowKit::Row(context_, prefix_ + key + ".row", label, field, QString(), LabelWidth, true);
    row->layout()->setContentsMargins(0, 0, 0, 0);
    parts->addWidget(row);
    auto* notePlace = new QWidget;
    // The left margin equals the label's width, which puts the message under the input and not
    // under the label.
    StackLayout(notePlace, QMargins(LabelWidth, 0, 0, 0))->addWidget(Note(key, field, false));
    parts->addWidget(notePlace);
    rows_->addWidget(stack);
    return field;
}

void FieldForm::FocusOnOpen(QLineEdit& field)
{
    first_ = &field;
}

void FieldForm::Track(QLineEdit& field)
{
    connect(&field, &QLineEdit::textChanged, this, [this] {
        if (ready_) {
            touched_ = true;
        }
    });
}

DesignKit::FieldNote* FieldForm::Note(const std::string& key, QWidget* control, bool standalone)
{
    auto* note = new DesignKit::FieldNote(context_);
    note->TextPart().setObjectName(QString::fromStdString(prefix_ + key + ".note"));
    // A standalone note sits right under its row, which already keeps the body's spacing above it.
    note->setContentsMargins(0, standalone ? 0 : 4, 0, 0);
    // The key is what Problem looks for. A second note under the same key would take over the
    // entry, and the first one would no longer be updated.
    notes_[key] = NoteEntry {note, control};
    if (standalone) {
        auto* notePlace = new QWidget;
        StackLayout(notePlace, QMargins(LabelWidth, 0, 0, 0))->addWidget(note);
        rows_->addWidget(notePlace);
    }
    return note;
}

TruncatingText* FieldForm::Pair(const QString& label)
{
    auto* row = new QWidget;
    auto* grid = new GridLayout(row);
    grid->setContentsMargins(0, 4, 0, 4);
    // The caption gets the same width as the labels of the input rows.
    grid->SetColumns(std::to_string(LabelWidth) + ",*");
    auto* caption = new DesignKit::TokenText(context_, "TextMuted", FieldFormText(label.toStdString()), FieldFormPairSize);
    grid->Add(caption, {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    auto* value = new DesignKit::TokenText(context_, "Text", QString(), FieldFormPairSize);
    value->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->Add(value, {0, 1}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    rows_->addWidget(row);
    return value;
}

void FieldForm::Hint(const QString& text)
{
    auto* hint = new DesignKit::TokenText(context_, "TextMuted", FieldFormText(text.toStdString()), FieldFormHintSize);
    hint->SetWrapping(true);
    hint->SetAlignment(Qt::AlignRight | Qt::AlignTop);
    hint->setContentsMargins(0, 4, 0, 0);
    rows_->addWidget(hint);
}

void FieldForm::Problem(const std::optional<std::string>& key, const std::optional<std::string>& message, bool force)
{
    // Rules are checked from the opening on, but a message needs typing or a confirmation. A new
    // field with an empty name opens quietly; pressing the confirm button passes force and shows
    // the message at the name.
    const bool mayShow = force || touched_;
    const std::optional<QString> shown = mayShow && message ? std::optional<QString>(FieldFormText(*message)) : std::nullopt;
    // Visits all notes, not only the one at fault, so that an old message goes when the fault
    // moves: from "name" to "column" the name's note is cleared and its input loses the mark.
    for (auto& [noteKey, entry] : notes_) {
        const bool showing = shown && key && *key == noteKey;
        entry.Note->Error(showing ? shown : std::nullopt);
        auto* field = dynamic_cast<UField*>(entry.Control);
        // A control that is not a UField gets the note alone. The input is restyled only when its
        // state changes, since this runs on each keystroke.
        if (field && showing != entry.Showing) {
            field->SetInvalid(showing);
            field->Apply(false);
        }
        entry.Showing = showing;
    }
    // Catches a message without a key, or with a key that no note has, which would otherwise not
    // be seen.
    const bool general = shown && (!key || !notes_.contains(*key));
    general_->Error(general ? shown : std::nullopt);
}

QWidget* FieldForm::Page(QWidget* deleteButton, QWidget* cancel, QWidget* confirm)
{
    // Added only now so that it stands below the rows. Page is therefore the last building step: a
    // row added later would land under the general note and the stretch.
    rows_->addWidget(general_);
    rows_->addStretch(1);
    auto* page = new QWidget;
    auto* dock = new DockLayout(page);
    // The footer stays outside the scroll area, so the buttons remain in view while the rows
    // scroll.
    dock->Add(DesignKit::Footer(deleteButton, cancel, confirm), DockSide::Bottom);
    auto* scroll = new UScroll(context_, prefix_ + "scroll");
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->SetContent(body_);
    dock->Add(scroll, DockSide::Top);
    return page;
}

void FieldForm::Finish(Json result)
{
    *result_ = std::move(result);
    // Comes after the result is stored, because Open reads the holder as soon as its wait for the
    // window ends.
    window_.Answer("done");
}

UButton* FieldForm::DeleteFieldButton(const Json& field)
{
    // The lambda holds a weak pointer and a copy of the name, so it depends neither on the form's
    // life nor on that of the field passed in.
    const QPointer<FieldForm> form = this;
    UButton* button = context_.Async(prefix_ + "delete", QStringLiteral("Удалить поле"),
        [form, name = field.value("name", std::string())] { return AskDelete(form, name); }, std::nullopt,
        "productDialogSecondary", "button");
    button->setFixedHeight(FieldFormFieldHeight);
    button->setMinimumWidth(88);
    return button;
}

// By value: the button that holds the lambda may go while the question is open.
QCoro::Task<> FieldForm::AskDelete(QPointer<FieldForm> form, std::string name)
{
    if (!form) {
        co_return;
    }
    // The strings are made while the form is known to exist and moved into the call, so the
    // question does not lean on the form's prefix_ later.
    std::string id = form->prefix_ + "delete.confirm";
    std::string question = "Удалить поле «" + name + "»?";
    std::string yes = "Удалить";
    const bool confirmed
        = co_await Dialogs::Confirm(form->context_, &form->window_, std::move(id), std::move(question), std::move(yes), true);
    // Checked again after the wait, as the form may have gone while the question was open; then
    // even a yes does nothing.
    if (confirmed && form) {
        form->Finish(Json {{"delete", true}});
    }
}

}
