// The hints beside a label's data objects: which field wins, the variables' names, the problem of a
// missing column or of a product without codes; and the objects of a product's codes.
#include "appcore/datapanel/DataHints.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::TableData;
using namespace Tamsel::PanelTexts;

// Seven elements are built over six variables so that five elements earn a hint and two do not:
// "plain" names no field, and "picture" holds "{Цена}" but is an image. The variables' order
// matters as well, because several expected names depend on it rather than on the order of the
// tokens in a text.
Json HintedLabel()
{
    return Json::parse(R"({
        "variables": [
            {"id": "1", "name": "Код ЧЗ", "kind": "honestSign", "gtin": "04600000000008"},
            {"id": "2", "name": "Цена", "kind": "column", "column": "Цена"},
            {"id": "3", "name": "Дата", "kind": "date"},
            {"id": "4", "name": "Номер", "kind": "counter"},
            {"id": "5", "name": "Вес", "kind": "column", "column": "Вес"},
            {"id": "6", "name": "Другой", "kind": "honestSign", "gtin": "04607000000014"}
        ],
        "elements": [
            {"id": "both", "kind": "text", "text": "{Цена} {Код ЧЗ}"},
            {"id": "price", "kind": "code128", "barcodeValue": "{Цена}"},
            {"id": "weight", "kind": "text", "text": "{Вес} кг"},
            {"id": "dates", "kind": "text", "text": "{Номер} от {Дата}"},
            {"id": "plain", "kind": "text", "text": "Чай"},
            {"id": "other", "kind": "gs1DataMatrix", "barcodeValue": "{Другой}"},
            {"id": "picture", "kind": "image", "text": "{Цена}"}
        ]
    })");
}

// The only column is "Цена", so "Вес" plays the missing column. There are no rows, since hints
// depend on which columns exist and not on cells.
TableData PriceTable()
{
    return TableData({.Columns = std::make_shared<const TableData::Names>(TableData::Names {"Цена"}),
        .Rows = std::make_shared<const std::vector<TableData::Row>>(),
        .SourceRows = std::make_shared<const TableData::Numbers>()});
}

}

TEST(DataHints, TheFirstFieldOfTheLabelNamesTheObject)
{
    const TableData table = PriceTable();
    // Only the first GTIN has codes left, so "both" shows no problem while "other", bound to
    // 04607000000014, shows one.
    const auto codesLeft = [](const std::string& gtin) { return gtin == "04600000000008"; };
    const std::map<std::string, DataHint> hints
        = DataHints(HintedLabel(), {.MainIcon = "source-market", .Table = &table, .CodesLeft = codesLeft});
    // The variables' order decides, not the text's. "both" reads "{Цена} {Код ЧЗ}", yet the
    // marking-code field wins because it comes first in the list, and "dates" prints the number
    // before the date but is named "Дата · Номер". MainIcon goes to column fields only.
    const std::map<std::string, DataHint> expected = {
        {"both", {"source-honest", "Код Честного знака", false}},
        {"price", {"source-market", "Цена", false}},
        {"weight", {"source-market", "Вес", true}},
        {"dates", {"variable", "Дата · Номер", false}},
        {"other", {"source-honest", "Другой", true}},
    };
    EXPECT_EQ(hints, expected);
}

TEST(DataHints, ColumnProblemsFollowTheMainSourceAndItsTable)
{
    struct Case {
        const char* Trace;
        std::optional<std::string> Icon;
        bool Table;
        std::string ShownIcon;
        bool PriceProblem;
        bool WeightProblem;
    };
    const TableData table = PriceTable();
    // Without a main source a missing column is no problem and the icon falls back to
    // "source-file". With a source but no table every column field is a problem; with the table
    // only "Вес" is, as "Цена" is found there.
    for (const Case& c : {Case {"no main source", std::nullopt, true, "source-file", false, false},
             Case {"a source without its table", "source-file", false, "source-file", true, true},
             Case {"a source with its table", "source-file", true, "source-file", false, true}}) {
        SCOPED_TRACE(c.Trace);
        const std::map<std::string, DataHint> hints = DataHints(HintedLabel(), {.MainIcon = c.Icon, .Table = c.Table ? &table : nullptr});
        EXPECT_EQ(hints.at("price"), (DataHint {c.ShownIcon, "Цена", c.PriceProblem}));
        EXPECT_EQ(hints.at("weight"), (DataHint {c.ShownIcon, "Вес", c.WeightProblem}));
        // No code products known: every marking-code field lacks codes.
        EXPECT_TRUE(hints.at("both").Problem);
    }
    // Variables alone give no hints, and default options must be accepted.
    EXPECT_TRUE(DataHints(Json {{"variables", HintedLabel()["variables"]}}, {}).empty());
}

TEST(DataHints, ObjectsUsingCodesOfAProduct)
{
    EXPECT_EQ(ObjectsUsingCodes(HintedLabel(), "04600000000008"), std::vector<std::string> {"both"});
    EXPECT_EQ(ObjectsUsingCodes(HintedLabel(), "04607000000014"), std::vector<std::string> {"other"});
    // These 13 digits are the first GTIN without its last digit, so a prefix must not match.
    EXPECT_TRUE(ObjectsUsingCodes(HintedLabel(), "0460000000000").empty());
    EXPECT_TRUE(ObjectsUsingCodes(Json::object(), "04600000000008").empty());
}
