// Where the barcodes of extra-table cells stand among the rows' claims, noted as the rows claim them.
#include "data/joins/ClaimedCells.h"

#include <algorithm>

namespace Tamsel::Joins {

void ClaimedCells::Note(const TableData& table, std::int32_t row, std::int32_t column, std::size_t index)
{
    const void* rows = table.Values().Rows.get();
    // A run joins a few tables with a barcode column or two each: a look along them is enough.
    auto found = std::find_if(columns_.begin(), columns_.end(),
        [&](const Column& noted) { return noted.Rows == rows && noted.Column == column; });
    if (found == columns_.end()) {
        columns_.push_back({.Rows = rows, .Column = column, .Indices = std::vector<std::int32_t>(table.Rows().size(), -1)});
        found = columns_.end() - 1;
    }
    found->Indices[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(index);
}

std::optional<std::size_t> ClaimedCells::Find(const TableData& table, std::int32_t row, std::int32_t column) const
{
    const void* rows = table.Values().Rows.get();
    const auto found = std::find_if(columns_.begin(), columns_.end(),
        [&](const Column& noted) { return noted.Rows == rows && noted.Column == column; });
    if (found == columns_.end() || found->Indices[static_cast<std::size_t>(row)] < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found->Indices[static_cast<std::size_t>(row)]);
}

}
