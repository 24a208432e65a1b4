// A column's fields on the whole label: taken off every object that shows them, leaving every other
// object exactly as it was, or bound to another column with every token kept.
#include "appcore/fields/ColumnFieldEdits.h"

#include "FieldsTestSupport.h"
#include "core/json/Json.h"

#include <gtest/gtest.h>

namespace ColumnFieldEditsTesting {

using FieldsTesting::ColumnNamed;
using Orvane::Core::Json;

// Tokens name fields and fields name columns. The column "Цена" has two fields here, "Цена" and
// "Цена 2", so an edit that stopped at the first match, or compared field names with the column,
// would be caught.
Json Label()
{
    return {{"elements", Json::array({
                 {{"id", "a"}, {"kind", "text"}, {"text", " {Цена} руб. {Цена 2} "}},
                 {{"id", "b"}, {"kind", "ean13"}, {"barcodeValue", "{Цена}"}},
                 {{"id", "c"}, {"kind", "text"}, {"text", "  {Название}  "}},
                 {{"id", "d"}, {"kind", "rectangle"}},
             })},
        {"variables", Json::array({ColumnNamed("Цена", "Цена"), ColumnNamed("Название", "Название"),
                          ColumnNamed("Цена 2", "Цена")})}};
}

TEST(ColumnFieldEditsTest, RemovingAColumnTakesEveryFieldAndTokenAndTouchesNothingElse)
{
    Json label = Label();
    ASSERT_TRUE(Tamsel::RemoveColumnFields(label, "Цена"));
    // Both tokens go, and the blanks left at the ends are trimmed: " {Цена} руб. {Цена 2} "
    // becomes "руб.".
    EXPECT_EQ(label["elements"][0]["text"], "руб.");
    EXPECT_EQ(label["elements"][1]["barcodeValue"], "");
    EXPECT_EQ(label["elements"][2]["text"], "  {Название}  ") << "an object without the column keeps its blanks";
    // An object without a value must not gain an empty one.
    EXPECT_EQ(label["elements"][3], (Json {{"id", "d"}, {"kind", "rectangle"}}));
    // Two of the three fields were bound to the column.
    ASSERT_EQ(label["variables"].size(), 1U);
    EXPECT_EQ(label["variables"][0]["name"], "Название");

    // Works on the label as the first removal left it, so this takes the last remaining field.
    ASSERT_TRUE(Tamsel::RemoveColumnFields(label, "Название"));
    EXPECT_EQ(label["elements"][2]["text"], "");
    EXPECT_FALSE(label.contains("variables")) << "an empty list of fields goes with its last field";

    const Json before = label;
    EXPECT_FALSE(Tamsel::RemoveColumnFields(label, "Название")) << "a column without fields";
    EXPECT_EQ(label, before);
}

TEST(ColumnFieldEditsTest, ReplacingAColumnKeepsEveryToken)
{
    Json label = Label();
    // Tokens refer to field names, which stay, so rebinding must leave the objects equal to this
    // copy.
    const Json elements = label["elements"];
    ASSERT_TRUE(Tamsel::ReplaceColumn(label, "Цена", "Стоимость"));
    EXPECT_EQ(label["elements"], elements);
    EXPECT_EQ(label["variables"][0]["column"], "Стоимость");
    EXPECT_EQ(label["variables"][0]["name"], "Цена");
    EXPECT_EQ(label["variables"][1]["column"], "Название");
    // The second field of the column is rebound as well, past the unrelated one between them.
    EXPECT_EQ(label["variables"][2]["column"], "Стоимость");
    EXPECT_FALSE(Tamsel::ReplaceColumn(label, "Нет", "Цена"));
}

}
