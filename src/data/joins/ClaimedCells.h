// Where the barcodes of extra-table cells stand among the rows' claims, noted as the rows claim them.
#pragma once

#include "data/TableData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Tamsel::Joins {

// The extra tables' own claims are mostly on the cells the rows claimed: their place among the
// claims is then read here instead of looked up by the barcode's text.
class ClaimedCells {
public:
    // The cell holds the barcode at `index` among the claims.
    void Note(const TableData& table, std::int32_t row, std::int32_t column, std::size_t index);
    // The index noted for the cell; none where no row claimed it.
    std::optional<std::size_t> Find(const TableData& table, std::int32_t row, std::int32_t column) const;

private:
    struct Column {
        // The identity of the table's rows, as the run's lookups know it.
        const void* Rows;
        std::int32_t Column;
        // Per row, the claim index; -1 where none was noted.
        std::vector<std::int32_t> Indices;
    };
    std::vector<Column> columns_;
};

}
