// The barcodes that the extra tables ascribe to products among themselves.
#include "data/joins/CatalogBarcodes.h"

#include "data/joins/JoinValue.h"
#include "data/joins/MatchRow.h"
#include "data/joins/PlanJoins.h"
#include "data/joins/VariantColumns.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace Tamsel::Joins {
namespace {

// Gathers which product each barcode of the extra tables belongs to. A table's rows first claim
// the barcodes in their own columns; if the table describes products, its rows without a barcode
// then claim those they reach through joins with the other tables. Both ways ask `setFor` for the
// barcode's set, where null means that the barcode is not kept, and add the claim there. Claims
// refer to the titles in `extras`, which must outlive them.
bool DescribesProducts(const VariantColumns& columns)
{
    return columns.SkuColumn >= 0 || !columns.CardColumns.empty() || columns.NameColumn >= 0
        || columns.SizeColumn >= 0 || columns.ColorColumn >= 0;
}

// The barcodes that reach this table's rows without a barcode through its joins with the others.
void ClaimThroughJoins(const ClaimSetFor& setFor, const ExtraTable& extra, TableLookup& lookup,
    const std::vector<ExtraTable>& extras, TableLookups& lookups)
{
    std::vector<ExtraTable> others;
    std::copy_if(extras.begin(), extras.end(), std::back_inserter(others),
        [&](const ExtraTable& other) { return other.Id != extra.Id; });
    // Planning joins is pointless when no other table has a barcode to hand over.
    if (std::none_of(others.begin(), others.end(),
            [&](const ExtraTable& other) { return lookups.For(other.Table)->Columns().BarcodeColumn >= 0; })) {
        return;
    }
    JoinPlan plan = PlanJoins(extra.Table, extra.Table.Columns(), others, &lookups);
    // Each join with its title as the given tables hold it: they outlive the claims, the plan does not.
    std::vector<std::pair<PriceJoin*, std::string_view>> barcodeJoins;
    for (PriceJoin& join : plan.Joins) {
        if (join.Columns().BarcodeColumn >= 0) {
            // The result is dereferenced at once, so a join in the plan has to carry the Id and
            // Title of the table it was made from.
            const auto table = std::find_if(extras.begin(), extras.end(),
                [&](const ExtraTable& other) { return other.Id == join.Id && other.Title == join.Title; });
            // Points into `plan.Joins`, which must not grow or be reordered while these pointers
            // are in use.
            barcodeJoins.emplace_back(&join, table->Title);
        }
    }
    if (barcodeJoins.empty()) {
        return;
    }
    for (std::size_t i = 0; i < extra.Table.Rows().size(); ++i) {
        const Variant& variant = lookup.RowVariant(static_cast<std::int32_t>(i));
        if (!variant.Barcode.empty()) {
            continue;
        }
        // Matches against all joins of the plan, not only those with barcodes, because the product
        // is filled from the merged result of the whole match.
        const RowMatch match = MatchRow(plan.Joins, extra.Table.Rows()[i], variant);
        for (const auto& [join, title] : barcodeJoins) {
            for (const TableData::Row* claimed : ClaimedRows(*join, match)) {
                // The row number is the distance from the first row, which holds only because
                // claimed rows point into this table's own storage.
                const auto index = static_cast<std::int32_t>(claimed - join->Table.Rows().data());
                for (std::int32_t column : join->Columns().BarcodeColumns) {
                    std::string barcode = JoinValue(claimed, column, true);
                    ClaimSet* set = barcode.empty() ? nullptr : setFor(barcode, join->Table, index, column);
                    if (set == nullptr) {
                        continue;
                    }
                    // The claim is on the claimed column's barcode, not on the one the match filled in.
                    Variant filled = Fill(match.Merged, join->RowVariant(index));
                    // Moved only here, after `setFor` has read the text.
                    filled.Barcode = std::move(barcode);
                    set->Add({.Product = std::move(filled), .Source = title, .OrderRow = -1});
                }
            }
        }
    }
}

}

// Goes table by table, so a set holds its claims in the order of `extras`, and a table's direct
// claims come before those through its joins.
void CollectCatalogBarcodes(const std::vector<ExtraTable>& extras, TableLookups& lookups, const ClaimSetFor& setFor)
{
    for (const ExtraTable& extra : extras) {
        // This reference is still used after `lookups` has been asked for other tables, so `For`
        // must leave earlier lookups in place.
        TableLookup& lookup = *lookups.For(extra.Table);
        for (std::size_t i = 0; i < extra.Table.Rows().size(); ++i) {
            // A row with two filled barcode columns makes two claims, one for each barcode.
            for (std::int32_t column : lookup.Columns().BarcodeColumns) {
                std::string barcode = JoinValue(&extra.Table.Rows()[i], column, true);
                // The set is asked for first: the row's variant is copied only for a barcode that is kept.
                const auto row = static_cast<std::int32_t>(i);
                ClaimSet* set = barcode.empty() ? nullptr : setFor(barcode, extra.Table, row, column);
                if (set != nullptr) {
                    Variant product = lookup.RowVariant(row);
                    product.Barcode = std::move(barcode);
                    set->Add({.Product = std::move(product), .Source = extra.Title, .OrderRow = -1});
                }
            }
        }
        if (DescribesProducts(lookup.Columns())) {
            ClaimThroughJoins(setFor, extra, lookup, extras, lookups);
        }
    }
}

// Without `shared` the lookups are built for this call alone; an empty `wanted` keeps all
// barcodes.
CatalogueClaims CatalogBarcodes(const std::vector<ExtraTable>& extras, TableLookups* shared,
    const std::function<bool(const std::string&)>& wanted)
{
    TableLookups own;
    CatalogueClaims claims;
    std::size_t rows = 0;
    for (const ExtraTable& extra : extras) {
        rows += extra.Table.Rows().size();
    }
    // The row count is only an estimate, as a row may hold several barcodes or none. With a filter
    // it says little about how many are kept, so nothing is reserved.
    if (!wanted) {
        claims.reserve(rows);
    }
    CollectCatalogBarcodes(extras, shared != nullptr ? *shared : own,
        [&](const std::string& barcode, const TableData&, std::int32_t, std::int32_t) -> ClaimSet* {
            // The first request for a kept barcode creates its empty set. Callers add their claim
            // before they ask for the next barcode, so the pointer need not last longer.
            return !wanted || wanted(barcode) ? &claims[barcode] : nullptr;
        });
    return claims;
}

}
