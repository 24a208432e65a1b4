// One planned join of an extra table onto the main table, with its row lookup.
#pragma once

#include "data/TableData.h"
#include "data/joins/ColumnIdentity.h"
#include "data/joins/TableLookup.h"
#include "data/joins/JoinField.h"
#include "data/joins/Variant.h"
#include "data/joins/VariantColumns.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel::Joins {

// What to look up in the extra table, and in which of its columns.
struct JoinKey {
    std::string Key = {};
    std::int32_t Column = -1;
};

// Up to two candidate rows, in table order: uniqueness needs no more, and where every candidate
// would count the cut keeps a key shared by all rows linear.
class CandidateRows {
public:
    void Add(std::int32_t row) { rows_[count_++] = row; }
    bool Full() const noexcept { return count_ == rows_.size(); }
    std::size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    const std::int32_t* begin() const noexcept { return rows_.data(); }
    const std::int32_t* end() const noexcept { return rows_.data() + count_; }

private:
    std::array<std::int32_t, 2> rows_{};
    std::size_t count_ = 0;
};

class PriceJoin {
public:
    // The lookup is shared by the joins of one run that use the same table; a new one by default.
    PriceJoin(TableData table, std::string title, std::string id, std::int32_t number, std::string key,
        JoinField keyField, std::int32_t keyIndex, std::vector<std::string> added,
        std::shared_ptr<TableLookup> lookup = nullptr);

    TableData Table;
    // Shown in messages.
    std::string Title;
    // In the data-set library.
    std::string Id;
    // 1 for the first join, then 2, 3 ... in planning order.
    std::int32_t Number;
    // The planned column name the table joins on, where its value comes from, and the table's column matching it.
    std::string Key;
    JoinField KeyField;
    std::int32_t KeyIndex;
    ColumnRole KeyRole;
    // The column names this join contributes to the shown columns.
    std::vector<std::string> Added;
    const VariantColumns& Columns() const noexcept { return lookup_->Columns(); }
    // The table whose row must be matched first because it gives the supplier; 0 by default.
    std::int32_t SupplierSource = 0;

    std::optional<std::string> SupplierColumn() const;
    bool FitsMarketplace(const TableData::Row& row, const Variant& variant) const;

    // The key of the key field's cell, else of the variant; a barcode of the variant takes precedence.
    JoinKey LookupKey(const MatchedRows& rows, const Variant& variant);
    // The rows (indices, in table order) whose value in the column is the key, and whose supplier is
    // the given one when it is not empty and the table has a supplier column.
    std::span<const std::int32_t> Lookup(const JoinKey& key, const std::string& supplier);
    // The first looked-up rows that fit the variant.
    CandidateRows Candidates(const MatchedRows& rows, const Variant& variant);

    const TableData::Row& RowAt(std::int32_t index) const { return Table.Rows()[static_cast<std::size_t>(index)]; }
    // Columns().Read of the row, read once per run.
    const Variant& RowVariant(std::int32_t index) { return lookup_->RowVariant(index); }

private:
    // FitsMarketplace, and Fits of the variant with ReadAt of the row at the column.
    bool RowFits(const Variant& variant, std::int32_t index, std::int32_t column, bool withName);

    // The table's rows grouped by (column, supplier used), each grouping made once per run.
    std::shared_ptr<TableLookup> lookup_;
};

}
