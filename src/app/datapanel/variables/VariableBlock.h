// The "Переменные" block of the data panel: a row per print date, print time, best-before date and
// counter of the label (a placeholder row for a kind the label lacks) with the value it would print
// now, the "+" that adds one, and the row whose settings are open. Rows hold no state: the block is
// made again at every rebuild of the panel.
#pragma once

#include "appcore/fields/DropPlacement.h"
#include "appcore/output/FieldCounterStore.h"
#include "core/json/Json.h"
#include "datapanel/settings/FieldSampleTime.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class DataBlocks;
class FieldDrag;
class ShellServices;

// UI thread only; the services, the blocks and the drag outlive the block.
class VariableBlock {
public:
    // What the block needs of the panel.
    struct Panel {
        // The content signature cleared and the panel rebuilt.
        std::function<void()> Changed;
        // The panel rebuilt only when what it shows has changed since its last build.
        std::function<void()> Refresh;
        // The field row chosen by a click forgotten.
        std::function<void()> ClearSelectedField;
        // The settings of the label's field with this id.
        std::function<QCoro::Task<>(std::string fieldId)> EditField;
        // A line in the data status line.
        std::function<void(const std::string& text)> ShowDataMessage;
        // Typing on the label ended with its text kept; false when it stays.
        std::function<bool()> EndInline;
        // Typed inspector values applied.
        std::function<void()> ApplyFields;
        // Asked before a counter goes back below its next number (counter, new next, shown next).
        std::function<QCoro::Task<bool>(Orvane::Core::Json counter, std::int64_t next, std::int64_t current)>
            CounterBackAllowed;
    };

    // Before a kind in the id of a placeholder row.
    static constexpr const char* PlaceholderPrefix = "new:";

    VariableBlock(ShellServices& services, DataBlocks& blocks, FieldDrag& drag, Panel panel);

    // The header with "+" and the rows of the label's variables into the list.
    void AddVariableBlock(const Orvane::Core::Json& document, QWidget& list);
    // The header alone, its "+" disabled, when no label is open.
    void AddVariableHeaderWithoutZiver(QWidget& list);

    // A click on a row: its settings opened, or closed when they were open.
    void Clicked(const std::string& id);
    // The settings of the label's variable opened (the counter's, while it has no dialog).
    void Open(const std::string& id);
    // "+": the kind chosen under the anchor added with its defaults and its settings opened.
    QCoro::Task<> AddVariable(QPointer<QWidget> anchor);
    // A variable (or placeholder) dropped onto the element, or onto empty label space at the point,
    // once typing has ended and the inspector is applied. Refusals go to the data status line.
    void DropVariable(const std::string& id, const std::optional<std::string>& target, LabelPoint point);
    // Deletes the label's variable, asking first when objects use it; barcodes keep the value it
    // would print, texts lose its token.
    QCoro::Task<> DeleteVariable(std::string id);
    // The open variable's row given the keyboard focus, once the dispatcher gets to it.
    void FocusOpenVariable();

    // The variable (or placeholder) whose settings are open.
    const std::optional<std::string>& OpenVariable() const noexcept { return open_; }
    // The row of a variable of the label at the last build; none for a placeholder.
    QWidget* Row(const std::string& id) const;

private:
    QWidget* AddVariableHeader(QWidget& list, bool labelOpen);
    void AddVariableRow(const Orvane::Core::Json& document, QWidget& list, const std::string& id,
        const Orvane::Core::Json& variable, int uses, const FieldCounterStore::ShownNumbers& counters);
    Orvane::Core::DocumentFields::Time SampleTime(const Orvane::Core::Json& document);
    // The counters of the window's own profile, where output takes them from.
    FieldCounterStore CounterStore() const;
    // The row's menu with its one item, "Удалить".
    QCoro::Task<> RowMenu(std::string id, QPointer<QWidget> anchor);
    // The settings of the open row under it.
    QWidget* VariableSettings(const std::string& id, const Orvane::Core::Json& variable);
    QWidget* NumberField(const std::string& id, std::int64_t shown, std::function<void(const QString& text)> commit);
    // One setting put into the variable through the common change step.
    void Change(const Orvane::Core::Json& variable, std::string setting, std::string value);
    QCoro::Task<> ChangeStart(std::string rowId, Orvane::Core::Json variable, std::int64_t start);

    ShellServices& services_;
    DataBlocks& blocks_;
    FieldDrag& drag_;
    Panel panel_;
    FieldSampleTime sampleTime_;
    std::optional<std::string> open_;
    std::map<std::string, QPointer<QWidget>> rows_;
    // The start-number question is on screen.
    bool asking_ = false;
};

}
