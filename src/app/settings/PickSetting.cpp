// The list dialog of one setting's values.
#include "settings/PickSetting.h"

#include "appearance/styles/InterfaceStyles.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <set>

namespace Tamsel {

namespace {

// Builds a modal list dialog and turns a press on one of its rows into an answer. Pick refuses
// repeated ids, sizes the window, fills it with a panel of rows and waits; PickSettingRows makes
// the buttons as the panel asks for them and ends the dialog through Answer or close. A row's
// index points into the choices, and the index one past their end is the "Отмена" row. The helper
// objects are children of the dialog and go with it.
constexpr const char* PickDialogId = "setting-choice";
constexpr const char* PickIdPrefix = "setting-choice.";
constexpr const char* PickRootId = "setting-choice.root";
constexpr const char* PickScrollId = "setting-choice.scroll";
constexpr const char* PickCancelId = "setting-choice.cancel";
constexpr int PickPadding = 12;
constexpr int PickRowGap = 4;
constexpr int PickFullHeight = 420;

bool SettingChoicePlainCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_';
}

// The rows of one open list: which row is current, what a press or Enter does, and which dynamic
// styles stay. Owned by the dialog.
class PickSettingRows final : public QObject {
public:
    PickSettingRows(UiContext& context, DialogWindow& dialog, QWidget* owner, RecycledRowsPanel& panel,
        std::vector<PickChoice> choices)
        : QObject(&dialog), context_(context), dialog_(&dialog), owner_(owner), panel_(panel),
          choices_(std::move(choices))
    {
        // Keys keep the order of choices_ with the cancel key last, so one index serves both lists
        // and current_. With three choices, 0 to 2 are values and 3 is "Отмена".
        std::vector<std::string> keys;
        for (const PickChoice& choice : choices_) {
            keys.push_back(PickSetting::SettingChoiceID(choice.Id));
        }
        keys.emplace_back(PickCancelId);
        panel_.Set(keys, [this](std::size_t index) { return Row(index); },
            [this](const std::vector<std::string>& made) { KeepStyles(made); });
        RoutedInput::Add(context_, panel_, RoutedKind::KeyDown, RoutedPhase::Bubble,
            [this](QEvent& event, RoutedEvent& routed) { PressOnKey(static_cast<QKeyEvent&>(event), routed); });
        QObject::connect(&dialog, &QDialog::finished, this, [this] { KeepStyles({}); });
    }

    // The list takes the focus, then the first row.
    void FocusFirst()
    {
        panel_.setFocus(Qt::OtherFocusReason);
        panel_.FocusKey(panel_.Keys().front());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Remembers the last row that got the focus, so that a key pressed later on the list
            // itself knows its row.
            if (const auto index = watched->property(RowIndex); index.isValid()) {
                current_ = index.value<std::size_t>();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char* RowIndex = "settingChoiceRow";

    // Enter or Space on the list itself presses the row it was on.
    void PressOnKey(const QKeyEvent& key, RoutedEvent& routed)
    {
        const bool press = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space;
        // Keys aimed at a row button are left to that button. The keypad flag is masked out
        // because the keypad's Enter carries it; Ctrl, Shift or Alt rule the press out.
        if (!press || routed.Target != &panel_ || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return;
        }
        routed.Handled = true;
        if (auto* row = dynamic_cast<UButton*>(panel_.Row(current_))) {
            row->click();
        }
    }

    QWidget* Row(std::size_t index)
    {
        const bool cancel = index == choices_.size();
        const std::string id = panel_.Keys()[index];
        const QString text = cancel ? QStringLiteral("Отмена") : QString::fromStdString(choices_[index].Text);
        const std::string role = !cancel && choices_[index].Marked ? "contentRow" : "";
        // Stays empty for the cancel row alone, which is how Press tells closing from an answer; a
        // choice whose id is an empty string still carries a value.
        std::optional<std::string> answer;
        if (!cancel) {
            answer = choices_[index].Id;
        }
        // The press handler has to exist before its button does, so it shares a pointer that is
        // filled in once the button is made. After the button's end that pointer is null and a
        // press does nothing.
        auto self = std::make_shared<QPointer<UButton>>();
        UButton* button = context_.Button(id, text, [this, self, id, answer] {
            if (*self) {
                Press(**self, id, answer);
            }
        }, std::nullopt, "button", role, PickSetting::RowHeight);
        *self = button;
        // The content row's look marks the current value in every theme.
        button->SetSelected(role == "contentRow");
        button->setProperty(RowIndex, QVariant::fromValue(index));
        button->installEventFilter(this);
        return button;
    }

    void Press(UButton& button, const std::string& id, const std::optional<std::string>& answer)
    {
        // A press counts while the dialog is open, the owner, if there is one, is visible, the
        // button sits in this dialog and the style registered under its id is its own. The last
        // test turns down an old button whose id has passed to a newer one.
        const bool offered = dialog_ && dialog_->isVisible() && (!owner_ || owner_->isVisible())
            && button.window() == dialog_.data() && context_.Styles().Find(id) == &button.Binding();
        if (!offered) {
            return;
        }
        if (answer) {
            dialog_->Answer(*answer);
        } else {
            dialog_->close();
        }
    }

    // The dynamic styles of the list that stay: the root, the viewer and the rows made now.
    void KeepStyles(const std::vector<std::string>& made)
    {
        // The root and the viewer share the pruned prefix with the rows, so they have to be listed
        // each time to stay.
        std::vector<std::string> present {PickRootId, PickScrollId};
        present.insert(present.end(), made.begin(), made.end());
        context_.Styles().PruneDynamic(PickIdPrefix, present);
    }

    UiContext& context_;
    QPointer<DialogWindow> dialog_;
    QPointer<QWidget> owner_;
    RecycledRowsPanel& panel_;
    const std::vector<PickChoice> choices_;
    std::size_t current_ = 0;
};

// Gives the list the focus once the dialog shows; owned by the dialog.
class PickSettingFirstFocus final : public QObject {
public:
    PickSettingFirstFocus(DialogWindow& dialog, PickSettingRows& rows) : QObject(&dialog), rows_(rows)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            rows_.FocusFirst();
        }
        return false;
    }

private:
    PickSettingRows& rows_;
};

}

std::string PickSetting::SettingChoiceID(const std::string& id)
{
    // "cancel" would share its element with the cancel row, and an id starting with "items." could
    // pass for a hashed one, so both are hashed. "mm" gives "setting-choice.mm", while
    // "58.5x40@a4" is hashed because of its "@".
    const bool plain = !id.empty() && id.size() <= 128 && id != "cancel" && !id.starts_with("items.")
        && std::ranges::all_of(id, SettingChoicePlainCharacter);
    std::string element = PickIdPrefix;
    element.append(plain ? id : "items.h" + Orvane::Core::ValueRules::Hash(id));
    return element;
}

int PickSetting::Height(std::size_t choices)
{
    // 36 is a row of 32 with its gap of 4; 60 is the cancel row with a gap and the padding of 12
    // above and below. Two choices want 132 and get 144, three get 168, and ten reach 420 exactly.
    const auto wanted = static_cast<long long>(choices) * 36 + 60;
    return static_cast<int>(std::clamp<long long>(wanted, 144, PickFullHeight));
}

QCoro::Task<std::optional<std::string>> PickSetting::Pick(
    UiContext& context, std::string title, QWidget* owner, std::vector<PickChoice> choices)
{
    // An id is both the row's element and the answer, so two equal ones could not be told apart.
    // The error reaches the caller where the task is awaited.
    std::set<std::string> ids;
    for (const PickChoice& choice : choices) {
        if (!ids.insert(choice.Id).second) {
            throw InvalidDataError("Повторные значения списка выбора");
        }
    }
    std::unique_ptr<DialogWindow> dialog = Dialogs::Create(context, PickDialogId, title, Width, PickFullHeight);
    Dialogs::CloseOnly(*dialog);
    // The program's own title bar takes its room from the top of the window, above the list's height.
    const QMargins titleRoom = dialog->contentsMargins();
    // The count is read here, before choices is moved into the rows object below.
    dialog->setFixedSize(Width, Height(choices.size()) + titleRoom.top() + titleRoom.bottom());

    auto* panel = new RecycledRowsPanel(context, PickRowGap, RowHeight, true);
    auto* scroll = new UScroll(context, PickScrollId);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetContent(panel);
    UPanel* root = context.Panel(PickRootId, title, scroll, "body",
        QMargins(PickPadding, PickPadding, PickPadding, PickPadding));
    StackLayout(dialog.get())->addWidget(root);

    auto* rows = new PickSettingRows(context, *dialog, owner, *panel, std::move(choices));
    new PickSettingFirstFocus(*dialog, *rows);
    co_return co_await AdditionalWindows::OpenAdditionalDialog(std::move(dialog), owner);
}

QCoro::Task<std::optional<std::string>> PickSetting::Pick(UiContext& context, std::string title, QWidget* owner,
    std::vector<std::pair<std::string, std::string>> choices, bool marked)
{
    // Gives each pair the same mark and hands the list on in its order; marking a single row among
    // several takes the other overload.
    std::vector<PickChoice> full;
    full.reserve(choices.size());
    for (auto& [id, text] : choices) {
        full.push_back({std::move(id), std::move(text), marked});
    }
    co_return co_await Pick(context, std::move(title), owner, std::move(full));
}

}
