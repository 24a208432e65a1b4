// The barcodes that the extra tables ascribe to products among themselves.
#include "data/joins/CatalogBarcodes.h"

#include "data/joins/MatchRow.h"
#include "data/joins/PlanJoins.h"
#include "data/joins/VariantColumns.h"

#include <algorithm>

namespace Tamsel::Joins {
namespace {

void Claim(CatalogueClaims& claims, Variant variant, const std::string& source)
{
    if (variant.Barcode.empty()) {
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
void ClaimThroughJoins(CatalogueClaims& claims, const ExtraTable& extra, const VariantColumns& columns,
    const std::vector<ExtraTable>& extras)
{
    std::vector<ExtraTable> others;
    std::copy_if(extras.begin(), extras.end(), std::back_inserter(others),
        [&](const ExtraTable& other) { return other.Id != extra.Id; });
    if (std::none_of(others.begin(), others.end(),
            [](const ExtraTable& other) { return VariantColumns(other.Table).BarcodeColumn >= 0; })) {
        return;
    }
    JoinPlan plan = PlanJoins(extra.Table, extra.Table.Columns(), others);
    std::vector<PriceJoin*> barcodeJoins;
    for (PriceJoin& join : plan.Joins) {
        if (join.Columns.BarcodeColumn >= 0) {
            barcodeJoins.push_back(&join);
        }
    }
    if (barcodeJoins.empty()) {
        return;
    }
    for (const TableData::Row& row : extra.Table.Rows()) {
        Variant variant = columns.Read(row);
        if (!variant.Barcode.empty()) {
            continue;
        }
        const RowMatch match = MatchRow(plan.Joins, row, std::move(variant));
        for (PriceJoin* join : barcodeJoins) {
            const TableData::Row* matched = match.Rows[static_cast<std::size_t>(join->Number)];
            std::vector<const TableData::Row*> rows;
            if (matched != nullptr) {
                rows.push_back(matched);
            } else {
                for (std::int32_t index : join->Candidates(match.Rows, match.Merged, CandidateCut)) {
                    rows.push_back(&join->RowAt(index));
                }
            }
            for (const TableData::Row* claimed : rows) {
                for (const Variant& product : join->Columns.Claims(*claimed)) {
                    // The claim is on the claimed column's barcode, not on the one the match filled in.
                    Variant filled = Fill(match.Merged, product);
                    filled.Barcode = product.Barcode;
                    Claim(claims, std::move(filled), join->Title);
                }
            }
        }
    }
}

}

CatalogueClaims CatalogBarcodes(const std::vector<ExtraTable>& extras)
{
    CatalogueClaims claims;
    for (const ExtraTable& extra : extras) {
        const VariantColumns columns(extra.Table);
        for (const TableData::Row& row : extra.Table.Rows()) {
            for (Variant& product : columns.Claims(row)) {
                Claim(claims, std::move(product), extra.Title);
            }
        }
        if (DescribesProducts(columns)) {
            ClaimThroughJoins(claims, extra, columns, extras);
        }
    }
    return claims;
}

}
