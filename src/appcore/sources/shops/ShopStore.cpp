// The shop table and the market record of stored goods.
#include "appcore/sources/shops/ShopStore.h"

#include "appcore/sources/ZiverDataFile.h"
#include "appcore/sources/shops/GoodsValue.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Builds the two things kept for a shop: the table of its goods and the market record of the
// user's choice. ShopTable needs only cards and fields. ShopMarketRecord reduces the choice to
// keys that the loaded cards still have, and StoreMarketRecord places such a record in the root,
// taking over the name from an earlier one. Keys are sorted in ordinal order, so equal choices
// list them alike.
bool OrdinalBefore(std::string_view a, std::string_view b)
{
    return Orvane::Core::Utf16::CompareOrdinal(a, b) < 0;
}

}

// Cells and row numbers are filled in the same loop, so both lists have one entry per card. A
// field list that is empty gives rows without cells.
TableData ShopTable(const std::vector<IntegrationProduct>& rows, const std::vector<std::string>& fields)
{
    auto cells = std::make_shared<std::vector<TableData::Row>>();
    auto sourceRows = std::make_shared<TableData::Numbers>();
    cells->reserve(rows.size());
    sourceRows->reserve(rows.size());
    for (const IntegrationProduct& card : rows) {
        TableData::Row& row = cells->emplace_back();
        row.reserve(fields.size());
        for (const std::string& field : fields) {
            row.push_back(GoodsValue(card, field));
        }
        // size() is read before the push, so the first row gets 2 and the third gets 4.
        sourceRows->push_back(static_cast<std::int32_t>(sourceRows->size()) + 2);
    }
    return TableData(TableData::Fields {.Columns = std::make_shared<const TableData::Names>(fields),
        .Rows = std::move(cells),
        .SourceRows = std::move(sourceRows),
        .MissingFormulaValues = 0,
        .Sheet = std::string(),
        .SourceIndices = nullptr,
        .SourceSchema = nullptr,
        .Import = std::nullopt,
        .ErrorCells = 0,
        .JoinConflicts = std::make_shared<const TableData::RowMessages>(),
        .WithheldCells = std::make_shared<const TableData::CellTexts>()});
}

Json ShopMarketRecord(const std::string& service, const std::vector<IntegrationProduct>& cards,
    const ShopChoice& converted, const OffsetDateTime& updated)
{
    // Several cards may share a product key. The set keeps one of each, so its size is the number
    // of products and not of cards.
    std::unordered_set<std::string> keys;
    for (const IntegrationProduct& card : cards) {
        keys.insert(ShopKey(card));
    }
    std::vector<std::string> off;
    // Choices for products that are no longer among the cards are dropped here, and likewise for
    // the barcodes below.
    std::ranges::copy_if(converted.Off, std::back_inserter(off), [&](const std::string& key) { return keys.contains(key); });
    std::ranges::sort(off, OrdinalBefore);
    std::vector<std::pair<std::string, std::string>> barcodes;
    std::ranges::copy_if(
        converted.Barcodes, std::back_inserter(barcodes), [&](const auto& entry) { return keys.contains(entry.first); });
    std::ranges::sort(barcodes, [](const auto& a, const auto& b) { return OrdinalBefore(a.first, b.first); });

    Json record = Json::object();
    record["variantKeys"] = true;
    record["service"] = service;
    record["fields"] = converted.Fields;
    record["updated"] = updated.RoundTrip();
    record["products"] = static_cast<std::int64_t>(keys.size());
    record["off"] = off;
    // The reference points into the record, so no other key is added to the record while it is in
    // use.
    Json& chosen = record["barcodes"] = Json::object();
    for (auto& [key, barcode] : barcodes) {
        chosen[key] = std::move(barcode);
    }
    return record;
}

void StoreMarketRecord(Json& root, const std::string& storedId, const std::optional<std::string>& sourceId, Json record)
{
    Json& markets = root["markets"];
    // A "markets" value that is missing or of another type is replaced by an empty object, since
    // the lookups below need one.
    if (!markets.is_object()) {
        markets = Json::object();
    }
    // With no source id the earlier record is looked up under the stored id. value_or returns a
    // temporary, which the const reference keeps alive to the end of the function.
    const std::string& earlierId = sourceId.value_or(storedId);
    // The name has to be read before ReplaceSource runs, because the old id's record is gone after
    // that.
    if (const auto earlier = markets.find(earlierId); earlier != markets.end() && earlier->is_object()) {
        if (const std::optional<std::string> name = MarketRecord::OwnName(*earlier)) {
            record["name"] = *name;
        }
    }
    if (sourceId && *sourceId != storedId) {
        ZiverDataFile::ReplaceSource(root, *sourceId, storedId);
    }
    // "markets" is looked up again from the root because ReplaceSource may have changed what the
    // earlier reference pointed to.
    root["markets"][storedId] = std::move(record);
}

}
