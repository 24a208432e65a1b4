// One planned join of an extra table onto the main table, with its row lookup.
#include "data/joins/PriceJoin.h"

#include "core/text/InvariantCase.h"
#include "data/joins/JoinValue.h"
#include "data/joins/PackedCards.h"

#include <algorithm>

namespace Tamsel::Joins {
namespace {

// Enough for the sizes of one article; more would only crowd the cache when a key is shared widely.
constexpr std::size_t PrefetchedCandidates = 8;

}

// Members are initialised in the order of their declaration, not of this list. Table has to stay
// declared before KeyRole and lookup_, which read the member after the parameter has been moved
// from.
PriceJoin::PriceJoin(TableData table, std::string title, std::string id, std::int32_t number, std::string key,
    JoinField keyField, std::int32_t keyIndex, std::vector<std::string> added, std::shared_ptr<TableLookup> lookup)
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
    , lookup_(lookup ? std::move(lookup) : std::make_shared<TableLookup>(Table))
{
}

std::optional<std::string> PriceJoin::SupplierColumn() const
{
    if (Columns().SupplierColumn < 0) {
        return std::nullopt;
    }
    return Table.Columns()[static_cast<std::size_t>(Columns().SupplierColumn)];
}

// A marketplace that is absent differs from one that is empty: without one the variant fits every
// row, while an empty one fits only rows that have no marketplace themselves.
bool PriceJoin::FitsMarketplace(const TableData::Row& row, const Variant& variant) const
{
    if (!variant.Marketplace) {
        return true;
    }
    const std::optional<std::string> rowMarketplace = Columns().Marketplace(row);
    if (!rowMarketplace) {
        return true;
    }
    return !variant.Marketplace->empty() && *rowMarketplace == *variant.Marketplace;
}

// Tries sources from the most direct to the weakest: the key field's cell, the variant's value for
// the same role, then other card columns and the name. A barcode of the variant can override the
// result. The returned column may differ from KeyIndex, so callers must look the key up in the
// column that comes with it.
JoinKey PriceJoin::LookupKey(const MatchedRows& rows, const Variant& variant)
{
    const bool rawKey = KeyRole == ColumnRole::Barcode;
    const auto source = static_cast<std::size_t>(KeyField.Source);
    JoinKey found{
        .Key = JoinValue(source < rows.size() ? rows[source] : nullptr, KeyField.Column, rawKey),
        .Column = KeyIndex,
    };
    if (found.Key.empty()) {
        // A variant can carry several cards, so the key column's header picks the one meant. The
        // index is valid here, since KeyRole is None for a KeyIndex outside the table.
        found.Key = KeyRole == ColumnRole::Card
            ? CardValue(variant.Card, Table.Columns()[static_cast<std::size_t>(KeyIndex)])
            : variant.Value(KeyRole);
        if (!rawKey) {
            found.Key = Normalised(found.Key);
        }
    }
    if (found.Key.empty() && (KeyRole == ColumnRole::Sku || KeyRole == ColumnRole::Card)) {
        for (std::int32_t column : Columns().CardColumns) {
            if (column == KeyIndex) {
                continue;
            }
            // Upper-casing is enough, because PackCards has already trimmed the value.
            std::string value = Orvane::Core::InvariantCase::Upper(
                CardValue(variant.Card, Table.Columns()[static_cast<std::size_t>(column)]));
            if (!value.empty()) {
                found = {.Key = std::move(value), .Column = column};
                break;
            }
        }
        if (found.Key.empty() && Columns().NameColumn >= 0 && Columns().NameColumn != KeyIndex && !variant.Name.empty()) {
            found = {.Key = Normalised(variant.Name), .Column = Columns().NameColumn};
        }
    }
    if (variant.Barcode.empty()) {
        return found;
    }
    // On a barcode join the variant's barcode replaces the key cell without a check that some row
    // has it.
    if (KeyRole == ColumnRole::Barcode && Columns().IsBarcodeColumn(KeyIndex)) {
        return {.Key = variant.Barcode, .Column = KeyIndex};
    }
    // The key column first when it holds barcodes, then the others in column order.
    const bool keyFirst = Columns().IsBarcodeColumn(KeyIndex);
    // With barcode columns 2 and 5 and key column 5 the order is 5, 2, and the second 5 is
    // skipped. With key column 1, which holds no barcodes, counting starts at 1 and gives 2, 5.
    for (std::size_t i = keyFirst ? 0 : 1; i <= Columns().BarcodeColumns.size(); ++i) {
        const std::int32_t column = i == 0 ? KeyIndex : Columns().BarcodeColumns[i - 1];
        if (i > 0 && column == KeyIndex) {
            continue;
        }
        JoinKey byBarcode{.Key = variant.Barcode, .Column = column};
        for (std::int32_t index : Lookup(byBarcode, variant.Supplier)) {
            // A barcode counts only if a row with it also fits the rest of the variant; otherwise
            // the key found above stays in use.
            if (RowFits(variant, index, column, false)) {
                return byBarcode;
            }
        }
    }
    if (found.Key.empty() && Columns().BarcodeColumn >= 0) {
        return {.Key = variant.Barcode, .Column = Columns().BarcodeColumn};
    }
    return found;
}

std::span<const std::int32_t> PriceJoin::Lookup(const JoinKey& key, const std::string& supplier)
{
    // An empty key finds nothing; otherwise rows with blank cells could be joined to each other.
    if (key.Key.empty()) {
        return {};
    }
    if (supplier.empty() || Columns().SupplierColumn < 0) {
        return lookup_->Rows(key.Column, key.Key, nullptr);
    }
    const std::string normalised = Normalised(supplier);
    return lookup_->Rows(key.Column, key.Key, &normalised);
}

CandidateRows PriceJoin::Candidates(const MatchedRows& rows, const Variant& variant)
{
    const JoinKey key = LookupKey(rows, variant);
    // A match made by a name, size, colour, supplier or unrecognised column must also agree on the name.
    const bool withName = !Columns().IsBarcodeColumn(key.Column) && key.Column != Columns().SkuColumn
        && !Columns().IsCardColumn(key.Column);
    CandidateRows candidates;
    const std::span<const std::int32_t> looked = Lookup(key, variant.Supplier);
    // The rows of one key lie all over the table: their variants are fetched together, not one miss after another.
    for (std::size_t i = 0; i < std::min<std::size_t>(looked.size(), PrefetchedCandidates); ++i) {
        lookup_->PrefetchVariant(looked[i]);
    }
    for (std::int32_t index : looked) {
        // This check also protects CandidateRows, whose Add writes without testing for room.
        if (candidates.Full()) {
            break;
        }
        if (RowFits(variant, index, key.Column, withName)) {
            candidates.Add(index);
        }
    }
    return candidates;
}

bool PriceJoin::RowFits(const Variant& variant, std::int32_t index, std::int32_t column, bool withName)
{
    const Variant& read = RowVariant(index);
    // The row's marketplace is the one its read variant carries.
    if (variant.Marketplace && read.Marketplace
        && (variant.Marketplace->empty() || *read.Marketplace != *variant.Marketplace)) {
        return false;
    }
    // The read variant carries the barcode of BarcodeColumn. If a row holds A there and B in a
    // second barcode column, a match through the second must compare B, so a copy gets that cell,
    // raw as barcodes are; the variant kept by the lookup stays unchanged.
    if (column != Columns().BarcodeColumn && Columns().IsBarcodeColumn(column)) {
        Variant at = read;
        at.Barcode = JoinValue(&RowAt(index), column, true);
        return Fits(variant, at, withName);
    }
    return Fits(variant, read, withName);
}

}
