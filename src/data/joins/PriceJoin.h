// One planned join of an extra table onto the main table, with its row lookup.
#pragma once

#include "data/TableData.h"
#include "data/joins/ColumnIdentity.h"
#include "data/joins/JoinField.h"
#include "data/joins/Variant.h"
#include "data/joins/VariantColumns.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tamsel::Joins {

// What to look up in the extra table, and in which of its columns.
struct JoinKey {
    std::string Key = {};
    std::int32_t Column = -1;
};

class PriceJoin {
public:
    PriceJoin(TableData table, std::string title, std::string id, std::int32_t number, std::string key,
        JoinField keyField, std::int32_t keyIndex, std::vector<std::string> added);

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
    VariantColumns Columns;
    // The table whose row must be matched first because it gives the supplier; 0 by default.
    std::int32_t SupplierSource = 0;

    std::optional<std::string> SupplierColumn() const;
    bool FitsMarketplace(const TableData::Row& row, const Variant& variant) const;

    // The key of the key field's cell, else of the variant; a barcode of the variant takes precedence.
    JoinKey LookupKey(const MatchedRows& rows, const Variant& variant);
    // The rows (indices, in table order) whose value in the column is the key, and whose supplier is
    // the given one when it is not empty and the table has a supplier column.
    const std::vector<std::int32_t>& Lookup(const JoinKey& key, const std::string& supplier);
    // Up to `limit` looked-up rows that fit the variant, in table order.
    std::vector<std::int32_t> Candidates(const MatchedRows& rows, const Variant& variant, std::size_t limit);

    const TableData::Row& RowAt(std::int32_t index) const { return Table.Rows()[static_cast<std::size_t>(index)]; }

private:
    using GroupKey = std::pair<std::string, std::string>;
    struct GroupKeyHash {
        std::size_t operator()(const GroupKey& key) const noexcept;
    };
    using Groups = std::unordered_map<GroupKey, std::vector<std::int32_t>, GroupKeyHash>;

    const Groups& GroupsFor(std::int32_t column, bool usesSupplier);

    // (column, supplier used) -> the table's rows grouped by key; each grouping made once per run.
    std::map<std::pair<std::int32_t, bool>, Groups> lookupCache_;
};

}
