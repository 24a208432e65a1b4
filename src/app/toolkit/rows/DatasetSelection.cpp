// Plain clicks select one row, Ctrl toggles one, Shift selects from the anchor to the row.
#include "toolkit/rows/DatasetSelection.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace Tamsel {

namespace {

std::optional<std::size_t> PositionOf(std::span<const std::string> items, const std::string& key)
{
    const auto found = std::find(items.begin(), items.end(), key);
    return found == items.end() ? std::nullopt : std::optional(static_cast<std::size_t>(found - items.begin()));
}

}

bool DatasetSelection::Contains(const std::string& key) const
{
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void DatasetSelection::Add(const std::string& key)
{
    if (!Contains(key)) {
        keys_.push_back(key);
    }
}

std::optional<std::string> DatasetSelection::Select(
    std::span<const std::string> items, const std::string& key, bool toggle, bool range)
{
    const std::optional<std::size_t> clicked = PositionOf(items, key);
    if (!clicked) {
        throw InvalidDataError("Набор уже недоступен");
    }
    // The throw above comes before this first change, so a click on a vanished row leaves keys and
    // anchor as they were. Keys no longer in `items` go here, even on a Ctrl click.
    std::erase_if(keys_, [items](const std::string& selected) { return !PositionOf(items, selected); });
    if (range) {
        // Without an anchor, or with one no longer shown, the range is just the clicked row.
        // `anchor_` is not moved, so a further Shift click pivots on the same row: with the anchor
        // at 4, clicking 1 selects 1 to 4, then clicking 6 selects 4 to 6.
        const std::size_t from = anchor_ ? PositionOf(items, *anchor_).value_or(*clicked) : *clicked;
        if (!toggle) {
            keys_.clear();
        }
        for (std::size_t i = std::min(from, *clicked); i <= std::max(from, *clicked); ++i) {
            Add(items[i]);
        }
    } else {
        // The anchor moves even when Ctrl deselects this row.
        anchor_ = key;
        if (!toggle) {
            keys_.assign({key});
        } else if (Contains(key)) {
            std::erase(keys_, key);
        } else {
            keys_.push_back(key);
        }
    }
    if (Contains(key)) {
        return key;
    }
    // Reached only when Ctrl has just deselected `key`: the topmost selected row in display order,
    // not the earliest selected, becomes current.
    const auto first = std::find_if(items.begin(), items.end(), [this](const std::string& item) { return Contains(item); });
    return first == items.end() ? std::nullopt : std::optional(*first);
}

std::optional<std::string> DatasetSelection::Set(std::span<const std::string> keys)
{
    keys_.clear();
    for (const std::string& key : keys) {
        Add(key);
    }
    anchor_ = keys_.empty() ? std::nullopt : std::optional(keys_.front());
    return anchor_;
}

}
