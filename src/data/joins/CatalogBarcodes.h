// The barcodes that the extra tables ascribe to products among themselves.
#pragma once

#include "data/joins/BarcodeClaim.h"
#include "data/joins/ExtraTable.h"
#include "data/joins/TableLookup.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tamsel::Joins {

// barcode (ordinal) -> the claims on it, each with OrderRow -1
using CatalogueClaims = std::unordered_map<std::string, ClaimSet>;

// Every barcode an extra table holds, and those that reach a row without a barcode of one extra
// table through its join with another.
// The tables' lookups are shared through `lookups` when it is given; with `wanted`, only the claims
// on barcodes it accepts are kept (a join asks only about the barcodes its rows claim). The claims'
// sources are the titles of `extras`, which must outlive them.
// The set of claims on a barcode, or null where its claims are not wanted; with the cell it stands
// in (table, row index, column).
using ClaimSetFor = std::function<ClaimSet*(const std::string&, const TableData&, std::int32_t, std::int32_t)>;

// CatalogBarcodes' claims, each added to the set `setFor` gives for its barcode. The claims' sources are
// the titles of `extras`, which must outlive them.
void CollectCatalogBarcodes(const std::vector<ExtraTable>& extras, TableLookups& lookups, const ClaimSetFor& setFor);

CatalogueClaims CatalogBarcodes(const std::vector<ExtraTable>& extras, TableLookups* lookups = nullptr,
    const std::function<bool(const std::string&)>& wanted = nullptr);

}
