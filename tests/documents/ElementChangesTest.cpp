// Which elements one document changed of another: node for node, with those that show a changed
// variable, and none when more than elements and variables differ.
#include "documents/editing/ElementChanges.h"

#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::ElementChanges;

// Elements are matched by their position in the array, and the result lists the positions whose
// nodes differ. Row 1 changes only the text of the element at 0, so it expects {0}.
TEST(ElementChangesTest, NamesTheElementsThatDifferNodeForNode)
{
    // The base is shared because the result keeps hold of it: the check on Base below compares
    // pointers, so an equal copy of the document would not pass.
    const auto base = std::make_shared<const Json>(Json::parse(R"({"title": "Молоко", "elements": [
        {"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}]})"));
    using Positions = std::optional<std::vector<std::size_t>>;
    struct Row {
        const char* Document;
        // An empty optional means that the documents can't be compared element by element, while
        // an empty list means that they can and no element differs. Row 0 expects the second, rows
        // 3 to 7 the first.
        Positions Changed;
    };
    // Rows 3 to 7 each break the frame around the elements: another title, the same members in
    // another order, one element fewer, an object in place of the array, and no elements at all.
    // None of these may be reported as a list of positions.
    const Row rows[] = {
        /*0*/ {R"({"title": "Молоко", "elements": [{"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}]})",
            Positions(std::vector<std::size_t>{})},
        /*1*/ {R"({"title": "Молоко", "elements": [{"id": "a", "xMM": 1, "text": "два"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}]})",
            Positions(std::vector<std::size_t>{0})},
        // 1 and 1.0, 0 and -0, keys in another order: equal values, other nodes.
        /*2*/ {R"({"title": "Молоко", "elements": [{"id": "a", "xMM": 1.0, "text": "раз"}, {"xMM": 2.5, "id": "b"}, {"id": "c", "xMM": -0.0}]})",
            Positions(std::vector<std::size_t>{0, 1, 2})},
        /*3*/ {R"({"title": "Кефир", "elements": [{"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}]})",
            std::nullopt},
        /*4*/ {R"({"elements": [{"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}], "title": "Молоко"})",
            std::nullopt},
        /*5*/ {R"({"title": "Молоко", "elements": [{"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}]})", std::nullopt},
        /*6*/ {R"({"title": "Молоко", "elements": {}})", std::nullopt},
        /*7*/ {R"({"title": "Молоко"})", std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const std::optional<ElementChanges> changes = ElementChanges::Between(base, Json::parse(rows[i].Document));
        // Both branches have to be of the optional type, so the comparison covers whether there is
        // a result as well as the positions in it.
        EXPECT_EQ(changes ? Positions(changes->Changed) : std::nullopt, rows[i].Changed);
        if (changes) {
            EXPECT_EQ(changes->Base, base);
        }
    }
    // A missing base gives no result, even for a document that could be compared.
    EXPECT_FALSE(ElementChanges::Between(nullptr, *base));
}

// Here the elements stay the same and the variables differ, so a position gets into the result
// only through a token in a slot that the element's kind shows.
TEST(ElementChangesTest, AnElementShowingAChangedVariableIsChanged)
{
    // Texts and barcode values hold tokens; a rectangle's text is no slot.
    const auto base = std::make_shared<const Json>(Json::parse(R"({"title": "Молоко",
        "variables": [{"id": "v1", "name": "Номер", "kind": "counter", "start": 1, "step": 1, "digits": 3},
                      {"id": "v2", "name": "Дата", "kind": "printDate", "format": "dd.MM.yyyy"}],
        "elements": [{"id": "a", "kind": "text", "text": "№ {Номер}"},
                     {"id": "b", "kind": "code128", "barcodeValue": "{Номер}-{Дата}"},
                     {"id": "c", "kind": "rectangle", "text": "{Номер}"},
                     {"id": "d", "kind": "text", "text": "{Дата}"},
                     {"id": "e", "kind": "text", "text": "{Срок}"}]})"));
    struct Row {
        const char* Name;
        const char* Variables;
        std::vector<std::size_t> Changed;
    };
    // Positions follow the variable's name in the tokens. The rename of v2 from Дата to Срок takes
    // the value from b and d and gives one to e, hence {1, 3, 4}. A changed counter reaches a and
    // b, but not the rectangle c, though its text holds the same token.
    const Row rows[] = {
        {"counter start", R"([{"id": "v1", "name": "Номер", "kind": "counter", "start": 5, "step": 1, "digits": 3},
            {"id": "v2", "name": "Дата", "kind": "printDate", "format": "dd.MM.yyyy"}])", {0, 1}},
        {"date format", R"([{"id": "v1", "name": "Номер", "kind": "counter", "start": 1, "step": 1, "digits": 3},
            {"id": "v2", "name": "Дата", "kind": "printDate", "format": "yyyy-MM-dd"}])", {1, 3}},
        {"rename", R"([{"id": "v1", "name": "Номер", "kind": "counter", "start": 1, "step": 1, "digits": 3},
            {"id": "v2", "name": "Срок", "kind": "printDate", "format": "dd.MM.yyyy"}])", {1, 3, 4}},
        {"removed", R"([{"id": "v2", "name": "Дата", "kind": "printDate", "format": "dd.MM.yyyy"}])", {0, 1}},
        {"added, unused", R"([{"id": "v1", "name": "Номер", "kind": "counter", "start": 1, "step": 1, "digits": 3},
            {"id": "v2", "name": "Дата", "kind": "printDate", "format": "dd.MM.yyyy"},
            {"id": "v3", "name": "Партия", "kind": "counter", "start": 1, "step": 1, "digits": 3}])", {}},
        {"order only", R"([{"id": "v2", "name": "Дата", "kind": "printDate", "format": "dd.MM.yyyy"},
            {"id": "v1", "name": "Номер", "kind": "counter", "start": 1, "step": 1, "digits": 3}])", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Json document = *base;
        // Only the variables are replaced in a copy of the base, so no element differs as a node.
        document["variables"] = Json::parse(row.Variables);
        const std::optional<ElementChanges> changes = ElementChanges::Between(base, document);
        ASSERT_TRUE(changes);
        EXPECT_EQ(changes->Changed, row.Changed);
        // This holds for the last two rows as well: an added or moved variable counts as a change
        // of the variables even when no element shows it.
        EXPECT_TRUE(changes->VariablesChanged);
    }

    // An element changed with the variables is named once, in order.
    Json both = *base;
    // The new start marks a and b, at 0 and 1. The element at 4 qualifies twice, by its own new
    // text and by the changed variable it now shows, and must still appear once.
    both["variables"][0]["start"] = 7;
    both["elements"][4]["text"] = "{Номер}";
    EXPECT_EQ(ElementChanges::Between(base, both)->Changed, (std::vector<std::size_t>{0, 1, 4}));
    // Without other variables, nothing but the changed element.
    Json element = *base;
    // The rectangle gets a member that it did not have, which makes its node differ without
    // touching the variables.
    element["elements"][2]["xMM"] = 4;
    const auto elementOnly = ElementChanges::Between(base, element);
    EXPECT_EQ(elementOnly->Changed, (std::vector<std::size_t>{2}));
    EXPECT_FALSE(elementOnly->VariablesChanged);
}

}
