// The toolbar row as the user arranged it: the order and the hidden buttons captured into the
// layout file, restored from it at start, and changed one button at a time through two pickers.
#include "mainwindow/TamselShell.h"

#include "appcore/shell/ToolbarOrder.h"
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
    // Whatever is not a UButton counts as a separator, so another kind of widget put into the row
    // would be ordered as one.
    const auto* button = dynamic_cast<UButton*>(child);
    return button ? button->Descriptor().Id : std::string();
}

}

// The stretch has no widget and is skipped, so an index into this list is not always an index into
// the layout.
std::vector<QWidget*> TamselShell::ToolbarRowChildren() const
{
    std::vector<QWidget*> children;
    QLayout* row = toolbarRow_->layout();
    for (int index = 0; index < row->count(); ++index) {
        if (QWidget* child = row->itemAt(index)->widget()) {
            children.push_back(child);
        }
    }
    return children;
}

// The row has to name each present button once and hold one "" for each separator. An unknown id
// throws from at(), and too many or too few entries would run an iterator past its end. Separators
// are interchangeable and are used up in their present order.
void TamselShell::PlaceToolbarRow(const std::vector<std::string>& row)
{
    std::vector<QWidget*> separators;
    std::map<std::string, QWidget*> buttons;
    for (QWidget* child : ToolbarRowChildren()) {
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
    auto* layout = static_cast<QBoxLayout*>(toolbarRow_->layout());
    // Taking an item out of the layout loses its stretch factor, so each item is remembered
    // together with the factor of its slot.
    std::vector<std::pair<QLayoutItem*, int>> items;
    std::map<QWidget*, QLayoutItem*> widgetItems;
    while (layout->count() > 0) {
        const int stretch = layout->stretch(0);
        QLayoutItem* item = layout->takeAt(0);
        if (item->widget()) {
            widgetItems[item->widget()] = item;
        }
        items.emplace_back(item, stretch);
    }
    auto next = placed.begin();
    // With the items A, separator, B, stretch and the row {B, "", A}, the three widget slots
    // receive B, separator, A in turn, and the stretch is added back as the fourth item with its
    // old factor.
    for (const auto& [item, stretch] : items) {
        layout->addItem(item->widget() ? widgetItems.at(*next++) : item);
        layout->setStretch(layout->count() - 1, stretch);
    }

    // The strip follows the new order but gains no members: a placed widget that was not in it
    // before stays out.
    std::vector<QWidget*> strip;
    std::ranges::copy_if(placed, std::back_inserter(strip),
        [this](QWidget* child) { return std::ranges::find(toolbarStrip_, child) != toolbarStrip_.end(); });
    toolbarStrip_ = std::move(strip);
}

// The user's choice is kept in a set of its own, apart from the widget's visibility, because a
// button can also be out of sight for lack of room. What is saved is read from the set.
void TamselShell::SetToolbarButtonHidden(UButton& button, bool hidden)
{
    const std::string& id = button.Descriptor().Id;
    if (hidden) {
        userHiddenToolbar_.insert(id);
    } else {
        userHiddenToolbar_.erase(id);
    }
    button.setVisible(!hidden);
}

// Separators have no id to store, and the button with MoreId is left out as well; what is captured
// is the order of the other buttons and whether the user hid them.
std::vector<ToolbarButtonState> TamselShell::CaptureToolbar() const
{
    std::vector<ToolbarButtonState> captured;
    for (QWidget* child : ToolbarRowChildren()) {
        const std::string id = ToolbarChildId(child);
        if (!id.empty() && id != ToolbarOrder::MoreId) {
            captured.push_back({id, !userHiddenToolbar_.contains(id)});
        }
    }
    return captured;
}

void TamselShell::RestoreToolbar(const std::vector<ToolbarButtonState>& stored)
{
    // Nothing stored leaves the row as it was built.
    if (stored.empty()) {
        return;
    }
    const std::vector<QWidget*> children = ToolbarRowChildren();
    std::vector<std::string> row;
    std::ranges::transform(children, std::back_inserter(row), ToolbarChildId);
    const ToolbarOrder::Restored restored = ToolbarOrder::Restore(row, stored);
    PlaceToolbarRow(restored.row);
    for (QWidget* child : children) {
        auto* button = dynamic_cast<UButton*>(child);
        if (!button) {
            continue;
        }
        // A button without an entry in the restored map keeps the visibility it has.
        if (const auto shown = restored.shown.find(button->Descriptor().Id); shown != restored.shown.end()) {
            SetToolbarButtonHidden(*button, !shown->second);
        }
    }
}

// Two questions are asked in turn, first which button, then what to do with it. Cancelling either
// one leaves the row and the layout file untouched.
QCoro::Task<> TamselShell::CustomizeToolbar()
{
    // The pickers suspend this coroutine, and a button may be destroyed meanwhile; a QPointer then
    // turns null instead of dangling. Hidden buttons are listed too, otherwise they could not be
    // brought back.
    std::vector<QPointer<UButton>> snapshot;
    std::vector<ChoiceOption> options;
    for (QWidget* child : ToolbarRowChildren()) {
        if (auto* button = dynamic_cast<UButton*>(child)) {
            snapshot.emplace_back(button);
            options.push_back({button->Descriptor().Id, button->Ziver().toStdString()});
        }
    }
    const std::optional<std::string> chosen
        = co_await ChoicePicker::PickValue(context_, this, "toolbar", "Панель инструментов", std::move(options));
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
        context_, this, "toolbar-action", button->Ziver().toStdString(), std::move(actions));
    // The button is checked again, as the second picker was another wait.
    if (!action || !button) {
        co_return;
    }
    if (*action == "visible") {
        SetToolbarButtonHidden(*button, !userHiddenToolbar_.contains(button->Descriptor().Id));
    } else {
        // The row is read afresh after the waits, not taken from the snapshot. Separators count as
        // places, so a button next to one changes places with the separator if Moved shifts it by
        // a single step.
        std::vector<std::string> row;
        std::ranges::transform(ToolbarRowChildren(), std::back_inserter(row), ToolbarChildId);
        const auto position = static_cast<std::size_t>(std::ranges::find(row, button->Descriptor().Id) - row.begin());
        PlaceToolbarRow(ToolbarOrder::Moved(row, position, *action == "left" ? -1 : 1));
    }
    // A button shown again may not fit the row.
    ArrangeToolbar();
    // The whole row is captured after the change, so the layout receives the order and the hidden
    // buttons together.
    KeepLayout([this](EditorLayoutModel& layout) { return layout.SetToolbar(CaptureToolbar()); });
}

}
