// What a store of shop goods writes: the table of the rows and the market record of the choice.
#include "ShopCards.h"
#include "appcore/sources/MarketRecord.h"
#include "appcore/sources/ZiverDataFile.h"
#include "appcore/sources/shops/ChosenGoods.h"
#include "appcore/sources/shops/ShopStore.h"

#include <gtest/gtest.h>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using ShopCards::Card;
using ShopCards::Key;

OffsetDateTime StoreMoment()
{
    // Seven fractional digits, all of which must reappear in the record's "updated" text.
    return OffsetDateTime::Parse("2026-12-14T17:08:42.1234567+00:00");
}

TEST(ShopStore, TheTableHoldsTheRowsValuesAndAFieldNoCardHasStaysEmpty)
{
    // The first card has its size only as a characteristic, the second only in its own field; both
    // must land in the same column.
    const std::vector<IntegrationProduct> rows = {
        Card("A1", "", "111", IntegrationProduct::Characteristics {{"Размер", "M"}, {"Вес", "1 кг"}}),
        Card("B2", "S", ""),
    };
    const TableData table = ShopTable(rows, {"Артикул", "Размер", "Вес", "Исчезло"});
    EXPECT_NO_THROW(table.Validate());
    EXPECT_EQ(table.Columns(), (TableData::Names {"Артикул", "Размер", "Вес", "Исчезло"}));
    EXPECT_EQ(table.Rows(), (std::vector<TableData::Row> {{"A1", "M", "1 кг", ""}, {"B2", "S", "", ""}}));
    // Rows are numbered from 2, as if a header took row 1.
    EXPECT_EQ(table.SourceRows(), (TableData::Numbers {2, 3}));
    // The sheet name is present but empty, which is not the same as nullopt.
    EXPECT_EQ(table.Sheet(), std::optional<std::string>(""));
    EXPECT_EQ(table.SourceIndices(), nullptr);
    EXPECT_TRUE(table.JoinConflicts().empty());
}

TEST(ShopStore, TheRecordKeepsOnlyKeysOfLoadedGoodsInOrdinalOrderAndCountsEveryProduct)
{
    // Five cards but four products, as both "b" cards share a key.
    const std::vector<IntegrationProduct> cards = {
        Card("b", "", "1"), Card("b", "", "2"), Card("a", "", "3"), Card("c", "", "4"), Card("Z", "", "5"),
    };
    // "gone" stands in both the switched-off keys and the barcodes, and must vanish from both.
    const ShopChoice choice {.Fields = {"Артикул", "Штрихкод"},
        .Off = {Key("c", ""), Key("Z", ""), Key("gone", "")},
        .Barcodes = {{Key("b", ""), "2"}, {Key("gone", ""), "9"}},
        .OldKeys = false};
    const Json record = ShopMarketRecord("ozon~2", cards, choice, StoreMoment());
    const Json expected = Json::parse(R"({"variantKeys": true, "service": "ozon~2", "fields": ["Артикул", "Штрихкод"],
        "updated": "2026-12-14T17:08:42.1234567+00:00", "products": 4, "off": ["Z\u001f", "c\u001f"],
        "barcodes": {"b\u001f": "2"}})");
    EXPECT_EQ(record, expected);
    // The written text is compared as well as the values.
    EXPECT_EQ(record.dump(), expected.dump());
}

TEST(ShopStore, AnOldRecordIsWrittenWithVariantKeysAndTheNewKeys)
{
    const std::vector<IntegrationProduct> cards = {Card("A1", "", "", IntegrationProduct::Characteristics {{"Размер", "L"}})};
    // There is no "variantKeys" here, and that absence is what marks the keys as the earlier form.
    // The switched-off key has an empty size, while the card's size "L" is in its characteristic.
    const Json old = Json::parse(R"({"service": "ozon", "updated": "x", "fields": ["Артикул"], "off": ["A1\u001f"]})");
    const ShopChoice kept = MarketRecord::ChoiceOf(&old, {"Артикул"});
    ASSERT_TRUE(kept.OldKeys);
    const Json record = ShopMarketRecord("ozon", cards, VariantChoices(cards, kept), StoreMoment());
    EXPECT_EQ(record["variantKeys"], true);
    EXPECT_EQ(record["off"], Json::array({Key("A1", "L")}));
    // Read back, the new record no longer asks for conversion, so its keys aren't moved a second
    // time.
    EXPECT_FALSE(MarketRecord::ChoiceOf(&record, {}).OldKeys);
}

TEST(ShopStore, TheRecordReplacesTheEarlierOneWholeButKeepsTheUsersShopName)
{
    const Json fresh = ShopMarketRecord("ozon", {Card("A", "", "")}, ShopChoice {.Fields = {"Артикул"}, .Off = {}, .Barcodes = {}, .OldKeys = false}, StoreMoment());
    // Each label's "main" names the data set it prints from. Two of the three point to "old", and
    // "other" must stay untouched in every case.
    const Json labels = Json::parse(R"({"doc-1": {"main": "old", "codes": []}, "doc-2": {"main": "other", "codes": []},
        "doc-3": {"main": "old", "extra": ["x"], "codes": []}})");
    struct Row {
        const char* name;
        Json markets;
        std::optional<std::string> sourceId;
        std::string storedId;
        std::optional<std::string> nameKept;
        std::vector<std::string> mains;
    };
    // The stored id differs from the source id only when the data set is gone. The labels of the
    // old id then move to the new one, and the user's name moves with them. Without a source id
    // nothing is moved, even though two labels name "old". An empty name counts as none and isn't
    // written.
    const Row rows[] = {
        {"same id, named", Json {{"old", {{"service", "ozon"}, {"name", "Мой магазин"}, {"off", {"x"}}}}}, "old", "old",
            "Мой магазин", {"old", "other", "old"}},
        {"same id, empty name", Json {{"old", {{"service", "ozon"}, {"name", ""}}}}, "old", "old", std::nullopt,
            {"old", "other", "old"}},
        {"data set gone, a new id", Json {{"old", {{"service", "ozon"}, {"name", "Мой магазин"}}}}, "old", "new",
            "Мой магазин", {"new", "other", "new"}},
        {"a new source", Json::object(), std::nullopt, "new", std::nullopt, {"old", "other", "old"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json root = ZiverDataFile::Empty();
        root["labels"] = labels;
        root["markets"] = row.markets;
        StoreMarketRecord(root, row.storedId, row.sourceId, fresh);
        // Apart from the name, nothing of the earlier record may survive: the "off" list of the
        // first row must not come back.
        Json expected = fresh;
        if (row.nameKept) {
            expected["name"] = *row.nameKept;
        }
        // Comparing the whole object also shows that the entry under the old id is removed when
        // the record is stored under a new one.
        EXPECT_EQ(root["markets"], (Json {{row.storedId, expected}}));
        std::vector<std::string> mains;
        for (const auto& [id, label] : root["labels"].items()) {
            mains.push_back(label["main"].get<std::string>());
        }
        EXPECT_EQ(mains, row.mains);
        EXPECT_NO_THROW(ZiverDataFile::Validate(root));
        EXPECT_EQ(MarketRecord::OwnName(root["markets"][row.storedId]), row.nameKept);
    }
}

}
}
