// What storing a shop's goods writes: the table of the chosen rows, and the market record of the
// choice in "ziver-data.json".
#pragma once

#include "appcore/integrations/IntegrationProduct.h"
#include "appcore/runs/OffsetDateTime.h"
#include "appcore/sources/MarketRecord.h"
#include "core/json/Json.h"
#include "data/TableData.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Columns are the fields; one row per card, cells its goods values (whole, never cut); source rows
// 2 to n+1; no sheet.
TableData ShopTable(const std::vector<IntegrationProduct>& rows, const std::vector<std::string>& fields);

// The market record of the converted choice over every loaded card: "variantKeys", "service",
// "fields", "updated" (round-trip text), "products" (distinct product keys, switched-off ones
// too), and "off" and "barcodes" kept to the loaded keys, in ordinal order.
Orvane::Core::Json ShopMarketRecord(const std::string& service, const std::vector<IntegrationProduct>& cards,
    const ShopChoice& converted, const OffsetDateTime& updated);

// The record set whole under the stored data set's id in the root's "markets". The user's shop
// name of the source's earlier record is carried over. When the source's old data set was gone
// and the goods got a new id, the old record goes and labels whose main it was move to the new id.
void StoreMarketRecord(Orvane::Core::Json& root, const std::string& storedId, const std::optional<std::string>& sourceId,
    Orvane::Core::Json record);

}
