// The rows of a picker's list: only those near the viewport exist, and the picker's keys reach every
// row by its index whether it is made or not.
#pragma once

#include <QObject>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class RecycledRowsPanel;
class UiContext;

// UI thread only; the context and its style engine must outlive the rows.
class ChoiceRows final : public QObject {
public:
    // Row index to a new row control, taken over by the panel.
    using RowMaker = std::function<QWidget*(std::size_t index)>;
    // What pressing the row at the index does.
    using RowPress = std::function<void(std::size_t index)>;

    // The panel is made without a parent, for the caller to place inside a scroll viewer.
    ChoiceRows(UiContext& context, double rowHeight, QObject* owner);

    RecycledRowsPanel& Panel() const noexcept { return *panel_; }

    // Replaces the rows; the keys are the rows' element ids.
    void Set(std::vector<std::string> keys, RowMaker make, RowPress press);
    std::size_t Count() const noexcept { return keys_.size(); }
    // As a click on the row would; nothing without rows.
    void PressFirst() const;
    // Scrolls the row into view, makes it if needed and focuses it once made.
    void Focus(std::size_t index) const;
    // The row holding the keyboard focus, or none.
    std::optional<std::size_t> FocusedIndex() const;

private:
    RecycledRowsPanel* panel_;
    std::vector<std::string> keys_;
    RowPress press_;
};

}
