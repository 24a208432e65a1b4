// A template record completed over the default sheet format.
#include "templates/MergeSheetTemplate.h"

#include "sheet/SheetLayout.h"

#include <gtest/gtest.h>

namespace {

using Orvane::Core::Json;

// Compares whole merged formats with SheetLayout::Default() after overwriting the keys that should
// differ, so the tests hold whatever the default's values are. Known keys of the record's sheet
// win over the default, while id and name come from the record itself, not from its sheet.
TEST(MergeSheetTemplateTest, TakesTheSheetsKnownKeysOverTheDefaultAndTheRecordsName)
{
    const Json record = Json::parse(R"({"id":"own","name":"Мой лист","sheet":{"id":"old","name":"Старое",
        "columns":2,"colour":"red","marginTopMM":null,"cellWidthMM":70}})");
    const Json format = Tamsel::MergeSheetTemplate(record);

    Json expected = Orvane::SheetComposition::SheetLayout::Default();
    expected["id"] = "own";
    expected["name"] = "Мой лист";
    expected["columns"] = 2;
    // A null inside the sheet is a value and replaces the default's margin.
    expected["marginTopMM"] = nullptr;
    expected["cellWidthMM"] = 70;
    EXPECT_EQ(format, expected);
    EXPECT_FALSE(format.contains("colour"));
    // The default's key order stays, whatever order the record wrote its keys in.
    EXPECT_EQ(format.begin().key(), "id");
    EXPECT_EQ(format.dump(), expected.dump());
}

TEST(MergeSheetTemplateTest, ARecordWithoutASheetGivesTheDefaultUnderItsOwnName)
{
    Json expected = Orvane::SheetComposition::SheetLayout::Default();
    expected["id"] = "x";
    expected["name"] = "Лист";
    EXPECT_EQ(Tamsel::MergeSheetTemplate(Json::parse(R"({"id":"x","name":"Лист"})")), expected);
    // A null in place of the whole sheet, by contrast, counts as no sheet.
    EXPECT_EQ(Tamsel::MergeSheetTemplate(Json::parse(R"({"id":"x","name":"Лист","sheet":null})")), expected);

    // Without an id or name in the record, both become null; the default's own do not show
    // through.
    expected["id"] = nullptr;
    expected["name"] = nullptr;
    EXPECT_EQ(Tamsel::MergeSheetTemplate(Json::object()), expected);
}

}
