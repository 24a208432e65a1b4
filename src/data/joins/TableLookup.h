// What a join run knows of one extra table: its variant columns, its rows grouped by key, its rows read.
#pragma once

#include "data/TableData.h"
#include "data/joins/TextNumbers.h"
#include "data/joins/Variant.h"
#include "data/joins/VariantColumns.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel::Joins {

// Each grouping and each row's variant is made once per run, however many joins use the table.
class TableLookup {
public:
    explicit TableLookup(const TableData& table);

    const VariantColumns& Columns() const noexcept { return columns_; }
    // The rows (in table order) whose value in the column is the key and, when a supplier is given,
    // whose normalised supplier is that one.
    std::span<const std::int32_t> Rows(std::int32_t column, const std::string& key, const std::string* supplier);
    // Columns().Read of the row.
    const Variant& RowVariant(std::int32_t index);
    // Asks the processor for the row's variant ahead of RowVariant, where the variants are read already.
    void PrefetchVariant(std::int32_t index) const;

private:
    struct Groups {
        // The key, or with a supplier the key's length, ":", the key and the supplier, so no two pairs meet.
        TextNumbers Keys;
        // The rows of key n are Rows[Starts[n]] up to Rows[Starts[n + 1]], in table order: one array
        // for all keys, so a look-up reads no list of its own.
        std::vector<std::int32_t> Starts;
        std::vector<std::int32_t> Rows;
    };
    static std::string GroupKey(const std::string& key, const std::string* supplier);
    const Groups& GroupsFor(std::int32_t column, bool usesSupplier);

    // The last look-up and its rows: a main table sorted by its key asks for one key many times in a row.
    struct LastLookup {
        std::span<const std::int32_t> Rows;
        bool Held = false;
        std::int32_t Column = -1;
        bool WithSupplier = false;
        std::string Key;
        std::string Supplier;
    };

    VariantColumns columns_;
    std::map<std::pair<std::int32_t, bool>, Groups> groups_;
    LastLookup last_;
    std::vector<std::optional<Variant>> rowVariants_;
};

// The lookups of the tables of one run, by the identity of their rows.
class TableLookups {
public:
    std::shared_ptr<TableLookup> For(const TableData& table);

private:
    std::map<const void*, std::shared_ptr<TableLookup>> lookups_;
};

}
