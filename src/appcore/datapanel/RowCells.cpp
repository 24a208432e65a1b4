// One table row's cells by column name, as a flat list sorted by name.
#include "appcore/datapanel/RowCells.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Tamsel {

// Takes a share of both arrays before any view is made, so the views in the entries stay valid
// after the table object itself is gone.
RowCells::RowCells(const TableData& table, std::int32_t row)
    : columns_(table.Values().Columns)
    , rows_(table.Values().Rows)
{
    const TableData::Names& columns = *columns_;
    // Null for a row outside the table; the names are then still listed, each with an empty cell.
    const TableData::Row* cells
        = row >= 0 && static_cast<std::size_t>(row) < rows_->size() ? &(*rows_)[static_cast<std::size_t>(row)] : nullptr;
    entries_.reserve(columns.size());
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const bool has = cells != nullptr && column < cells->size();
        entries_.emplace_back(columns[column], has ? std::string_view((*cells)[column]) : std::string_view());
    }
    // Stable, so that of a repeated name the first column comes first and is the one kept.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    // Columns {"b", "a", "b"} with cells {"1", "2", "3"} sort to a:2, b:1, b:3, and this keeps a:2
    // and b:1. It drops only neighbours, so it needs the sort first.
    entries_.erase(std::unique(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.first == b.first; }),
        entries_.end());
}

// A binary search that relies on the constructor's ordering by the same comparison. A column with
// an empty cell gives an empty view, which differs from nullopt for no column.
std::optional<std::string_view> RowCells::Find(std::string_view name) const
{
    const auto found = std::lower_bound(begin(), end(), name, [](const Entry& entry, std::string_view key) { return entry.first < key; });
    if (found == end() || found->first != name) {
        return std::nullopt;
    }
    return found->second;
}

std::string_view RowCells::at(std::string_view name) const
{
    const std::optional<std::string_view> cell = Find(name);
    if (!cell) {
        throw std::out_of_range("no column " + std::string(name));
    }
    return *cell;
}

}
