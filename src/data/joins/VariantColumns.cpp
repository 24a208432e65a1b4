// Where the parts of a variant lie in one table, and the variants its rows describe.
#include "data/joins/VariantColumns.h"

#include "data/joins/ColumnIdentity.h"
#include "data/joins/JoinValue.h"
#include "data/joins/PackedCards.h"

#include <algorithm>

namespace Tamsel::Joins {
namespace {

// The constructor walks the headers from left to right, so the leftmost column of a role wins; -1
// means none was found yet.
void TakeFirst(std::int32_t& position, std::int32_t column)
{
    if (position < 0) {
        position = column;
    }
}

bool Holds(const std::vector<std::int32_t>& columns, std::int32_t column)
{
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

}

// Roles read from one column keep a single position, while cards and marketplaces keep every
// column, as Read and Marketplace combine them.
VariantColumns::VariantColumns(const TableData& table)
    : table_(table)
{
    const TableData::Names& headers = table.Columns();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const auto column = static_cast<std::int32_t>(i);
        switch (ColumnIdentity(headers[i])) {
        case ColumnRole::Sku: TakeFirst(SkuColumn, column); break;
        case ColumnRole::Card: CardColumns.push_back(column); break;
        case ColumnRole::Name: TakeFirst(NameColumn, column); break;
        case ColumnRole::Size: TakeFirst(SizeColumn, column); break;
        case ColumnRole::Color: TakeFirst(ColorColumn, column); break;
        case ColumnRole::Barcode:
            // Barcodes need both forms: the first column feeds Read, the full list lets ReadAt and
            // IsBarcodeColumn accept the others.
            TakeFirst(BarcodeColumn, column);
            BarcodeColumns.push_back(column);
            break;
        case ColumnRole::Supplier: TakeFirst(SupplierColumn, column); break;
        case ColumnRole::Marketplace: MarketplaceColumns.push_back(column); break;
        case ColumnRole::None: break;
        }
    }
}

bool VariantColumns::IsBarcodeColumn(std::int32_t column) const { return Holds(BarcodeColumns, column); }

bool VariantColumns::IsCardColumn(std::int32_t column) const { return Holds(CardColumns, column); }

Variant VariantColumns::Read(const TableData::Row& row) const
{
    Variant variant{
        .Sku = JoinValue(&row, SkuColumn, true),
        .Name = JoinValue(&row, NameColumn, true),
        .Size = JoinValue(&row, SizeColumn, true),
        .Color = JoinValue(&row, ColorColumn, true),
        .Barcode = JoinValue(&row, BarcodeColumn, true),
        .Supplier = JoinValue(&row, SupplierColumn, true),
        .Card = {},
        .Marketplace = Marketplace(row),
    };
    if (!CardColumns.empty()) {
        std::vector<CardPair> cards;
        cards.reserve(CardColumns.size());
        for (std::int32_t column : CardColumns) {
            // Each card is named by its column's header, which is what FitsCards matches on when
            // variants of two tables are compared.
            cards.emplace_back(table_.Columns()[static_cast<std::size_t>(column)], JoinValue(&row, column, true));
        }
        variant.Card = PackCards(cards);
    }
    return variant;
}

// The two kinds of "nothing" differ for callers: FillIn replaces a missing marketplace with the
// other variant's but keeps an empty one.
std::optional<std::string> VariantColumns::Marketplace(const TableData::Row& row) const
{
    if (MarketplaceColumns.empty()) {
        return std::nullopt;
    }
    std::string first = JoinValue(&row, MarketplaceColumns.front(), false);
    // Comparing each further column with the first is enough to prove that all agree. A blank
    // beside a filled column counts as disagreement and gives "".
    for (std::size_t i = 1; i < MarketplaceColumns.size(); ++i) {
        if (JoinValue(&row, MarketplaceColumns[i], false) != first) {
            return std::string();
        }
    }
    return first;
}

// With barcode columns 2 and 5, asking for column 5 gives that column's barcode, even when it is
// blank; asking for column 3 leaves the one Read took from column 2.
Variant VariantColumns::ReadAt(const TableData::Row& row, std::int32_t column) const
{
    Variant variant = Read(row);
    if (IsBarcodeColumn(column)) {
        variant.Barcode = JoinValue(&row, column, true);
    }
    return variant;
}

}
