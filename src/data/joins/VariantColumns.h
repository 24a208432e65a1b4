// Where the parts of a variant lie in one table, and the variants its rows describe.
#pragma once

#include "data/TableData.h"
#include "data/joins/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::Joins {

class VariantColumns {
public:
    // Positions from the headers' roles; -1 where the table has no such column.
    explicit VariantColumns(const TableData& table);

    const TableData& Table() const noexcept { return table_; }
    std::int32_t SkuColumn = -1;
    std::vector<std::int32_t> CardColumns;
    std::int32_t NameColumn = -1;
    std::int32_t SizeColumn = -1;
    std::int32_t ColorColumn = -1;
    std::int32_t BarcodeColumn = -1;
    std::vector<std::int32_t> BarcodeColumns;
    std::vector<std::int32_t> MarketplaceColumns;
    std::int32_t SupplierColumn = -1;

    bool IsBarcodeColumn(std::int32_t column) const;
    bool IsCardColumn(std::int32_t column) const;

    // The raw values of the first column of each role, the packed cards of every card column.
    Variant Read(const TableData::Row& row) const;
    // None without marketplace columns; the normalised value when all of them agree, else "".
    std::optional<std::string> Marketplace(const TableData::Row& row) const;
    // Read, with the barcode taken from `column` when that is a barcode column.
    Variant ReadAt(const TableData::Row& row, std::int32_t column) const;

private:
    TableData table_;
};

}
