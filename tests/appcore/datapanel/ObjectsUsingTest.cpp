// Which objects of a label show a column: through its column fields' tokens, in texts and barcode
// values alike, and nothing for pictures or fields of other kinds.
#include "appcore/datapanel/ObjectsUsing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::PanelTexts::ObjectsUsing;

// Fields v1 and v2 are bound to one column under different names, so "b" can be found only by
// going from its token {Имя} to the field and on to the column. The rest are near misses: "c" uses
// a field with the same column but of kind date, "d" is a picture holding a valid token, and "e"
// has the word without braces.
Json UsingLabel()
{
    return Json::parse(R"({
        "variables": [
            {"id": "v1", "name": "Название", "kind": "column", "column": "Название"},
            {"id": "v2", "name": "Имя", "kind": "column", "column": "Название"},
            {"id": "v3", "name": "Цена", "kind": "column", "column": "Цена"},
            {"id": "v4", "name": "Дата", "kind": "date", "column": "Название"}
        ],
        "elements": [
            {"id": "a", "kind": "text", "text": "{Название} — {Цена}"},
            {"id": "b", "kind": "code128", "barcodeValue": "{Имя}"},
            {"id": "c", "kind": "text", "text": "{Дата}"},
            {"id": "d", "kind": "image", "text": "{Название}"},
            {"id": "e", "kind": "text", "text": "Название"}
        ]
    })");
}

}

TEST(ObjectsUsing, FindsEveryObjectShowingAFieldBoundToTheColumn)
{
    const Json label = UsingLabel();
    struct Case {
        const char* Column;
        std::vector<std::string> Ids;
    };
    // The column name is matched exactly, so lower-case "название" finds nothing.
    for (const Case& c : {Case {"Название", {"a", "b"}}, Case {"Цена", {"a"}}, Case {"название", {}}, Case {"Нет", {}}}) {
        SCOPED_TRACE(c.Column);
        EXPECT_EQ(ObjectsUsing(label, c.Column), c.Ids);
    }
    // A label without elements, or a root that is not an object, gives an empty list instead of an
    // exception.
    Json bare = label;
    bare.erase("elements");
    EXPECT_TRUE(ObjectsUsing(bare, "Название").empty());
    EXPECT_TRUE(ObjectsUsing(Json::array(), "Название").empty());
}

TEST(ObjectsUsing, ColumnUsesCountsEachObjectOncePerColumnAsObjectsUsingDoes)
{
    const Json label = UsingLabel();
    const std::map<std::string, int> uses = Tamsel::PanelTexts::ColumnUses(label);
    // Two fields lead to «Название», yet its count is 2 because it counts the objects "a" and "b".
    EXPECT_EQ(uses, (std::map<std::string, int> {{"Название", 2}, {"Цена", 1}}));
    for (const auto& [column, count] : uses) {
        EXPECT_EQ(static_cast<std::size_t>(count), ObjectsUsing(label, column).size()) << column;
    }
}
