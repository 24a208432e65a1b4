// One table row's cells by column name, as a flat list sorted by name.
#pragma once

#include "data/TableData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel {

// Each distinct column name once (its first column) with its cell, in ordinal order of the names; an
// empty text past the table or a short row. The names and cells are views into the table's arrays,
// which the view keeps alive: no text is copied.
class RowCells {
public:
    using Entry = std::pair<std::string_view, std::string_view>;

    RowCells(const TableData& table, std::int32_t row);

    // The cell of the column; none where the table has no such column.
    std::optional<std::string_view> Find(std::string_view name) const;
    // The cell of the column; throws std::out_of_range where the table has none.
    std::string_view at(std::string_view name) const;

    const Entry* begin() const noexcept { return entries_.data(); }
    const Entry* end() const noexcept { return entries_.data() + entries_.size(); }
    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }

private:
    TableData::Shared<TableData::Names> columns_;
    TableData::Shared<std::vector<TableData::Row>> rows_;
    std::vector<Entry> entries_;
};

}
