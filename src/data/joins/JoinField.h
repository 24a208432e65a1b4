// The address of a cell among the tables of one join.
#pragma once

#include "data/TableData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tamsel::Joins {

// For one main-table row, the row chosen in each table: entry 0 is the main-table row itself,
// entry n the row of the n-th joined table, null while that table has none.
using MatchedRows = std::vector<const TableData::Row*>;

struct JoinField {
    // The table number: 0 for the main table, n for the n-th joined table.
    std::int32_t Source = 0;
    std::int32_t Column = 0;

    // The cell among the matched rows; "" when that table has no row or the cell is missing.
    std::string Value(const MatchedRows& rows) const
    {
        if (Source < 0 || static_cast<std::size_t>(Source) >= rows.size() || rows[static_cast<std::size_t>(Source)] == nullptr) {
            return {};
        }
        const TableData::Row& row = *rows[static_cast<std::size_t>(Source)];
        return Column >= 0 && static_cast<std::size_t>(Column) < row.size() ? row[static_cast<std::size_t>(Column)] : std::string();
    }

    friend bool operator==(const JoinField&, const JoinField&) = default;
};

}
