// One planned join of an extra table onto the main table, with its row lookup.
#include "data/joins/PriceJoin.h"

#include "core/text/InvariantCase.h"
#include "data/joins/JoinValue.h"
#include "data/joins/PackedCards.h"

#include <functional>

namespace Tamsel::Joins {

PriceJoin::PriceJoin(TableData table, std::string title, std::string id, std::int32_t number, std::string key,
    JoinField keyField, std::int32_t keyIndex, std::vector<std::string> added)
    : Table(std::move(table))
    , Title(std::move(title))
    , Id(std::move(id))
    , Number(number)
    , Key(std::move(key))
    , KeyField(keyField)
    , KeyIndex(keyIndex)
    , KeyRole(keyIndex >= 0 && static_cast<std::size_t>(keyIndex) < Table.Columns().size()
              ? ColumnIdentity(Table.Columns()[static_cast<std::size_t>(keyIndex)])
              : ColumnRole::None)
    , Added(std::move(added))
    , Columns(Table)
{
}

std::optional<std::string> PriceJoin::SupplierColumn() const
{
    if (Columns.SupplierColumn < 0) {
        return std::nullopt;
    }
    return Table.Columns()[static_cast<std::size_t>(Columns.SupplierColumn)];
}

bool PriceJoin::FitsMarketplace(const TableData::Row& row, const Variant& variant) const
{
    if (!variant.Marketplace) {
        return true;
    }
    const std::optional<std::string> rowMarketplace = Columns.Marketplace(row);
    if (!rowMarketplace) {
        return true;
    }
    return !variant.Marketplace->empty() && *rowMarketplace == *variant.Marketplace;
}

JoinKey PriceJoin::LookupKey(const MatchedRows& rows, const Variant& variant)
{
    const bool rawKey = KeyRole == ColumnRole::Barcode;
    const auto source = static_cast<std::size_t>(KeyField.Source);
    JoinKey found{
        .Key = JoinValue(source < rows.size() ? rows[source] : nullptr, KeyField.Column, rawKey),
        .Column = KeyIndex,
    };
    if (found.Key.empty()) {
        found.Key = KeyRole == ColumnRole::Card
            ? CardValue(variant.Card, Table.Columns()[static_cast<std::size_t>(KeyIndex)])
            : variant.Value(KeyRole);
        if (!rawKey) {
            found.Key = Normalised(found.Key);
        }
    }
    if (found.Key.empty() && (KeyRole == ColumnRole::Sku || KeyRole == ColumnRole::Card)) {
        for (std::int32_t column : Columns.CardColumns) {
            if (column == KeyIndex) {
                continue;
            }
            std::string value = Orvane::Core::InvariantCase::Upper(
                CardValue(variant.Card, Table.Columns()[static_cast<std::size_t>(column)]));
            if (!value.empty()) {
                found = {.Key = std::move(value), .Column = column};
                break;
            }
        }
        if (found.Key.empty() && Columns.NameColumn >= 0 && Columns.NameColumn != KeyIndex && !variant.Name.empty()) {
            found = {.Key = Normalised(variant.Name), .Column = Columns.NameColumn};
        }
    }
    if (variant.Barcode.empty()) {
        return found;
    }
    std::vector<std::int32_t> barcodeColumns;
    if (Columns.IsBarcodeColumn(KeyIndex)) {
        barcodeColumns.push_back(KeyIndex);
    }
    for (std::int32_t column : Columns.BarcodeColumns) {
        if (column != KeyIndex) {
            barcodeColumns.push_back(column);
        }
    }
    for (std::int32_t column : barcodeColumns) {
        if (KeyRole == ColumnRole::Barcode && column == KeyIndex) {
            return {.Key = variant.Barcode, .Column = column};
        }
        const JoinKey byBarcode{.Key = variant.Barcode, .Column = column};
        for (std::int32_t index : Lookup(byBarcode, variant.Supplier)) {
            const TableData::Row& row = RowAt(index);
            if (FitsMarketplace(row, variant) && Fits(variant, Columns.ReadAt(row, column), false)) {
                return byBarcode;
            }
        }
    }
    if (found.Key.empty() && Columns.BarcodeColumn >= 0) {
        return {.Key = variant.Barcode, .Column = Columns.BarcodeColumn};
    }
    return found;
}

const std::vector<std::int32_t>& PriceJoin::Lookup(const JoinKey& key, const std::string& supplier)
{
    static const std::vector<std::int32_t> none;
    if (key.Key.empty()) {
        return none;
    }
    const bool usesSupplier = !supplier.empty() && Columns.SupplierColumn >= 0;
    const Groups& groups = GroupsFor(key.Column, usesSupplier);
    const auto group = groups.find(GroupKey(key.Key, usesSupplier ? Normalised(supplier) : std::string()));
    return group == groups.end() ? none : group->second;
}

std::vector<std::int32_t> PriceJoin::Candidates(const MatchedRows& rows, const Variant& variant, std::size_t limit)
{
    const JoinKey key = LookupKey(rows, variant);
    // A match made by a name, size, colour, supplier or unrecognised column must also agree on the name.
    const bool withName = !Columns.IsBarcodeColumn(key.Column) && key.Column != Columns.SkuColumn
        && !Columns.IsCardColumn(key.Column);
    std::vector<std::int32_t> candidates;
    for (std::int32_t index : Lookup(key, variant.Supplier)) {
        if (candidates.size() >= limit) {
            break;
        }
        const TableData::Row& row = RowAt(index);
        if (FitsMarketplace(row, variant) && Fits(variant, Columns.ReadAt(row, key.Column), withName)) {
            candidates.push_back(index);
        }
    }
    return candidates;
}

std::size_t PriceJoin::GroupKeyHash::operator()(const GroupKey& key) const noexcept
{
    const std::hash<std::string> hash;
    return hash(key.first) * 31 + hash(key.second);
}

const PriceJoin::Groups& PriceJoin::GroupsFor(std::int32_t column, bool usesSupplier)
{
    const auto cacheKey = std::make_pair(column, usesSupplier);
    const auto cached = lookupCache_.find(cacheKey);
    if (cached != lookupCache_.end()) {
        return cached->second;
    }
    Groups& groups = lookupCache_[cacheKey];
    const bool raw = Columns.IsBarcodeColumn(column);
    const std::vector<TableData::Row>& tableRows = Table.Rows();
    for (std::size_t i = 0; i < tableRows.size(); ++i) {
        const TableData::Row& row = tableRows[i];
        GroupKey key(JoinValue(&row, column, raw),
            usesSupplier ? JoinValue(&row, Columns.SupplierColumn, false) : std::string());
        groups[std::move(key)].push_back(static_cast<std::int32_t>(i));
    }
    return groups;
}

}
