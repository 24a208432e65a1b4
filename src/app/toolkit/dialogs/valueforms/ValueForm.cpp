// The value form's editors, its reading of them and its closing rules.
#include "toolkit/dialogs/valueforms/ValueForm.h"

#include "appcore/hostjson/HostJson.h"
#include "core/services/TamselError.h"
#include "localization/R.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/formkit/ChoiceMenu.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {

using Orvane::Core::Json;
namespace {

// Turns a list of fields into editors and reads them back into one JSON object. The form must
// already be held by a shared_ptr when Build runs, since the actions capture it through
// shared_from_this. Each edit goes to Reread, which calls Read with its validator, draws the
// preview if there is one, and updates the note, the invalid marks, the Apply button and last_.
// For a template form, closing is held while the current signature differs from the one taken at
// the end of Build, and the user is asked first.
constexpr int FieldHeight = 28;
constexpr int FormContentWidth = 460;
constexpr const char* LabelColumn = "150,*";
constexpr int PreviewMinimumWidth = 560;
constexpr int PreviewMinimumHeight = 440;

// Holds a window's closing back while the form asks first.
class CloseHold final : public QObject {
public:
    // The window is both the parent, so the hold is deleted with it, and the watched object, which
    // lets eventFilter compare `watched` with parent().
    CloseHold(QObject& window, std::function<bool()> holds)
        : QObject(&window)
        , holds_(std::move(holds))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // `holds_` may start a question, so it is asked last and only for a Close event of the
        // window itself. Returning true keeps the event from the window, and ignoring it reports
        // the close as refused.
        if (watched == parent() && event->type() == QEvent::Close && holds_()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    std::function<bool()> holds_;
};

// The list must not be empty, as an unknown value falls back to its first entry. The result refers
// into `choices` and is valid only as long as that list.
const KitChoice& ShownChoice(const std::vector<KitChoice>& choices, const std::string& value)
{
    const auto found
        = std::ranges::find_if(choices, [&value](const KitChoice& choice) { return choice.Value == value; });
    return found == choices.end() ? choices.front() : *found;
}

}

// `preview_` is decided from the member `initial_`, as the parameter has been moved from by then;
// `initial_` therefore has to be declared before `preview_` in the class.
ValueForm::ValueForm(UiContext& context, DialogWindow& window, std::string id, Json initial,
    std::vector<ValueField> fields, ValueForms::Validator validator, double scale, std::optional<std::string> unit)
    : context_(context)
    , window_(&window)
    , id_(std::move(id))
    , initial_(std::move(initial))
    , fields_(std::move(fields))
    , validator_(std::move(validator))
    , scale_(scale)
    , unit_(std::move(unit))
    , preview_(ValueFormPreview::Wanted(initial_) ? std::make_unique<ValueFormPreview>() : nullptr)
{
}

// The id's prefix alone decides. A template form gets the save caption, Ctrl+S and the question
// before closing.
bool ValueForm::Template() const { return id_.starts_with("template-"); }

void ValueForm::Build(QWidget* owner, const std::string& title)
{
    auto* content = new QWidget;
    auto* stack = StackLayout(content, {}, 7);
    QWidget* focus = nullptr;
    for (const ValueField& field : fields_) {
        switch (ValueFormRules::EditorOf(field)) {
        case ValueEditor::Check:
            stack->addWidget(CheckEditor(field), 0, Qt::AlignLeft);
            break;
        case ValueEditor::Choice:
            stack->addWidget(ChoiceRow(field, *ValueFormRules::ChoicesFor(field.Key)));
            break;
        default:
            stack->addWidget(TextRow(field, focus));
            break;
        }
    }
    auto* note = new DesignKit::FieldNote(context_);
    note->TextPart().setObjectName(QString::fromStdString(id_ + ".error"));
    note_ = note;
    stack->addWidget(note);

    // The button actions share ownership of the form, so it lives at least as long as they do,
    // while `window_` is checked before use because the window may go first.
    const std::shared_ptr<ValueForm> self = shared_from_this();
    UButton* cancel = context_.Button(
        id_ + ".cancel", QStringLiteral("Отмена"),
        [self] {
            if (self->window_) {
                self->window_->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary", 32);
    apply_ = context_.Button(
        id_ + ".apply", Template() ? QStringLiteral("Сохранить") : QStringLiteral("Применить"),
        [self] { self->Reread(true); }, std::nullopt, "button", "primary", 32);

    if (preview_) {
        LayOutWithPreview(title, content, cancel, focus);
    } else {
        Dialogs::Compact(context_, owner, *window_, id_, title, content, {cancel, apply_.data()}, FormContentWidth, focus);
    }

    if (Template()) {
        new CloseHold(*window_, [self] { return self->HoldsClose(); });
        RoutedInput::Add(context_, *window_, RoutedKind::KeyDown, RoutedPhase::Preview,
            [self](QEvent& event, RoutedEvent& routed) {
                const auto& key = static_cast<QKeyEvent&>(event);
                // The modifiers must be exactly Ctrl, so Ctrl+Shift+S passes through, and so does
                // a key pressed while the focused field is still composing text.
                if (key.key() != Qt::Key_S || key.modifiers() != Qt::ControlModifier
                    || UField::Composing(QApplication::focusWidget())) {
                    return;
                }
                routed.Handled = true;
                event.accept();
                // The same path as the Apply button: with a wrong value it only refreshes the
                // error and the window stays open.
                self->Reread(true);
            });
    }
    // Reread touches the editors, the note and the Apply button, so it runs once all of them
    // exist. It shows an error in the initial values at once and gives last_ its first value.
    Reread(false);
    // The unchanged state that HoldsClose compares with.
    initialSignature_ = Signature();
}

void ValueForm::LayOutWithPreview(const std::string& title, QWidget* content, UButton* cancel, QWidget* focus)
{
    window_->setMinimumSize(PreviewMinimumWidth, PreviewMinimumHeight);
    // The cast relies on Build having laid the content out with StackLayout, which makes a
    // vertical box.
    auto* stack = static_cast<QVBoxLayout*>(content->layout());
    stack->setContentsMargins(20, 20, 20, 10);
    // The scroller stretches the content to its height: the fields stay at the top.
    stack->addStretch(1);
    auto* scroll = new UScroll(context_, id_ + ".scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetVerticalPolicy(ScrollBarPolicy::Auto);
    scroll->SetContent(content);

    auto* columns = new QWidget;
    auto* grid = new GridLayout(columns);
    // Two equal halves around a one-pixel column for the divider.
    grid->SetColumns("*,1,*");
    grid->Add(scroll, {0, 0});
    grid->Add(DesignKit::Divider(context_, true), {0, 1});
    grid->Add(PreviewPane(), {0, 2});

    for (UButton* action : {cancel, apply_.data()}) {
        Dialogs::FitAction(*action);
    }
    auto* body = new QWidget;
    QVBoxLayout* rows = StackLayout(body);
    rows->addWidget(columns, 1);
    rows->addWidget(DesignKit::Divider(context_, false));
    rows->addWidget(DesignKit::Footer(nullptr, cancel, apply_, true));
    UPanel* root = context_.Panel(id_ + ".root", title, body, "body");

    auto* windowLayout = new QVBoxLayout(window_);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(root);
    (focus ? focus : apply_.data())->setFocus(Qt::OtherFocusReason);
}

QWidget* ValueForm::PreviewPane()
{
    auto* pane = new QWidget;
    auto* stack = StackLayout(pane, QMargins(16, 16, 16, 16));
    auto* heading = new DesignKit::TokenText(context_, "Text", QStringLiteral("Предварительный просмотр"), 13);
    heading->SetWeight(600);
    stack->addWidget(heading);
    stack->addSpacing(8);
    auto* picture = new FittedPicture;
    picture->setObjectName(QString::fromStdString(id_ + ".preview"));
    picture_ = picture;
    auto* desk = new DesignKit::TokenBox(context_, "Desk", std::nullopt, 8);
    desk->SetPadding(QMargins(18, 18, 18, 18));
    desk->SetChild(picture);
    stack->addWidget(desk, 1);
    return pane;
}

// Lets go of the picture and the preview's resources at closing, since the form itself may live on
// through the actions and tasks that hold it. Without a preview neither exists and nothing
// happens.
void ValueForm::Closed()
{
    if (picture_) {
        picture_->SetImage({});
    }
    if (preview_) {
        preview_->Dispose();
    }
}

QWidget* ValueForm::LabelledRow(const ValueField& field, QWidget* editor)
{
    auto* row = new QWidget;
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new GridLayout(row);
    grid->SetColumns(LabelColumn);
    grid->Add(context_.Ziver(id_ + ".labels." + field.Key, QString::fromStdString(ValueFormRules::Label(field, unit_)), "",
                  std::nullopt, "caption"),
        {0, 0}, {{0, 0, 10, 0}, ChildAlignment::Stretch, ChildAlignment::Centre});
    grid->Add(editor, {0, 1}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    return row;
}

// Keeps the initial text beside the editor so that Read can tell whether it was changed. The first
// text editor made takes the focus; check boxes and drop-downs never claim it, so `focus` stays
// null in a form without text fields.
QWidget* ValueForm::TextRow(const ValueField& field, QWidget*& focus)
{
    const InitialText initial = ValueFormRules::Initial(initial_, field, scale_);
    const QString label = QString::fromStdString(ValueFormRules::Label(field, unit_));
    UField* editor = context_.Field(id_ + ".fields." + field.Key, label.toStdString(),
        QString::fromStdString(initial.Text), "");
    editor->SetPlaceholder(label);
    editor->setFixedHeight(FieldHeight);
    editor->HeightOverride = FieldHeight;
    texts_.push_back({field, ValueFormRules::EditorOf(field), editor, initial});
    // Connected after the initial text is set, so making the field does not call Reread while the
    // note and the Apply button are still missing.
    QObject::connect(editor, &QLineEdit::textChanged, editor, [self = shared_from_this()] { self->Reread(false); });
    if (!focus) {
        focus = editor;
    }
    return LabelledRow(field, editor);
}

// Records the initial value, or nothing when the key is absent, and returns its position. The
// actions keep this index rather than a reference, because later additions can move the vector's
// elements.
std::size_t ValueForm::Pick(const ValueField& field)
{
    const auto found = initial_.find(field.Key);
    picked_.push_back({field.Key, found == initial_.end() ? std::nullopt : std::optional<Json>(*found)});
    return picked_.size() - 1;
}

QWidget* ValueForm::CheckEditor(const ValueField& field)
{
    const std::size_t index = Pick(field);
    // An absent, null or non-boolean value counts as unchecked, so the first click turns it into
    // true.
    const auto isTrue = [](const std::optional<Json>& value) { return value && value->is_boolean() && value->get<bool>(); };
    const bool selected = isTrue(picked_[index].Value);
    auto self = shared_from_this();
    auto box = std::make_shared<QPointer<UButton>>();
    UButton* made = context_.Button(
        id_ + ".fields." + field.Key, QString::fromStdString(ValueFormRules::Label(field, unit_)),
        [self, box, index, isTrue] {
            const bool flipped = !isTrue(self->picked_[index].Value);
            // Stored before Reread, because Read takes the value from `picked_` and not from the
            // button's mark.
            self->picked_[index].Value = flipped;
            if (*box) {
                (*box)->SetSelected(flipped);
            }
            self->Reread(false);
        },
        std::nullopt, "toggle", "checkbox", 32);
    *box = made;
    made->CheckBox = true;
    made->SetSelected(selected);
    return made;
}

// The click action and the menu's callback hold `choices` by reference, so the list has to outlive
// the button; a temporary must not be passed here.
QWidget* ValueForm::ChoiceRow(const ValueField& field, const std::vector<KitChoice>& choices)
{
    const std::size_t index = Pick(field);
    // Only the caption falls back to the first choice. `picked_` keeps the initial value until the
    // user picks, so a value outside the list is written back unchanged.
    const KitChoice& shown = ShownChoice(choices, ValueFormRules::Initial(initial_, field, scale_).Text);
    auto self = shared_from_this();
    auto button = std::make_shared<QPointer<UButton>>();
    UButton* made = context_.Button(
        id_ + ".fields." + field.Key, shown.Caption,
        [self, button, index, &choices] {
            if (!*button) {
                return;
            }
            const std::optional<Json>& current = self->picked_[index].Value;
            ChoiceMenu::Open(**button, self->id_ + "-choice", choices,
                current && current->is_string() ? current->get<std::string>() : std::string(),
                [self, button, index, &choices](const std::string& value) {
                    self->picked_[index].Value = value;
                    if (*button) {
                        (*button)->SetZiver(ShownChoice(choices, value).Caption);
                    }
                    self->Reread(false);
                });
        },
        std::nullopt, "button", "button", FieldHeight);
    *button = made;
    made->Dropdown = true;
    return LabelledRow(field, made);
}

// Starts from a copy of the initial object, so keys without an editor pass through as they were.
// `bad` is set to each text editor before its text is converted; if the conversion throws, it is
// left pointing at the field to mark.
Json ValueForm::Read(UField*& bad) const
{
    Json values = initial_;
    for (const PickedValue& value : picked_) {
        // A field that was absent at first and never picked has no value here and adds no key.
        if (value.Value) {
            values[value.Key] = *value.Value;
        } else if (initial_.contains(value.Key)) {
            values[value.Key] = nullptr;
        }
    }
    for (const TextEditor& text : texts_) {
        const std::string typed = text.Editor->text().toStdString();
        bad = text.Editor;
        switch (text.Kind) {
        case ValueEditor::Number: {
            // Untouched text gives back the stored number itself, so opening the form and applying
            // it cannot shift the value through the rounding of its displayed text.
            if (text.Initial.Exact && typed == text.Initial.Text) {
                values[text.Field.Key] = *text.Initial.Exact;
            } else {
                const double number = ValueFormRules::Number(typed);
                // With a scale of 10, a typed 2.5 is stored as 25 when the field began with an
                // exact number, and as 2.5 when it did not.
                values[text.Field.Key] = text.Initial.Exact ? number * scale_ : number;
            }
            break;
        }
        case ValueEditor::Integer:
            values[text.Field.Key] = ValueFormRules::Integer(typed);
            break;
        default:
            values[text.Field.Key] = typed;
            break;
        }
    }
    // Cleared before the validator runs, so an error it throws about the values as a whole marks
    // no single field.
    bad = nullptr;
    if (validator_) {
        validator_(values);
    }
    return values;
}

// Runs after each edit with `closing` false, and with true for Apply, Ctrl+S and the save answer.
// Only valid values can close the window; otherwise both calls do the same work.
void ValueForm::Reread(bool closing)
{
    if (!window_) {
        return;
    }
    UField* bad = nullptr;
    std::optional<Json> values;
    std::string failure;
    QImage picture;
    // Reading, validating and drawing share one try, so values that read well but cannot be drawn
    // also count as an error and disable Apply.
    try {
        values = Read(bad);
        if (preview_) {
            picture = preview_->Picture(*values);
        }
    } catch (...) {
        // The values may already be set when the preview throws, so they are dropped here.
        values.reset();
        failure = R::Error(std::current_exception());
    }
    // Going through all the editors also clears the mark of a field that has since been corrected.
    for (const TextEditor& text : texts_) {
        text.Editor->SetInvalid(text.Editor == bad);
    }
    // A copy, since `values` may be moved into `result_` below. AskBeforeClosing looks at it to
    // learn whether saving can be offered.
    last_ = values;
    note_->Error(values ? std::nullopt : std::optional<QString>(QString::fromStdString(failure)));
    apply_->setEnabled(values.has_value());
    // After a failure the last good picture stays on show.
    if (values && picture_) {
        picture_->SetImage(std::move(picture));
    }
    if (values && closing) {
        // Set before Answer, so that a close that follows from it is not held back by HoldsClose.
        accepted_ = true;
        result_ = std::move(values);
        window_->Answer("apply");
    }
}

// Compares what is typed, not what it means: changing "1" to "1.0" counts as a change, while
// typing the first text again counts as none. Maps keep the keys in a fixed order, and an absent
// pick is written as null.
std::string ValueForm::Signature() const
{
    std::map<std::string, std::string> texts;
    for (const TextEditor& text : texts_) {
        texts.insert_or_assign(text.Field.Key, text.Editor->text().toStdString());
    }
    std::map<std::string, Json> picked;
    for (const PickedValue& value : picked_) {
        picked.insert_or_assign(value.Key, value.Value.value_or(nullptr));
    }
    return HostJson::Text(texts) + "/" + HostJson::Text(picked);
}

bool ValueForm::HoldsClose()
{
    if (accepted_ || Signature() == initialSignature_) {
        return false;
    }
    // A further attempt to close while the question is open is held too, but does not open a
    // second one.
    if (!asking_) {
        ExceptionFence::Guard(context_, window_.data(), AskBeforeClosing());
    }
    return true;
}

QCoro::Task<> ValueForm::AskBeforeClosing()
{
    // Keeps the form alive until the question is answered, whatever happens to the window meanwhile.
    const std::shared_ptr<ValueForm> self = shared_from_this();
    asking_ = true;
    const std::string title = "Несохранённые изменения";
    std::string answer;
    // Without valid values there is nothing to save, so the choice is only between discarding and
    // going back to the edit.
    if (!last_) {
        DialogAnswer discard {"discard", "Отменить изменения"};
        answer = co_await Dialogs::Careful(context_, window_, id_ + "-dirty", title,
            "В параметрах есть ошибка.\nОтменить изменения?", std::move(discard), "Вернуться к правке");
    } else {
        std::vector<DialogAnswer> answers;
        answers.push_back({"save", "Сохранить"});
        answers.push_back({"discard", "Не сохранять"});
        answers.push_back({"cancel", "Отмена"});
        answer = co_await Dialogs::Choice(
            context_, window_, id_ + "-dirty", title, "Сохранить параметры шаблона?", std::move(answers));
    }
    // Cleared whatever the answer was, so the next attempt to close asks again.
    asking_ = false;
    // The window can be destroyed while the question waits.
    if (!window_) {
        co_return;
    }
    if (answer == "save") {
        Reread(true);
    } else if (answer == "discard") {
        // Here the flag only lets the close through; `result_` is left untouched. An answer other
        // than save or discard keeps the window open with its edits.
        accepted_ = true;
        window_->close();
    }
}

}
