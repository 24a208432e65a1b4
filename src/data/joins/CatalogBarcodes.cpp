// The barcodes that the extra tables ascribe to products among themselves.
#include "data/joins/CatalogBarcodes.h"

#include "data/joins/MatchRow.h"
#include "data/joins/PlanJoins.h"
#include "data/joins/VariantColumns.h"

#include <algorithm>

namespace Tamsel::Joins {
namespace {

using Wanted = std::function<bool(const std::string&)>;

void Claim(CatalogueClaims& claims, const Wanted& wanted, Variant variant, const std::string& source)
{
    if (variant.Barcode.empty() || (wanted && !wanted(variant.Barcode))) {
        return;
    }
    std::string barcode = variant.Barcode;
    claims[std::move(barcode)].Add({.Product = std::move(variant), .Source = source, .OrderRow = -1});
}

bool DescribesProducts(const VariantColumns& columns)
{
    return columns.SkuColumn >= 0 || !columns.CardColumns.empty() || columns.NameColumn >= 0
        || columns.SizeColumn >= 0 || columns.ColorColumn >= 0;
}

// The barcodes that reach this table's rows without a barcode through its joins with the others.
void ClaimThroughJoins(CatalogueClaims& claims, const Wanted& wanted, const ExtraTable& extra, TableLookup& lookup,
    const std::vector<ExtraTable>& extras, TableLookups& lookups)
{
    std::vector<ExtraTable> others;
    std::copy_if(extras.begin(), extras.end(), std::back_inserter(others),
        [&](const ExtraTable& other) { return other.Id != extra.Id; });
    if (std::none_of(others.begin(), others.end(),
            [&](const ExtraTable& other) { return lookups.For(other.Table)->Columns().BarcodeColumn >= 0; })) {
        return;
    }
    JoinPlan plan = PlanJoins(extra.Table, extra.Table.Columns(), others, &lookups);
    std::vector<PriceJoin*> barcodeJoins;
    for (PriceJoin& join : plan.Joins) {
        if (join.Columns().BarcodeColumn >= 0) {
            barcodeJoins.push_back(&join);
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
        const RowMatch match = MatchRow(plan.Joins, extra.Table.Rows()[i], variant);
        for (PriceJoin* join : barcodeJoins) {
            for (const TableData::Row* claimed : ClaimedRows(*join, match)) {
                for (const Variant& product : join->Columns().Claims(*claimed)) {
                    // The claim is on the claimed column's barcode, not on the one the match filled in.
                    Variant filled = Fill(match.Merged, product);
                    filled.Barcode = product.Barcode;
                    Claim(claims, wanted, std::move(filled), join->Title);
                }
            }
        }
    }
}

}

CatalogueClaims CatalogBarcodes(const std::vector<ExtraTable>& extras, TableLookups* shared, const Wanted& wanted)
{
    TableLookups own;
    TableLookups& lookups = shared != nullptr ? *shared : own;
    CatalogueClaims claims;
    std::size_t rows = 0;
    for (const ExtraTable& extra : extras) {
        rows += extra.Table.Rows().size();
    }
    if (!wanted) {
        claims.reserve(rows);
    }
    for (const ExtraTable& extra : extras) {
        TableLookup& lookup = *lookups.For(extra.Table);
        for (std::size_t i = 0; i < extra.Table.Rows().size(); ++i) {
            for (Variant& product : lookup.Claims(static_cast<std::int32_t>(i))) {
                Claim(claims, wanted, std::move(product), extra.Title);
            }
        }
        if (DescribesProducts(lookup.Columns())) {
            ClaimThroughJoins(claims, wanted, extra, lookup, extras, lookups);
        }
    }
    return claims;
}

}
