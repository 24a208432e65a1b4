// The selection behind lists that allow several selected rows: rows are text keys, and every click
// comes with the keys the list shows now, so no stale row outlives the next click.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

class DatasetSelection {
public:
    // The selected keys, in the order they were selected.
    const std::vector<std::string>& Keys() const noexcept { return keys_; }
    // The fixed end of Shift ranges: where the last plain or Ctrl click happened.
    const std::optional<std::string>& Anchor() const noexcept { return anchor_; }
    bool Contains(const std::string& key) const;

    // A click on `key` among `items` (the shown keys, in display order), with Ctrl (`toggle`) and
    // Shift (`range`). Gives the row the list should make current, or none when nothing is
    // selected. InvalidDataError "Набор уже недоступен" when the row is no longer shown; nothing
    // changes then.
    std::optional<std::string> Select(std::span<const std::string> items, const std::string& key, bool toggle, bool range);

    // Replaces the selection (a key given twice counts once); gives the new anchor, the first key.
    std::optional<std::string> Set(std::span<const std::string> keys);

private:
    void Add(const std::string& key);

    std::vector<std::string> keys_;
    std::optional<std::string> anchor_;
};

}
