// The settings of an open variable row: term and format of the dates, start, step and digits of a
// counter, each change put back into the label as one edit.
#include "datapanel/variables/VariableBlock.h"

#include "appcore/output/FieldCounterStore.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/ValueRules.h"
#include "datapanel/variables/VarMark.h"
#include "datapanel/variables/VariableChanges.h"
#include "datapanel/variables/VariableTexts.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// Builds the controls for an open variable's settings and carries what is entered back into the
// label. Handlers hold a shared copy of the variable as it was when the box was built, so the
// panel has to be rebuilt after an edit for them to work from current values. Most changes go
// straight to Change, which posts the edit to run after the control's handler. A counter's start
// first passes through ChangeStart, which can wait for an answer and also sets the number in the
// profile's store.
std::int64_t SettingNumber(const Json& variable, const char* key)
{
    const auto found = variable.find(key);
    if (found == variable.end() || !found->is_number()) {
        return 0;
    }
    const double number = found->get<double>();
    return number != number ? 0 : found->get<std::int64_t>();
}

}

// The commit callback runs only when the text differs from the last one handed over, starting with
// the text first shown. With 7 on show, typing 8 and pressing Enter commits "8"; the focus leaving
// afterwards finds no difference and does nothing. Parsing is left to the callback.
QWidget* VariableBlock::NumberField(const std::string& id, std::int64_t shown, std::function<void(const QString& text)> commit)
{
    UiContext& context = services_.Context();
    UField* field = context.Field(id, id, QString::number(shown), "");
    UField::Numeric(*field, {{id, 1, {}}, {}}, false);
    field->setFixedWidth(76);
    field->setAlignment(Qt::AlignRight);
    // Enter and then the focus leaving for a question both end editing: a text goes on once.
    auto typed = [field, committed = field->text(), commit = std::move(commit)]() mutable {
        if (field->text() != committed) {
            // Remembered before the callback runs, so that editing ending again during the commit
            // finds nothing new.
            committed = field->text();
            commit(committed);
        }
    };
    // Both handlers below must share one remembered text. With a copy each, Enter and the loss of
    // focus would each commit the same number.
    const auto shared = std::make_shared<decltype(typed)>(std::move(typed));
    QObject::connect(field, &QLineEdit::editingFinished, field, [shared] { (*shared)(); });
    // Enter belongs to the field: left to bubble, it would press the window's primary button.
    RoutedInput::Add(context, *field, RoutedKind::KeyDown, RoutedPhase::Preview,
        [field, shared](QEvent& event, RoutedEvent& routed) {
            const int key = static_cast<const QKeyEvent&>(event).key();
            // While the input method is composing, Enter is left to it and commits nothing.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !field->ImeActive()) {
                routed.Handled = true;
                (*shared)();
            }
        });
    return field;
}

QWidget* VariableBlock::VariableSettings(const std::string& id, const Json& variable)
{
    UiContext& context = services_.Context();
    const std::string theme = DesignKit::Theme(context);
    const bool dark = theme == "Dark";
    auto* box = new RoundedBox(6);
    box->setObjectName(QString::fromStdString("editor.left.data.var." + id + ".settings"));
    box->SetColours(dark ? QColor(QString::fromStdString(DesignTokens::Hex("Hover", theme))) : VarBack(context),
        QColor(QString::fromStdString(DesignTokens::Hex("Line", theme))));
    box->SetMargin({8, 2, 8, 8});
    box->SetPadding({6, 8, 6, 8});
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    box->SetChild(content);
    const auto caption = [&](const char* text) {
        auto* label = new DesignKit::TokenText(context, "TextMuted", QString::fromUtf8(text), 12);
        // The first caption sits flush with the top and later ones get a gap of 4. The count is
        // read before the label is added, so it is 0 only for the first.
        label->setContentsMargins(0, stack->count() == 0 ? 0 : 4, 0, 0);
        stack->addWidget(label);
    };
    const std::string prefix = "editor.left.data.var." + id;
    // The handlers outlive this call and the reference passed to it, so they share a copy of their
    // own.
    const std::shared_ptr<const Json> shared = std::make_shared<const Json>(variable);
    const auto numberSetting = [this, shared](std::string setting) {
        return [this, shared, setting = std::move(setting)](const QString& text) {
            const std::optional<std::int64_t> number = VariableChanges::ReadNumber(text.toStdString());
            // Any setting other than the two named falls through to "digits", so a further number
            // setting needs its own key here or it would be compared with the wrong value.
            const char* key = setting == ".amount" ? "offsetAmount" : setting == ".step" ? "step" : "digits";
            // Numbers are compared, not texts: with a step of 5, typing "05" makes no edit.
            // Unreadable text makes none either.
            if (number && *number != SettingNumber(*shared, key)) {
                Change(*shared, setting, std::to_string(*number));
            }
        };
    };
    const std::string kind = ValueRules::S(variable, "kind");
    if (DocumentFields::IsCounter(variable)) {
        // A placeholder is not yet in the label, so its own start is shown. A counter of the label
        // shows the number from the profile's store, which may differ from the start written in
        // the variable.
        const std::int64_t next = id.starts_with(PlaceholderPrefix) ? DocumentFields::Start(variable)
                                                                    : FieldCounterStore::ShownInProfile(variable);
        caption("Начать с");
        stack->addWidget(NumberField(prefix + ".start", next, [this, id, shared, next](const QString& text) {
            const std::optional<std::int64_t> start = VariableChanges::ReadStart(text.toStdString());
            // Compared with the number on show rather than the stored start, so confirming an
            // untouched number neither asks nor edits.
            if (start && *start != next) {
                ExceptionFence::Guard(services_.Context(), &services_.Window(),
                    services_.Execute([this, id, shared, start = *start] { return ChangeStart(id, *shared, start); }));
            }
        }));
        caption("Шаг");
        stack->addWidget(NumberField(prefix + ".step", SettingNumber(variable, "step"), numberSetting(".step")));
        caption("Цифр");
        stack->addWidget(NumberField(prefix + ".digits", SettingNumber(variable, "digits"), numberSetting(".digits")));
        return box;
    }
    if (kind == "bestBefore") {
        caption("Срок");
        auto* term = new QWidget;
        auto* grid = new GridLayout(term);
        grid->SetColumns("*,*");
        grid->SetColumnSpacing(6);
        QWidget* amount = NumberField(prefix + ".amount", SettingNumber(variable, "offsetAmount"), numberSetting(".amount"));
        // NumberField fixes the width at 76. Lifting both limits lets the amount fill its grid
        // column beside the unit.
        amount->setMinimumWidth(0);
        amount->setMaximumWidth(QWIDGETSIZE_MAX);
        grid->Add(amount, {0, 0}, {});
        std::vector<KitChoice> units;
        for (const char* unit : {"days", "months", "years"}) {
            units.push_back({unit, QString::fromStdString(VariableTexts::UnitTitle(unit))});
        }
        grid->Add(WindowKit::Dropdown(context, prefix + ".unit", units, ValueRules::S(variable, "offsetUnit"),
                      [this, shared](const std::string& unit) { Change(*shared, ".unit", unit); }, 100),
            {0, 1}, {});
        stack->addWidget(term);
    }
    caption("Формат");
    std::vector<KitChoice> formats;
    for (const std::string_view pattern : DocumentFields::Formats(kind)) {
        // Each choice is titled with a sample, made by formatting a copy that carries that
        // pattern. The variable itself keeps its format until a choice is made.
        Json example = variable;
        example["format"] = pattern;
        formats.push_back({std::string(pattern),
            QString::fromStdString(VariableTexts::FormatTitle(pattern) + " — "
                + VariableTexts::VariableValue(Json::object(), example, SampleTime(Json::object()), nullptr))});
    }
    stack->addWidget(WindowKit::Dropdown(context, prefix + ".format", formats, ValueRules::S(variable, "format"),
        [this, shared](const std::string& pattern) { Change(*shared, ".format", pattern); }, 230));
    return box;
}

// Takes the variable as it was when the control was built and copies it into the posted work. The
// new value is put into that copy, which then replaces the label's entry with the same id as a
// whole.
void VariableBlock::Change(const Json& variable, std::string setting, std::string value)
{
    // After the control's own handler: the change rebuilds the panel and with it the control.
    services_.Context().Styles().Dispatcher().Post(UiPriority::Normal,
        [this, variable, setting = std::move(setting), value = std::move(value)] {
            services_.Run([&] {
                StageEditor& author = services_.Author();
                // Checked when the posted work runs, not when it is queued: the label may have
                // been closed by then, and typing that cannot end stops the change.
                if (!author.Document() || !author.Document()->CurrentShared() || !panel_.EndInline()) {
                    return;
                }
                if (panel_.ApplyFields) {
                    panel_.ApplyFields();
                }
                const Json changed = VariableChanges::WithSetting(variable, setting, value);
                // Read after the inspector values are applied, so the comparison below covers this
                // edit alone.
                const std::uint64_t version = author.Document()->Version();
                bool replaced = false;
                author.Edit([&](Json& document) { replaced = VariableChanges::PutBack(document, changed); });
                if (!replaced) {
                    // Nothing was replaced, so a placeholder has just become a real variable. The
                    // open row moves from its "new:" id to the new one, which keeps the settings
                    // open after the rebuild.
                    open_ = ValueRules::S(changed, "id");
                }
                // The edit's refresh has rebuilt the panel for the new label; an edit that changed
                // nothing leaves the typed text, which only a rebuild puts back.
                if (author.Document()->Version() == version) {
                    // For example, 0 typed over a step of 1 is clamped back to 1. If the label
                    // stays the same, the field would go on showing 0 without this rebuild.
                    panel_.Changed();
                } else {
                    panel_.Refresh();
                }
            });
        });
}

// Sets a counter's next number, asking the panel for permission first. A placeholder skips the
// question and the store, because its variable is not in the label yet and only the start in its
// copy has to change. Arguments are taken by value as the coroutine may be suspended.
QCoro::Task<> VariableBlock::ChangeStart(std::string rowId, Json variable, std::int64_t start)
{
    if (rowId.starts_with(PlaceholderPrefix)) {
        Change(variable, ".start", std::to_string(start));
        co_return;
    }
    // One question at a time: a further start entered while it is open is dropped, not queued.
    if (asking_) {
        co_return;
    }
    // Cleared however the question ends.
    struct Asking {
        bool& flag;
        explicit Asking(bool& asking) : flag(asking) { flag = true; }
        ~Asking() { flag = false; }
    };
    bool allowed = false;
    {
        // The inner scope ends the guard as soon as the answer is in, before the panel is rebuilt
        // or the number stored. An exception from the question clears the flag too.
        const Asking asking(asking_);
        // Read afresh, as the profile's number may have moved on since the field was built.
        const std::int64_t shown = FieldCounterStore::ShownInProfile(variable);
        QCoro::Task<bool> question = panel_.CounterBackAllowed(variable, start, shown);
        allowed = co_await std::move(question);
    }
    if (!allowed) {
        // The refused number is still in the field; the rebuild puts back the one in force.
        panel_.Changed();
        co_return;
    }
    // Stored before the edit is posted, so the rebuild that follows the edit reads the new number
    // for this row. The label's variable gets the same start through Change.
    FieldCounterStore::OfProfile().Set({{ValueRules::S(variable, "id"), start}});
    Change(variable, ".start", std::to_string(start));
}

}
