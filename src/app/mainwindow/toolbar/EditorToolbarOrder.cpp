// The toolbar row as the user arranged it: the order and the hidden buttons captured for the
// layout file, restored from it at start, and changed one button at a time through two pickers.
#include "mainwindow/toolbar/EditorToolbar.h"

#include "appcore/shell/ToolbarOrder.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <QBoxLayout>
#include <QPointer>

#include <algorithm>

namespace Tamsel {
namespace {

// A child's place in the order: a button's element id, "" for a separator.
std::string ToolbarChildId(QWidget* child)
{
    // A child that is not a UButton counts as a separator. PlaceRow tells the two apart by the
    // empty id alone, so a button in the row needs a non-empty id of its own.
    const auto* button = dynamic_cast<UButton*>(child);
    return button ? button->Descriptor().Id : std::string();
}

}

// Follows the layout, not strip_. A stretch's item has no widget and is skipped, so an index into
// the result is not a layout index.
std::vector<QWidget*> EditorToolbar::RowChildren() const
{
    std::vector<QWidget*> children;
    QLayout* row = row_->layout();
    for (int index = 0; index < row->count(); ++index) {
        if (QWidget* child = row->itemAt(index)->widget()) {
            children.push_back(child);
        }
    }
    return children;
}

// `row` must name each button of the layout once and hold one "" per separator: the iterators
// below are not checked against their ends. Both callers start from the ids of RowChildren. An
// unknown id throws from at() before the layout is touched.
void EditorToolbar::PlaceRow(const std::vector<std::string>& row)
{
    std::vector<QWidget*> separators;
    std::map<std::string, QWidget*> buttons;
    for (QWidget* child : RowChildren()) {
        if (const std::string id = ToolbarChildId(child); id.empty()) {
            separators.push_back(child);
        } else {
            buttons[id] = child;
        }
    }
    std::vector<QWidget*> placed;
    auto separator = separators.begin();
    for (const std::string& id : row) {
        placed.push_back(id.empty() ? *separator++ : buttons.at(id));
    }

    // Every item comes out and goes back: the widgets' items take the widget slots in the new
    // order, and the stretch keeps its slot and its factor.
    auto* layout = static_cast<QBoxLayout*>(row_->layout());
    std::vector<std::pair<QLayoutItem*, int>> items;
    std::map<QWidget*, QLayoutItem*> widgetItems;
    while (layout->count() > 0) {
        // The factor is read before takeAt, which removes the slot together with its stretch.
        // takeAt does not delete the item, so each one taken has to go back in below.
        const int stretch = layout->stretch(0);
        QLayoutItem* item = layout->takeAt(0);
        if (item->widget()) {
            widgetItems[item->widget()] = item;
        }
        items.emplace_back(item, stretch);
    }
    auto next = placed.begin();
    // With the items A, B, stretch and `placed` holding B, A, the first two slots take the items
    // of B and A and the third gets its spacer back.
    for (const auto& [item, stretch] : items) {
        layout->addItem(item->widget() ? widgetItems.at(*next++) : item);
        layout->setStretch(layout->count() - 1, stretch);
    }

    std::vector<QWidget*> strip;
    // Only widgets strip_ already held are kept, so the "Ещё" button, which FitToWidth adds to the
    // layout alone, stays out of it.
    std::ranges::copy_if(placed, std::back_inserter(strip),
        [this](QWidget* child) { return std::ranges::find(strip_, child) != strip_.end(); });
    strip_ = std::move(strip);
}

// userHidden_ holds the user's choice apart from visibility, because Arrange also hides buttons
// for lack of room. Showing a button here ignores the width until Arrange runs again.
void EditorToolbar::SetHidden(UButton& button, bool hidden)
{
    const std::string& id = button.Descriptor().Id;
    if (hidden) {
        userHidden_.insert(id);
    } else {
        userHidden_.erase(id);
    }
    button.setVisible(!hidden);
}

std::vector<ToolbarButtonState> EditorToolbar::CaptureOrder() const
{
    std::vector<ToolbarButtonState> captured;
    for (QWidget* child : RowChildren()) {
        const std::string id = ToolbarChildId(child);
        if (!id.empty() && id != ToolbarOrder::MoreId) {
            // The state comes from userHidden_, not from isVisible(): a button waiting behind
            // "Ещё" is captured as shown, so a narrow window never turns into a stored choice.
            captured.push_back({id, !userHidden_.contains(id)});
        }
    }
    return captured;
}

void EditorToolbar::RestoreOrder(const std::vector<ToolbarButtonState>& stored)
{
    if (stored.empty()) {
        return;
    }
    // These pointers stay good after PlaceRow, which moves layout items but neither creates nor
    // deletes widgets.
    const std::vector<QWidget*> children = RowChildren();
    std::vector<std::string> row;
    std::ranges::transform(children, std::back_inserter(row), ToolbarChildId);
    const ToolbarOrder::Restored restored = ToolbarOrder::Restore(row, stored);
    PlaceRow(restored.row);
    for (QWidget* child : children) {
        auto* button = dynamic_cast<UButton*>(child);
        if (!button) {
            continue;
        }
        if (const auto shown = restored.shown.find(button->Descriptor().Id); shown != restored.shown.end()) {
            SetHidden(*button, !shown->second);
        }
    }
}

QCoro::Task<> EditorToolbar::Customize(std::function<void()> changed)
{
    // Guarded pointers, because events run while a picker is open and a button may be destroyed
    // before the answer comes; hence the null tests after each wait.
    std::vector<QPointer<UButton>> snapshot;
    std::vector<ChoiceOption> options;
    for (QWidget* child : RowChildren()) {
        if (auto* button = dynamic_cast<UButton*>(child)) {
            snapshot.emplace_back(button);
            options.push_back({button->Descriptor().Id, button->Ziver().toStdString()});
        }
    }
    const std::optional<std::string> chosen
        = co_await ChoicePicker::PickValue(services_.Context(), &services_.Window(), "toolbar", "Панель инструментов", std::move(options));
    if (!chosen) {
        co_return;
    }
    const auto picked = std::ranges::find_if(snapshot,
        [&chosen](const QPointer<UButton>& button) { return button && button->Descriptor().Id == *chosen; });
    if (picked == snapshot.end()) {
        co_return;
    }
    const QPointer<UButton> button = *picked;
    std::vector<ChoiceOption> actions {
        {"visible", "Показать / скрыть"}, {"left", "Переместить влево"}, {"right", "Переместить вправо"}};
    const std::optional<std::string> action = co_await ChoicePicker::PickValue(
        services_.Context(), &services_.Window(), "toolbar-action", button->Ziver().toStdString(), std::move(actions));
    if (!action || !button) {
        co_return;
    }
    if (*action == "visible") {
        SetHidden(*button, !userHidden_.contains(button->Descriptor().Id));
    } else {
        // The row is read again, as it may have changed during the pickers. Separators count as
        // places: in new, "", save the last button is at 2.
        std::vector<std::string> row;
        std::ranges::transform(RowChildren(), std::back_inserter(row), ToolbarChildId);
        const auto position = static_cast<std::size_t>(std::ranges::find(row, button->Descriptor().Id) - row.begin());
        PlaceRow(ToolbarOrder::Moved(row, position, *action == "left" ? -1 : 1));
    }
    // A button shown again may not fit the row.
    Arrange();
    changed();
}

}
