// A picker's rows over the recycled rows panel.
#include "toolkit/pickers/ChoiceRows.h"

#include "toolkit/rows/RecycledRowsPanel.h"

#include <QApplication>

namespace Tamsel {

// Keeps the keys and the press action of a picker's rows beside the panel that makes their
// widgets, so that a row can be pressed or focused by index even while it has no widget. Keys,
// maker and press action are replaced together, because all three count rows by the same index.
ChoiceRows::ChoiceRows(UiContext& context, double rowHeight, QObject* owner)
    : QObject(owner)
    // A picker's rows keep their height in compact windows.
    , panel_(new RecycledRowsPanel(context, 0, rowHeight, true))
{
}

void ChoiceRows::Set(std::vector<std::string> keys, RowMaker make, RowPress press)
{
    // The panel is given the keys before they are moved into the member.
    panel_->Set(keys, std::move(make));
    keys_ = std::move(keys);
    press_ = std::move(press);
}

void ChoiceRows::PressFirst() const
{
    if (!keys_.empty()) {
        press_(0);
    }
}

void ChoiceRows::Focus(std::size_t index) const
{
    if (index < keys_.size()) {
        panel_->FocusKey(keys_[index]);
    }
}

std::optional<std::size_t> ChoiceRows::FocusedIndex() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        return std::nullopt;
    }
    const auto [first, end] = panel_->CreatedRange();
    // The range ends before its second value, and a negative start is raised to 0 before the cast
    // to an unsigned index.
    for (std::ptrdiff_t index = std::max<std::ptrdiff_t>(first, 0); index < end; ++index) {
        const QWidget* row = panel_->Row(static_cast<std::size_t>(index));
        // The focus usually sits on a control inside the row, so ancestors count too.
        if (row && (row == focus || row->isAncestorOf(focus))) {
            return static_cast<std::size_t>(index);
        }
    }
    return std::nullopt;
}

}
